// The fonts of the on-screen keypads and of the editors: one atlas per set of font files and sizes,
// shared by the windows that use the same set, built again only when a font file or the set changes.
#include "VirtualKeypadFixture.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/ui/SharedFontAtlas.h"

#include <imgui_internal.h>

#include <filesystem>

namespace {

class VirtualKeyFontAtlas : public VirtualKeypadFixture {
  protected:
    void TearDown() override {
        KeyPadKeyEditWidget::destroyInstance();
        SDEditWidget::destroyInstance();
        VirtualKeypadFixture::TearDown();
    }

    static ImFontAtlas* atlasOf(const ImgWindow* window) { return window->Context()->IO.Fonts; }

    // Reload Configuration Files: the aircraft's file opens its keypad ("Demo Keypad") again.
    void reload() {
        ASSERT_TRUE(host->commandOnce("QNT/Tovenal/Reload_Configuration"));
        host->runFrames(2);
        ASSERT_NE(keypad(0), nullptr);
    }

    // The pilot replacing a font file with a copy of itself: another file, the same text.
    void replaceFontFile(const std::string& pathInRoot) const {
        const std::string path = host->root() + pathInRoot;
        std::filesystem::copy_file(path, path + ".new");
        std::filesystem::rename(path + ".new", path);
    }
};

TEST_F(VirtualKeyFontAtlas, TwoKeypadsWithTheSameFontsShareOneAtlasAndOtherSizesGetTheirOwn) {
    // A scale no window used before: its set is new.
    addLayout("Alpha", 8, 10).fontScale = 1.25f;
    addLayout("Beta", 4, 4).fontScale = 1.25f;
    addLayout("Gamma", 4, 4).fontScale = 0.5f;
    const int before = sharedFontAtlasesBuilt();
    openKeypads(false);
    ASSERT_NE(keypad(0), nullptr);
    ASSERT_NE(keypad(1), nullptr);
    ASSERT_NE(keypad(2), nullptr);
    EXPECT_EQ(atlasOf(keypad(0)), atlasOf(keypad(1)));
    EXPECT_NE(atlasOf(keypad(0)), atlasOf(keypad(2)));
    EXPECT_EQ(sharedFontAtlasesBuilt(), before + 2);
    // Drawn from it: the atlas was rasterised for the first window that drew.
    EXPECT_TRUE(atlasOf(keypad(1))->IsBuilt());
}

TEST_F(VirtualKeyFontAtlas, AReloadWithUnchangedFontsBuildsNoAtlasAndAChangedFontFileBuildsOne) {
    reload();
    const int settled = sharedFontAtlasesBuilt();
    for (int i = 0; i < 2; ++i) {
        reload();
        EXPECT_EQ(sharedFontAtlasesBuilt(), settled) << "reload " << i;
    }
    replaceFontFile("Resources/plugins/Tovenal/fonts/DSEG7Classic-Bold.ttf");
    reload();
    EXPECT_EQ(sharedFontAtlasesBuilt(), settled + 1);
    reload();
    EXPECT_EQ(sharedFontAtlasesBuilt(), settled + 1);
}

TEST_F(VirtualKeyFontAtlas, TheEditorsShareOneAtlas) {
    const int before = sharedFontAtlasesBuilt();
    showConfigurationEditor();
    showStreamDeckEditor();
    host->runFrames(2);
    ASSERT_TRUE(KeyPadKeyEditWidget::exists());
    ASSERT_TRUE(SDEditWidget::exists());
    EXPECT_EQ(atlasOf(KeyPadKeyEditWidget::getInstance()), atlasOf(SDEditWidget::getInstance()));
    EXPECT_EQ(sharedFontAtlasesBuilt(), before + 1);
}

} // namespace
