// Font files as the windows load them, in an ImGui context of the test's own.
#include "UiFixture.h"

#include "plugin/ui/FontFiles.h"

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
        bool taken;
    };
    const std::vector<Case> cases = {
        {"a font", mono, true},
        {"the icon font", fontBytes("icon.ttf"), true},
        {"nothing", "", false},
        {"a text file", "This is a text file, not a font.\n", false},
        {"the first kilobyte of a font", mono.substr(0, 1024), false},
        {"a font with its tables scrambled", scrambled, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fontBytesRasterisable(c.bytes), c.taken) << c.name;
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

} // namespace
