/*
 * Turns a code into one extended character: the code is held to 128..255, read as a Latin-1 byte,
 * converted to UTF-8 and appended to a segment's text.
 */
#include "plugin/editor/common/ExtendedCharacters.h"

#include "plugin/editor/common/ValueTexts.h"
#include "plugin/model/LabelSegment.h"

#include <algorithm>

int clampExtendedCharacterCode(unsigned typed) {
    // Example: 300 gives 255, 5 gives 128.
    return static_cast<int>(std::min(std::max(typed, 128u), 255u));
}

std::string extendedCharacterText(int code) {
    const int clamped = clampExtendedCharacterCode(static_cast<unsigned>(std::max(code, 0)));
    return latin1ToUtf8(std::string(1, static_cast<char>(clamped)));
}

void appendExtendedCharacter(LabelSegment& segment, int code) {
    segment.Text += extendedCharacterText(code);
}
