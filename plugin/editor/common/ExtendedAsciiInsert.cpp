#include "plugin/editor/common/KeyPadUtilities.h"

#include "plugin/model/LabelSegment.h"

void KeyPadUtilities::drawExtendedAsciiInsert(LabelSegment& segment) {
    (void)segment;
}
