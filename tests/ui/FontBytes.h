#pragma once
// Font files with their metrics changed, for the checks that keep the atlas's rasteriser safe.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

inline uint32_t fontBigEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

// The font with the ascender of its 'hhea' table set to `ascender` font units and its descender to
// 0. The atlas sizes a font so that ascender to descender spans the pixels asked: a small ascender
// blows every glyph up (DejaVu Sans Mono spans 2384 units; at 100 its glyphs come out about 20 times
// the size asked, at 280 about 7 times).
inline std::string withBlownUpMetrics(std::string font, uint16_t ascender) {
    const uint32_t tables = fontBigEndian(font, 4, 2);
    for (uint32_t table = 0; table < tables; ++table) {
        const size_t record = 12 + 16 * static_cast<size_t>(table);
        if (font.compare(record, 4, "hhea") == 0) {
            const size_t hhea = fontBigEndian(font, record + 8, 4);
            const char high = static_cast<char>(ascender >> 8);
            const char low = static_cast<char>(ascender & 0xFF);
            const char metrics[4] = {high, low, 0, 0};
            font.replace(hhea + 4, 4, metrics, 4);
            return font;
        }
    }
    ADD_FAILURE() << "no hhea table";
    return font;
}
