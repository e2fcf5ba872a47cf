// The keypad configuration editor window in the simulated X-Plane: how it opens, how a key press
// selects a key, and what closing it with unsaved edits shows.
#include "CatalogFixture.h"
#include "WindowDriver.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"

namespace {

class KeypadEditorWindowTest : public CatalogFixture {
  protected:
    // Message boxes are collected in editorBoxes and not shown. The snapshot is set to the text of
    // the configuration as it stands, so only a later change to it counts as an unsaved edit.
    void SetUp() override {
        CatalogFixture::SetUp();
        setMessageBoxOpener([this](const MessageBoxRequest& box) { editorBoxes.push_back(box); });
        GlobalSettings().activity = true;
        KeyPadConfiguration& main = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
        main.snapshot = keyPadConfigurationText(main); // as just loaded
    }

    void TearDown() override {
        KeyPadKeyEditWidget::destroyInstance();
        KeyPadConfigurationManager::destroyInstance();
        // Activity is set back to true because the active-key cases turn it off, and the setting
        // is global.
        GlobalSettings().activity = true;
        CatalogFixture::TearDown();
    }

    KeyPadKeyEditWidget* openEditor() {
        showConfigurationEditor();
        host->runFrames(2);
        return KeyPadKeyEditWidget::getInstance();
    }

    // Every message box requested while the test runs, kept in the order the boxes were asked for.
    std::vector<MessageBoxRequest> editorBoxes;
};

TEST_F(KeypadEditorWindowTest, OpensOnceTitledOnUnitZeroKeyZero) {
    KeyPadKeyEditWidget* editor = openEditor();
    EXPECT_EQ(windowTitled("Tovenal Configuration Editor"), editor->WindowId());
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->selectedUnit(), 0);
    EXPECT_EQ(editor->selectedKey(), 0);
    // Calling openEditor a second time must return the same widget instance and must not make a
    // second window.
    EXPECT_EQ(openEditor(), editor) << "a second opening shows the same window";
}

// Each case gives the activity setting, the unit and key that are pressed, the selection expected
// afterwards, and whether the Keys tab skips its next frame.
struct ActiveKeyCase {
    const char* name;
    bool activity;
    int unit;
    int key;
    int expectedUnit;
    int expectedKey;
    bool skipsFrame;
};

class KeypadEditorActiveKeyTest : public KeypadEditorWindowTest,
                                  public ::testing::WithParamInterface<ActiveKeyCase> {};

TEST_P(KeypadEditorActiveKeyTest, APressSelectsItsKeyOnlyWithActivityAndSkipsOneFrame) {
    KeyPadKeyEditWidget* editor = openEditor();
    // Unit 1, key 7 is the starting selection. Pressing it again is the SameKey case and changes
    // nothing.
    editor->selectKey(1, 7);
    GlobalSettings().activity = GetParam().activity;
    editor->selectActiveKey(GetParam().unit, GetParam().key);
    EXPECT_EQ(editor->selectedUnit(), GetParam().expectedUnit);
    EXPECT_EQ(editor->selectedKey(), GetParam().expectedKey);
    EXPECT_EQ(editor->skipsNextKeysFrame(), GetParam().skipsFrame);
    host->runFrame();
    EXPECT_FALSE(editor->skipsNextKeysFrame()) << "the Keys tab draws again on the next frame";
}

INSTANTIATE_TEST_SUITE_P(Presses, KeypadEditorActiveKeyTest,
                         ::testing::Values(ActiveKeyCase{"ActivityOff", false, 3, 9, 1, 7, false},
                                           ActiveKeyCase{"SameKey", true, 1, 7, 1, 7, false},
                                           ActiveKeyCase{"OtherKey", true, 3, 9, 3, 9, true},
                                           ActiveKeyCase{"OtherUnitSameKey", true, 2, 7, 2, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// File > Clear while the comments are being typed in: the field lets go of its text, which would
// otherwise be written into the emptied configuration on the next frame.
TEST_F(KeypadEditorWindowTest, ClearWhileTheCommentsAreTypedInLeavesThemEmpty) {
    KeyPadKeyEditWidget* editor = openEditor();
    editor->selectMainTab("Configuration Comments");
    host->runFrames(2);
    // This click lands in the comments text field, so the field is active when the text is typed.
    WindowDriver(*host, editor->WindowId()).click(300.0f, 150.0f);
    host->runFrames(3);
    ASSERT_TRUE(host->typeText("Edited"));
    host->runFrames(20); // a key event a frame, down and up
    KeyPadConfiguration& shown = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    ASSERT_NE(shown.configurationComments.find("Edited"), std::string::npos) << "typed into the field";
    // Clear runs while the field is still active and holds "Edited".
    editor->clearConfiguration();
    host->runFrames(3);
    EXPECT_EQ(KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().configurationComments, "");
}

// An aircraft change's reload closes the File > Open dialog a frame after the dialog drew, its
// context still current: what the reload does next with ImGui must not go into the freed context.
TEST_F(KeypadEditorWindowTest, TheReloadClosingTheOpenDialogLeavesNoFreedContextCurrent) {
    KeyPadKeyEditWidget* editor = openEditor();
    WindowDriver driver(*host, editor->WindowId());
    // The click at this position opens the File menu. After three frames the Open item can be
    // clicked.
    driver.click(15.0f, 10.0f); // File
    host->runFrames(3);
    driver.click(60.0f, 51.0f); // Open
    host->runFrames(3);
    const XPLMWindowID dialog = windowTitled("File Selector");
    ASSERT_NE(dialog, nullptr);
    ImGuiContext* dialogContext = WindowDriver(*host, dialog).imgWindow()->Context();
    ASSERT_EQ(ImGui::GetCurrentContext(), dialogContext) << "the dialog drew last";
    // The dialog's context is still current when this runs, so the check below shows that closing
    // the dialog moved ImGui off its context.
    closeEditorFileDialogs();
    EXPECT_EQ(windowTitled("File Selector"), nullptr);
    EXPECT_NE(ImGui::GetCurrentContext(), dialogContext);
}

TEST_F(KeypadEditorWindowTest, ClosingWithAnEditWarnsOnceKeepsTheEditAndDeletesTheWindow) {
    KeyPadKeyEditWidget* editor = openEditor();
    // Changing the name of key 4 in unit 0 makes the configuration text differ from the snapshot
    // taken in SetUp.
    KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().unit(0).key(0, 4).Name = "edited";
    host->closeWindow(editor->WindowId());
    host->runFrames(3);
    EXPECT_FALSE(KeyPadKeyEditWidget::exists());
    ASSERT_EQ(editorBoxes.size(), 1u);
    EXPECT_EQ(editorBoxes[0].title, "Warning");
    EXPECT_NE(editorBoxes[0].text.find("Has unsaved data."), std::string::npos);
    // The warning does not roll the edit back: the key that is current still carries its new name.
    EXPECT_EQ(getCurrentKey(0, 0, 4)->Name, "edited");
}

TEST_F(KeypadEditorWindowTest, ClosingWithoutEditsShowsNothing) {
    KeyPadKeyEditWidget* editor = openEditor();
    host->closeWindow(editor->WindowId());
    host->runFrames(3);
    EXPECT_FALSE(KeyPadKeyEditWidget::exists());
    // No box is shown here because the configuration text still matches the snapshot.
    EXPECT_TRUE(editorBoxes.empty());
}

} // namespace
