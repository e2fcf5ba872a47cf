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

std::string fontBytes(const std::string& name) {
    std::ifstream in(std::string(TOVENAL_FONTS_FOLDER) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// The atlas's FreeType builder sizes a font by its ascender and descender: a file whose metrics
// make its glyphs huge is refused before the builder renders them past its buffer.
TEST_F(FontFiles, AFontFileWhoseGlyphsWouldOverrunTheRasteriserIsRefusedAndTheAtlasBuilds) {
    const std::string path = folder.path() + "/Blown.ttf";
    std::ofstream(path, std::ios::binary) << withBlownUpMetrics(fontBytes("DejaVuSansMono.ttf"), 100);
    ImFont* held = addFontFile(path, 20.0f);
    buildFontAtlas(*ImGui::GetIO().Fonts, "Fonts Test");
    ASSERT_TRUE(ImGui::GetIO().Fonts->IsBuilt());
    EXPECT_NE(held->FindGlyphNoFallback('A'), nullptr);
    EXPECT_TRUE(logHas("[WARNING] The font " + path + " cannot be rasterised; using the default font"));
}

} // namespace
