#include "plugin/ui/FontFiles.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"

#include <imgui_freetype.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The characters the atlas draws from each font: ImGui's default range, Basic Latin and Latin-1.
constexpr FT_ULong kFirstAtlasCharacter = 0x20;
constexpr FT_ULong kLastAtlasCharacter = 0xFF;
// No window asks a font this large: a larger size is refused rather than tried.
constexpr float kLargestFontPixels = 1000.0f;
// A glyph far larger than its size would blow up the texture.
constexpr float kLargestGlyphOverSize = 8.0f;
// The builder renders glyphs into scratch pieces of this size and never checks that one fits: a
// larger glyph would overrun it.
constexpr unsigned long kBuilderGlyphBufferBytes = 256 * 1024;
constexpr unsigned long kBuilderBytesPerPixel = 4;
// As the atlas's FreeType builder loads glyphs with ImGuiFreeTypeBuilderFlags_ForceAutoHint.
constexpr FT_Int32 kAtlasLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_NORMAL;
// The outline as the autohinter reads it before its work: unscaled and unhinted, cheap whatever
// the glyph holds.
constexpr FT_Int32 kOutlineLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_SCALE;
// What hinting and rendering may cost, so that no file holds up the frame that opens a window:
// several times what the plugin's fonts need. Hinting costs about as much as the outline has points
// (the most detailed glyph of DejaVu Sans has 852, a font's characters here about 5,000 together);
// rendering as the work its glyphs give the rasteriser (see rasterWork: two to four million for a
// font at the virtual keys' largest size, a few nanoseconds each at most).
constexpr long kMostPointsPerGlyph = 2048;
constexpr long kMostPointsPerFont = 16384;
constexpr double kMostRasterWorkPerFont = 12.0 * 1024 * 1024;

class FreeTypeFace {
  public:
    explicit FreeTypeFace(const std::string& bytes) {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return;
        }
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                               static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
            face = nullptr;
        }
    }
    ~FreeTypeFace() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FT_Face get() const { return face; }

  private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

enum class GlyphTrial { kAbsent, kDrawn, kBroken };

// The size the builder asks FreeType for: the font's ascender to descender spans the pixels (so
// a font's own metrics can make its glyphs much larger than the size), rounded up.
bool requestAtlasSize(FT_Face face, float pixels) {
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(std::ceil(pixels)) * 64;
    return FT_Request_Size(face, &request) == 0;
}

// Sides in pixels; double, as a damaged outline's box may be far beyond any integer's range.
bool fitsTheBuilder(double width, double rows, float pixels) {
    const double largestSide = kLargestGlyphOverSize * std::max(pixels, 1.0f);
    return width <= largestSide && rows <= largestSide &&
           width * rows * kBuilderBytesPerPixel <= kBuilderGlyphBufferBytes;
}

bool fitsTheBuilder(const FT_Bitmap& bitmap, float pixels) {
    return fitsTheBuilder(bitmap.width, bitmap.rows, pixels);
}

// The loaded outline's box rounded out to whole pixels, as the renderer makes its bitmap.
struct PixelBox {
    double bottom = 0.0;
    double width = 0.0;
    double rows = 0.0;
};

PixelBox renderedBox(const FT_Outline& outline) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    PixelBox pixels;
    pixels.bottom = std::floor(box.yMin / 64.0);
    pixels.width = std::ceil(box.xMax / 64.0) - std::floor(box.xMin / 64.0);
    pixels.rows = std::ceil(box.yMax / 64.0) - pixels.bottom;
    return pixels;
}

// The rasteriser visits every pixel and looks up each cell an edge touches among the cells of its
// row: a row of c cells costs about c times min(c, width). An edge over n rows and m columns touches
// about m / n + 1 cells in each. Counted with control points as corners (which only adds), in time of
// the points and rows, for an outline whose box already fits the builder.
double rasterWork(const FT_Outline& outline, const PixelBox& box) {
    const long rows = static_cast<long>(box.rows);
    if (rows <= 0) {
        return 0.0;
    }
    std::vector<double> cellsFrom(static_cast<size_t>(rows) + 1, 0.0);
    const auto rowOf = [&](const FT_Vector& point) {
        return std::clamp(static_cast<long>(std::floor(point.y / 64.0) - box.bottom), 0L, rows - 1);
    };
    const auto columnOf = [](const FT_Vector& point) { return std::floor(point.x / 64.0); };
    int first = 0;
    for (int contour = 0; contour < outline.n_contours; ++contour) {
        const int last = outline.contours[contour];
        for (int point = first; point <= last && point < outline.n_points; ++point) {
            const FT_Vector& from = outline.points[point];
            const FT_Vector& to = outline.points[point == last ? first : point + 1];
            const long low = std::min(rowOf(from), rowOf(to));
            const long high = std::max(rowOf(from), rowOf(to));
            const double columns = std::min(box.width, std::fabs(columnOf(to) - columnOf(from)));
            const double cellsPerRow = columns / static_cast<double>(high - low + 1) + 1.0;
            cellsFrom[static_cast<size_t>(low)] += cellsPerRow;
            cellsFrom[static_cast<size_t>(high) + 1] -= cellsPerRow;
        }
        first = last + 1;
    }
    double work = box.width * box.rows;
    double cells = 0.0;
    for (long row = 0; row < rows; ++row) {
        cells += cellsFrom[static_cast<size_t>(row)];
        work += cells * (1.0 + std::min(cells, box.width));
    }
    return work;
}

// Hinting costs about as much as the outline has points: every glyph the atlas would take, and all
// of them together, are kept within a bound before any is hinted. A glyph that does not load is
// skipped as the builder skips it.
bool outlinesWithinBounds(FT_Face face) {
    long fontPoints = 0;
    for (FT_ULong character = kFirstAtlasCharacter; character <= kLastAtlasCharacter; ++character) {
        const FT_UInt index = FT_Get_Char_Index(face, character);
        if (index == 0 || FT_Load_Glyph(face, index, kOutlineLoadFlags) != 0) {
            continue;
        }
        const long points =
            face->glyph->format == FT_GLYPH_FORMAT_OUTLINE ? face->glyph->outline.n_points : 0;
        fontPoints += points;
        if (points > kMostPointsPerGlyph || fontPoints > kMostPointsPerFont) {
            return false;
        }
    }
    return true;
}

// The builder skips a character without a glyph or whose glyph does not load; one that loads it
// asserts is an outline that renders. Nothing is rendered beyond the builder's bound or the work
// left to the font.
GlyphTrial tryGlyph(FT_Face face, FT_ULong character, float pixels, double& fontWork) {
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Load_Glyph(face, index, kAtlasLoadFlags) != 0) {
        return GlyphTrial::kAbsent;
    }
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return GlyphTrial::kBroken;
    }
    const PixelBox box = renderedBox(face->glyph->outline);
    if (!fitsTheBuilder(box.width, box.rows, pixels)) {
        return GlyphTrial::kBroken;
    }
    fontWork += rasterWork(face->glyph->outline, box);
    if (fontWork > kMostRasterWorkPerFont || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return GlyphTrial::kBroken;
    }
    return fitsTheBuilder(face->glyph->bitmap, pixels) ? GlyphTrial::kDrawn : GlyphTrial::kBroken;
}

// The size of the file is kept within the atlas's int by the safe read's limit.
bool readWholeFile(const std::string& path, std::string& bytes) {
    return readTextFile(path, bytes) && !bytes.empty();
}

// ImGui's built-in font, decompressed, as an atlas of its own holds it.
std::string defaultFontBytes() {
    ImFontAtlas scratch;
    scratch.AddFontDefault();
    const ImFontConfig& config = scratch.ConfigData[0];
    return std::string(static_cast<const char*>(config.FontData), static_cast<size_t>(config.FontDataSize));
}

void replaceFontData(ImFontConfig& config, const std::string& bytes) {
    if (config.FontDataOwnedByAtlas) {
        ImGui::MemFree(config.FontData);
    }
    config.FontData = ImGui::MemAlloc(bytes.size());
    std::memcpy(config.FontData, bytes.data(), bytes.size());
    config.FontDataSize = static_cast<int>(bytes.size());
    config.FontDataOwnedByAtlas = true;
    config.FontNo = 0;
    config.GlyphRanges = nullptr;
}

} // namespace

bool fontBytesRasterisable(const std::string& bytes, float largestPixels) {
    if (bytes.empty() || !(largestPixels > 0.0f && largestPixels <= kLargestFontPixels)) {
        return false;
    }
    const FreeTypeFace face(bytes);
    if (face.get() == nullptr || FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0 ||
        !requestAtlasSize(face.get(), largestPixels) || !outlinesWithinBounds(face.get())) {
        return false;
    }
    // The atlas needs at least one glyph from each font.
    bool drawn = false;
    double fontWork = 0.0;
    for (FT_ULong character = kFirstAtlasCharacter; character <= kLastAtlasCharacter; ++character) {
        const GlyphTrial trial = tryGlyph(face.get(), character, largestPixels, fontWork);
        if (trial == GlyphTrial::kBroken) {
            return false;
        }
        drawn = drawn || trial == GlyphTrial::kDrawn;
    }
    return drawn;
}

ImFont* addFontBytes(ImFontAtlas& atlas, const std::string& bytes, float sizePixels) {
    // The atlas owns its copy of the font data and frees it with ImGui's allocator.
    void* data = ImGui::MemAlloc(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    return atlas.AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), sizePixels);
}

ImFont* addFontBytes(const std::string& bytes, float sizePixels) {
    return addFontBytes(*ImGui::GetIO().Fonts, bytes, sizePixels);
}

ImFont* addFontFile(ImFontAtlas& atlas, const std::string& path, float sizePixels) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        logMessage("[WARNING] Cannot read the font %s; using the default font", path.c_str());
        return atlas.AddFontDefault();
    }
    if (!fontBytesRasterisable(bytes, sizePixels)) {
        logMessage("[WARNING] The font %s cannot be rasterised; using the default font", path.c_str());
        return atlas.AddFontDefault();
    }
    return addFontBytes(atlas, bytes, sizePixels);
}

ImFont* addFontFile(const std::string& path, float sizePixels) {
    return addFontFile(*ImGui::GetIO().Fonts, path, sizePixels);
}

void buildFontAtlas(ImFontAtlas& atlas, const std::string& windowTitle) {
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_ForceAutoHint;
    if (atlas.ConfigData.empty()) {
        atlas.AddFontDefault();
    }
    if (atlas.Build()) {
        return;
    }
    logMessage("[WARNING] The fonts of the window \"%s\" cannot be rasterised; using the default font",
               windowTitle.c_str());
    const std::string fallback = defaultFontBytes();
    for (ImFontConfig& config : atlas.ConfigData) {
        replaceFontData(config, fallback);
    }
    atlas.ClearTexData();
    atlas.Build();
}
