/*
 * Upper-cases filter text for KeptFilter's template, through toUpperString.
 */
#include "plugin/editor/common/KeptFilter.h"

#include "plugin/base/Utilities.h"

std::string KeptFilter::upperText(const std::string& text) {
    return toUpperString(text.c_str());
}
