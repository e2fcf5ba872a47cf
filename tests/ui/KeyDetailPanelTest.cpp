// The keypad editor's Keys tab and File actions in the simulated X-Plane: the frame it skips when
// the shown layer changes, the pages it closes whenever the configuration under them may change,
// and the "Add Some Rows" popup across a reload.
#include "CatalogFixture.h"
#include "WindowDriver.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"

namespace {

class KeyDetailPanelTest : public CatalogFixture {
  protected:
    // SetUp sets the current configuration's snapshot to its own text before the editor is shown,
    // so the loaded configuration starts out equal to its snapshot. Two frames then run before the
    // editor instance is fetched and kept for the tests.
    void SetUp() override {
        CatalogFixture::SetUp();
        KeyPadConfiguration& main = currentDetailConfiguration();
        main.snapshot = keyPadConfigurationText(main);
        showConfigurationEditor();
        host->runFrames(2);
        editor = KeyPadKeyEditWidget::getInstance();
    }

    // GlobalSettings outlives the test, and AddSomeRowsPopupTest sets device 0's rows and columns,
    // so device 0 is reset here before the base fixture's own teardown. The editor instance is
    // destroyed before the manager instance.
    void TearDown() override {
        KeyPadKeyEditWidget::destroyInstance();
        KeyPadConfigurationManager::destroyInstance();
        GlobalSettings().virtualDevices[0] = VirtualDeviceSettings{};
        CatalogFixture::TearDown();
    }

    // Goes through the manager's instance each time, so it always reaches whichever configuration
    // is current after an action has switched or replaced it.
    static KeyPadConfiguration& currentDetailConfiguration() {
        return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    }

    // Evaluated inside the editor window's ImGui context. An empty id with
    // ImGuiPopupFlags_AnyPopupId is true for any open popup, whatever its name.
    bool popupOpen() const {
        return WindowDriver(*host, editor->WindowId()).inContext([] {
            return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
        });
    }

    // The formula and the test are owned by the fixture, so their addresses stay valid while they
    // are planted in the editor's page pointers.
    KeyPadKeyEditWidget* editor = nullptr;
    Formula detailFormula;
    LogicTest detailTest;
};

// The panel recomputes the defined flag after every frame it draws: a key with a name whose flag
// is still clear tells that the frame drew nothing.
TEST_F(KeyDetailPanelTest, TheFrameInWhichTheShownLayerChangesDrawsNothing) {
    KeyPadKey& shifted = currentDetailConfiguration().unit(0).key(1, 0);
    shifted.Name = "shifted";
    // Cleared by hand, so only a frame that draws the key can set the flag again.
    shifted.defined = false;
    // The shown layer changes to 1 between frames, so the next frame is the frame of the change.
    currentDetailConfiguration().unit(0).currentShift = 1;
    host->runFrame();
    EXPECT_FALSE(shifted.defined) << "the frame of the change drew the key";
    host->runFrame();
    EXPECT_TRUE(shifted.defined) << "the next frame shows the new layer's key";
}

// A case's name becomes the test name's suffix through the naming lambda below. The action is a
// plain function pointer, which each captureless lambda converts to.
struct PagesActionCase {
    const char* name;
    void (*action)(KeyPadKeyEditWidget& editor);
};

class KeyDetailPagesTest : public KeyDetailPanelTest,
                           public ::testing::WithParamInterface<PagesActionCase> {};

TEST_P(KeyDetailPagesTest, ThePagesCloseWhenTheConfigurationMayBeReplaced) {
    // The configuration gets a path under the test root, for the actions that work with its file.
    currentDetailConfiguration().filePath = host->root() + "Aircraft/Demo/pages.json";
    // Both pages point at fixture objects before the action runs, and every action must leave both
    // pointers null.
    editor->formulaPage = &detailFormula;
    editor->dataSourcePage = &detailTest;
    GetParam().action(*editor);
    EXPECT_EQ(editor->formulaPage, nullptr);
    EXPECT_EQ(editor->dataSourcePage, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, KeyDetailPagesTest,
    ::testing::Values(
        PagesActionCase{"New", [](KeyPadKeyEditWidget& e) { e.newConfiguration(); }},
        PagesActionCase{"Clear", [](KeyPadKeyEditWidget& e) { e.clearConfiguration(); }},
        PagesActionCase{"Revert", [](KeyPadKeyEditWidget& e) { e.revertConfiguration(); }},
        PagesActionCase{"Close",
                        [](KeyPadKeyEditWidget& e) {
                            KeyPadConfigurationManager::getInstance()->addConfiguration();
                            e.chooseConfiguration(1);
                            // Choosing a configuration already clears the pages (the Switch case),
                            // so the formula page is set again after it. That way only
                            // closeConfiguration can be what clears it.
                            e.formulaPage = &e.scratchFormula;
                            e.closeConfiguration();
                        }},
        PagesActionCase{"Switch",
                        [](KeyPadKeyEditWidget& e) {
                            // A second configuration is added so that index 1 exists to choose.
                            KeyPadConfigurationManager::getInstance()->addConfiguration();
                            e.chooseConfiguration(1);
                        }},
        PagesActionCase{"Open", [](KeyPadKeyEditWidget& e) { e.openConfigurationFile("x.json", false); }},
        PagesActionCase{"Append", [](KeyPadKeyEditWidget& e) { e.openConfigurationFile("x.json", true); }},
        PagesActionCase{"Reload", [](KeyPadKeyEditWidget& e) { e.configurationsReloaded(); }},
        PagesActionCase{"VirtualKeypadPaste", [](KeyPadKeyEditWidget& e) { e.keyReplacedFromOutside(); }}),
    [](const auto& info) { return std::string(info.param.name); });

class AddSomeRowsPopupTest : public KeyDetailPanelTest {
  protected:
    void SetUp() override {
        KeyDetailPanelTest::SetUp();
        // The current configuration gets one layout of 4 rows, while device 0's settings say 2
        // rows of 10 columns.
        currentDetailConfiguration().virtualDeviceLayouts.resize(1);
        currentDetailConfiguration().virtualDeviceLayouts[0].rows = 4;
        GlobalSettings().virtualDevices[0].rows = 2;
        GlobalSettings().virtualDevices[0].columns = 10;
    }
};

TEST_F(AddSomeRowsPopupTest, OpensOnRequestAndClosesWithAWarningWhenAReloadTookItsLayout) {
    editor->requestAddSomeRows(0);
    host->runFrame();
    // The request is taken in the very frame that opens the popup.
    EXPECT_FALSE(editor->addSomeRowsRequested()) << "the request is consumed";
    EXPECT_TRUE(popupOpen());
    // The popup stays open over later frames, and while its layout exists nothing is warned of.
    host->runFrames(2);
    EXPECT_TRUE(popupOpen());
    EXPECT_FALSE(logHas("[WARNING] "));

    // The layouts are emptied as a reload could do, which takes away layout 0 while the popup is
    // showing it.
    currentDetailConfiguration().virtualDeviceLayouts.clear();
    host->runFrames(2);
    EXPECT_FALSE(popupOpen());
    EXPECT_TRUE(logHas("[WARNING] The virtual device layout 0 is gone"));
}

} // namespace
