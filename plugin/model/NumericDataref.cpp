/*
 * Reset runs the dataref part's reset, then empties the speech set.
 */
#include "plugin/model/NumericDataref.h"

void NumericDataref::reset() {
    NewDataRef::reset();
    speechSet.clear();
}
