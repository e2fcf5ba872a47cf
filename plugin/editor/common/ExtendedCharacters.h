#pragma once
#include <string>

class LabelSegment;

// The extended character insert of text segments, shared by every editor.

// The code field's value: 128 to 255.
int clampExtendedCharacterCode(unsigned typed);
// Character `code` (clamped to 128..255, read as ISO 8859-1) as UTF-8: always two bytes.
std::string extendedCharacterText(int code);
// Appends that character to the segment's Text.
void appendExtendedCharacter(LabelSegment& segment, int code);
