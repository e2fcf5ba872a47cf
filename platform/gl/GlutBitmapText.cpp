/*
 * Implements two GLUT text calls on plain OpenGL. fontFor maps the GLUT font handle to a scale and
 * an advance. On first use of a scale, glyphBitmap builds and caches every glyph of that scale in
 * glBitmap's bottom-up, high-bit-first layout. glutBitmapCharacter draws one cached glyph with its
 * baseline at the raster position and moves on by the advance.
 */
#include "GlutBitmapText.h"

#include "BitmapFont.h"

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

// One of the GLUT font names, drawn with our glyphs at a whole-number scale.
struct ScaledFont {
    int scale;
    int advance;
};

// The handle is compared by address against the two GLUT handles; any other handle has no font, so
// nothing is drawn and the width is 0.
const ScaledFont* fontFor(void* font) {
    static const ScaledFont small{1, 8};
    static const ScaledFont large{2, 12};
    if (font == GLUT_BITMAP_8_BY_13) {
        return &small;
    }
    if (font == GLUT_BITMAP_TIMES_ROMAN_24) {
        return &large;
    }
    return nullptr;
}

// Bytes per bitmap row: scale 1 gives (5 + 7) / 8 = 1, and scale 2 gives (10 + 7) / 8 = 1.
int bytesPerRow(int scale) {
    return (bitmapfont::kGlyphWidth * scale + 7) / 8;
}

// glBitmap's layout: rows from the bottom up, each row's pixels from the high bit of its first byte.
std::vector<GLubyte> scaledBitmap(const uint8_t* rows, int scale) {
    const int rowBytes = bytesPerRow(scale);
    const int height = bitmapfont::kGlyphHeight * scale;
    std::vector<GLubyte> bitmap(static_cast<std::size_t>(rowBytes * height), 0);
    for (int y = 0; y < height; ++y) {
        // Output row y counts from the bottom, so at scale 2, rows y = 0 and 1 both read source
        // row 8 (the lowest), and y = 17 reads row 0.
        const uint8_t sourceRow = rows[bitmapfont::kGlyphHeight - 1 - y / scale];
        for (int x = 0; x < bitmapfont::kGlyphWidth * scale; ++x) {
            const int sourceColumn = x / scale;
            // Source column 0 is bit 4 and column 4 is bit 0, so the leftmost pixel lands in each
            // byte's high bit.
            if ((sourceRow >> (bitmapfont::kGlyphWidth - 1 - sourceColumn)) & 1u) {
                bitmap[static_cast<std::size_t>(y * rowBytes + x / 8)] |=
                    static_cast<GLubyte>(0x80u >> (x % 8));
            }
        }
    }
    return bitmap;
}

constexpr int kGlyphCount = bitmapfont::kLastCharacter - bitmapfont::kFirstCharacter + 1;

const std::vector<GLubyte>& glyphBitmap(const ScaledFont& font, int character) {
    using Bitmaps = std::array<std::vector<GLubyte>, kGlyphCount>;
    // Indexed by scale, so only slots 1 and 2 are used; each slot is filled for all 95 characters
    // the first time its scale draws.
    static std::unique_ptr<const Bitmaps> cache[3];
    std::unique_ptr<const Bitmaps>& bitmaps = cache[font.scale];
    if (bitmaps == nullptr) {
        auto made = std::make_unique<Bitmaps>();
        for (int i = 0; i < kGlyphCount; ++i) {
            (*made)[i] = scaledBitmap(bitmapfont::glyphRows(bitmapfont::kFirstCharacter + i), font.scale);
        }
        bitmaps = std::move(made);
    }
    return (*bitmaps)[character - bitmapfont::kFirstCharacter];
}

} // namespace

extern "C" void glutBitmapCharacter(void* font, int character) {
    const ScaledFont* scaled = fontFor(font);
    if (scaled == nullptr) {
        return;
    }
    const uint8_t* rows = bitmapfont::glyphRows(character);
    // A character without a glyph gets a 0 x 0 bitmap: glBitmap then draws nothing but still moves
    // the raster position by the advance.
    const GLubyte* bitmap = rows != nullptr ? glyphBitmap(*scaled, character).data() : nullptr;
    const int width = rows != nullptr ? bitmapfont::kGlyphWidth * scaled->scale : 0;
    const int height = rows != nullptr ? bitmapfont::kGlyphHeight * scaled->scale : 0;
    // The caller's pixel-store settings stay as they were, as GLUT keeps them.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Alignment 1 because each glyph row is a single byte, not padded to four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // yorig is the descent, so the bottom two rows (four at scale 2) land below the baseline.
    const auto descent =
        static_cast<GLfloat>(rows != nullptr ? bitmapfont::kGlyphDescent * scaled->scale : 0);
    glBitmap(width, height, 0.0f, descent, static_cast<GLfloat>(scaled->advance), 0.0f, bitmap);
    glPopClientAttrib();
}

// Every character has the same advance, so the character itself is not looked at.
extern "C" int glutBitmapWidth(void* font, int) {
    const ScaledFont* scaled = fontFor(font);
    return scaled != nullptr ? scaled->advance : 0;
}
