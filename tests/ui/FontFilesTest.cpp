// Font files as the windows load them, in an ImGui context of the test's own.
#include "UiFixture.h"

#include "FontBytes.h"
#include "plugin/ui/FontFiles.h"
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string fontBytes(const std::string& name) {
    return fileBytes(std::string(TOVENAL_FONTS_FOLDER) + "/" + name);
}

// One glyph of saw teeth, as many points as the name says (made by fixtures/make_zigzag_fonts.py).
std::string zigzagFont(const std::string& name) {
    const std::string bytes = fileBytes(std::string(TOVENAL_FONT_FIXTURES) + "/" + name);
    EXPECT_GT(bytes.size(), 1000u) << name;
    return bytes;
}

// A cut and patched file the font fuzzer found: its metrics blow one glyph up to about 15,000 by
// 30,000 pixels.
std::string damagedFontPath() {
    return std::string(TOVENAL_FONT_CORPUS) + "/damaged-font.ttf";
}

class FontFiles : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        previous = ImGui::GetCurrentContext();
        context = ImGui::CreateContext();
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        ImGui::SetCurrentContext(previous);
        UiFixture::TearDown();
    }

    ImGuiContext* previous = nullptr;
    ImGuiContext* context = nullptr;
    TemporaryFolder folder;
};

TEST_F(FontFiles, OnlyFontsTheRasteriserCanDrawAreTakenIn) {
    const std::string mono = fontBytes("DejaVuSansMono.ttf");
    ASSERT_GT(mono.size(), 1000u);
    std::string scrambled = mono;
    for (size_t i = 12; i < scrambled.size(); i += 7) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    }
    struct Case {
        const char* name;
        std::string bytes;
        float pixels;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"a font", mono, 20.0f, true},
        {"a font at the virtual keys' largest size", mono, 150.0f, true},
        {"the icon font", fontBytes("icon.ttf"), 20.0f, true},
        {"nothing", "", 20.0f, false},
        {"a text file", "This is a text file, not a font.\n", 20.0f, false},
        {"the first kilobyte of a font", mono.substr(0, 1024), 20.0f, false},
        {"a font with its tables scrambled", scrambled, 20.0f, false},
        // Glyphs larger than the rasteriser's scratch buffer would overrun it.
        {"a font so large a glyph outgrows the rasteriser", mono, 600.0f, false},
        {"a font whose metrics blow its glyphs up", withBlownUpMetrics(mono, 100), 20.0f, false},
        // About 7 times its size: within the side limit, and only its area outgrows at 50 pixels.
        {"a blown-up font at 30 pixels", withBlownUpMetrics(mono, 280), 30.0f, true},
        {"the same font at 50 pixels", withBlownUpMetrics(mono, 280), 50.0f, false},
        {"a damaged file with a glyph of millions of pixels", fileBytes(damagedFontPath()), 20.0f, false},
        // Hinting and rendering cost grows with a glyph's points: bounded per glyph and per font.
        {"a glyph of 2,000 points", zigzagFont("zigzag-2000.ttf"), 20.0f, true},
        {"a glyph of 3,000 points", zigzagFont("zigzag-3000.ttf"), 20.0f, false},
        {"nine characters of 2,000 points each", zigzagFont("zigzag-2000-nine.ttf"), 20.0f, false},
        // Its 2,000 edges each cross every row of a large glyph: too long for the rasteriser.
        {"a glyph of 2,000 points at the virtual keys' largest size", zigzagFont("zigzag-2000.ttf"), 150.0f,
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fontBytesRasterisable(c.bytes, c.pixels), c.taken) << c.name;
    }
}

// Should the atlas fail to build, the fonts windows and widgets hold stay the atlas's own and
// draw with the default font's glyphs.
TEST_F(FontFiles, AFailedBuildKeepsEveryFontTheWindowsHold) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImFont* good = addFontBytes(fontBytes("DejaVuSansMono.ttf"), 20.0f);
    ImFont* broken = addFontBytes("This is a text file, not a font.\n", 30.0f);
    buildFontAtlas(atlas, "Fonts Test");
    ASSERT_TRUE(atlas.IsBuilt());
    ASSERT_EQ(atlas.Fonts.Size, 2);
    EXPECT_EQ(atlas.Fonts[0], good);
    EXPECT_EQ(atlas.Fonts[1], broken);
    for (ImFont* font : {good, broken}) {
        EXPECT_TRUE(font->IsLoaded());
        EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
    }
    EXPECT_TRUE(logHas("[WARNING] The fonts of the window \"Fonts Test\" cannot be rasterised; using the default font"));
}

// A file whose glyphs would overrun the builder (metrics that blow them up) or take it too long is
// refused before the atlas sees it: the window gets the default font and the atlas builds.
TEST_F(FontFiles, AFontFileTheRasteriserCannotDrawGetsTheDefaultFontAndTheAtlasBuilds) {
    const std::string blown = folder.path() + "/Blown.ttf";
    std::ofstream(blown, std::ios::binary) << withBlownUpMetrics(fontBytes("DejaVuSansMono.ttf"), 100);
    for (const std::string& path : {blown, damagedFontPath()}) {
        SCOPED_TRACE(path);
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        atlas.Clear();
        ImFont* held = addFontFile(path, 20.0f);
        buildFontAtlas(atlas, "Fonts Test");
        ASSERT_TRUE(atlas.IsBuilt());
        EXPECT_NE(held->FindGlyphNoFallback('A'), nullptr);
        ASSERT_NE(held->ConfigData, nullptr);
        EXPECT_EQ(std::string(held->ConfigData->Name).rfind("ProggyClean.ttf", 0), 0u) << held->ConfigData->Name;
        EXPECT_TRUE(logHas("[WARNING] The font " + path + " cannot be rasterised; using the default font"));
    }
}

} // namespace
