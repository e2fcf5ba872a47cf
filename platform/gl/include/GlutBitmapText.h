#pragma once
// GLUT's bitmap text, drawn with glBitmap from our own 5 x 9 pixel font (GLUT itself needs a window
// system). Characters 32 to 126 have glyphs; any other character draws nothing and advances like a
// blank. The raster position moves on by the character's advance, as with GLUT.

#ifdef __cplusplus
extern "C" {
#endif

// Our glyphs at scale 1 in an 8 x 13 cell, and doubled (10 x 18, 12 wide) for the 24-point font; the
// raster position is the baseline, descenders go below it.
#define GLUT_BITMAP_8_BY_13 ((void*)0x0003)
#define GLUT_BITMAP_TIMES_ROMAN_24 ((void*)0x0007)

void glutBitmapCharacter(void* font, int character);
// The advance of one character in pixels (0 for an unknown font).
int glutBitmapWidth(void* font, int character);

#ifdef __cplusplus
}
#endif
