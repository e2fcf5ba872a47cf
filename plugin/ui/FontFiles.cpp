#include "plugin/ui/FontFiles.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"

#include <imgui_freetype.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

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

bool fitsTheBuilder(const FT_Bitmap& bitmap, float pixels) {
    const float largestSide = kLargestGlyphOverSize * std::max(pixels, 1.0f);
    const unsigned long bytes =
        static_cast<unsigned long>(bitmap.width) * bitmap.rows * kBuilderBytesPerPixel;
    return static_cast<float>(bitmap.width) <= largestSide &&
           static_cast<float>(bitmap.rows) <= largestSide && bytes <= kBuilderGlyphBufferBytes;
}

// The builder skips a character without a glyph or whose glyph does not load; one that loads it
// asserts is an outline that renders.
GlyphTrial tryGlyph(FT_Face face, FT_ULong character, float pixels) {
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Load_Glyph(face, index, kAtlasLoadFlags) != 0) {
        return GlyphTrial::kAbsent;
    }
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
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
        !requestAtlasSize(face.get(), largestPixels)) {
        return false;
    }
    // The atlas needs at least one glyph from each font.
    bool drawn = false;
    for (FT_ULong character = kFirstAtlasCharacter; character <= kLastAtlasCharacter; ++character) {
        const GlyphTrial trial = tryGlyph(face.get(), character, largestPixels);
        if (trial == GlyphTrial::kBroken) {
            return false;
        }
        drawn = drawn || trial == GlyphTrial::kDrawn;
    }
    return drawn;
}

ImFont* addFontBytes(const std::string& bytes, float sizePixels) {
    // The atlas owns its copy of the font data and frees it with ImGui's allocator.
    void* data = ImGui::MemAlloc(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), sizePixels);
}

ImFont* addFontFile(const std::string& path, float sizePixels) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        logMessage("[WARNING] Cannot read the font %s; using the default font", path.c_str());
        return atlas->AddFontDefault();
    }
    if (!fontBytesRasterisable(bytes, sizePixels)) {
        logMessage("[WARNING] The font %s cannot be rasterised; using the default font", path.c_str());
        return atlas->AddFontDefault();
    }
    return addFontBytes(bytes, sizePixels);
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
