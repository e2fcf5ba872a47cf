#pragma once
#include <cstdint>

// The 5 x 9 pixel glyphs (7 above the baseline) of printable ASCII behind the GLUT-style bitmap text.
namespace bitmapfont {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 9;
constexpr int kGlyphDescent = 2; // rows below the baseline
constexpr int kFirstCharacter = 32;
constexpr int kLastCharacter = 126;

// The rows of a character's glyph, top row first, bit 4 the leftmost pixel; null when the font has
// no glyph for it.
const uint8_t* glyphRows(int character);

} // namespace bitmapfont
