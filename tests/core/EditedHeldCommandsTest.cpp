// The plugin running with a key held down while the editor changes that key's commands, and the
// editor's pages across a reload and a key pasted on a virtual keypad.
#include "PluginFixture.h"

#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/CommandListActions.h"
#include "xpsim/Simulator.h"

#include "XPLMUtilities.h"

namespace {

// The commands of the held key: key 4 of unit 0, layer 0.
std::vector<KeyCommand>& commands() {
    return getCurrentKey(0, 0, 4)->defaultCommandSet.commands;
}

class EditedHeldCommandsTest : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        host->runFrames(2); // the first load
        repeat = XPLMCreateCommand("sim/edit/repeat", "repeated while held");
        hold = XPLMCreateCommand("sim/edit/hold", "held while down");
        commands().push_back(KeyCommand{repeat, "sim/edit/repeat", kModeRepeat});
        commands().push_back(KeyCommand{hold, "sim/edit/hold", kModeContinuous});
    }

    void keyEvent(int pressed) {
        ASSERT_TRUE(pushKeyEvent(0, 0, 4, 0, pressed));
        host->runFrame();
    }

    int countEveryOnce() const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal()) {
            count += entry.kind == "once" ? 1 : 0;
        }
        return count;
    }

    XPLMCommandRef repeat = nullptr;
    XPLMCommandRef hold = nullptr;
};

struct HeldKeyEditCase {
    const char* name;
    void (*edit)();
};

class EditedHeldKeyTest : public EditedHeldCommandsTest,
                          public ::testing::WithParamInterface<HeldKeyEditCase> {};

// The press holds what it began in its own record: the edit changes nothing of it. The Repeat
// command pressed fires on (under no new name), and the release ends both, once.
TEST_P(EditedHeldKeyTest, ThePressKeepsWhatItBeganUntilItsRelease) {
    keyEvent(1);
    host->runFrames(600);
    const int firing = countJournal("sim/edit/repeat", "once");
    ASSERT_GT(firing, 50) << "the held Repeat command fires every frame";
    ASSERT_EQ(countJournal("sim/edit/hold", "begin"), 1);

    GetParam().edit();
    host->runFrames(100);
    EXPECT_GT(countJournal("sim/edit/repeat", "once"), firing) << "the pressed command fires on";
    EXPECT_EQ(countJournal("sim/edit/hold", "once"), 0)
        << "a renamed command must not fire under its new name";
    EXPECT_EQ(countJournal("sim/edit/hold", "end"), 0);
    keyEvent(0);
    host->runFrames(10);
    EXPECT_EQ(countJournal("sim/edit/hold", "end"), 1);
    EXPECT_EQ(xpsim::sim().commands.find("sim/edit/hold")->held, 0);
    const int afterRelease = countEveryOnce();
    host->runFrames(100);
    EXPECT_EQ(countEveryOnce(), afterRelease) << "the repeat stops at the release";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedHeldKeyTest,
    ::testing::Values(
        HeldKeyEditCase{"DeleteTheRepeat", [] { deleteEditorCommand(commands(), 0); }},
        HeldKeyEditCase{"DeleteTheOneBeforeIt",
                        [] {
                            // The Repeat command moves up a place: the loop must not
                            // point at its old place.
                            commands().insert(commands().begin(), KeyCommand{nullptr, "", kModeSingle});
                            deleteEditorCommand(commands(), 0);
                        }},
        HeldKeyEditCase{"RenameTheRepeat", [] { renameEditorCommand(commands()[0], "sim/edit/hold"); }},
        HeldKeyEditCase{"RepeatBecomesSingle", [] { setEditorCommandMode(commands()[0], kModeSingle); }},
        HeldKeyEditCase{"ContinuousBecomesRepeat", [] { setEditorCommandMode(commands()[1], kModeRepeat); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The formula and data-source pages point into the configuration.
class EditorPagesTest : public EditedHeldCommandsTest {
  protected:
    void TearDown() override {
        KeyPadKeyEditWidget::destroyInstance();
        EditedHeldCommandsTest::TearDown();
    }

    KeyPadKeyEditWidget* editorWithOpenPages() {
        KeyPadKeyEditWidget* editor = KeyPadKeyEditWidget::getInstance();
        KeyPadKey& key = *getCurrentKey(0, 0, 4);
        editor->formulaPage = &scratch;
        editor->dataSourcePage = &key.commandLogicTest;
        return editor;
    }

    Formula scratch;
};

TEST_F(EditorPagesTest, AReloadClosesThePages) {
    KeyPadKeyEditWidget* editor = editorWithOpenPages();
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrame();
    EXPECT_EQ(editor->formulaPage, nullptr);
    EXPECT_EQ(editor->dataSourcePage, nullptr);
}

TEST_F(EditorPagesTest, AKeyPastedOnAVirtualKeypadClosesThePagesAndSkipsAFrame) {
    KeyPadKeyEditWidget* editor = editorWithOpenPages();
    ASSERT_TRUE(virtualKeypadServices().skipEditorFrame);
    virtualKeypadServices().skipEditorFrame();
    EXPECT_EQ(editor->formulaPage, nullptr);
    EXPECT_EQ(editor->dataSourcePage, nullptr);
    EXPECT_TRUE(editor->skipsNextKeysFrame());
}

} // namespace
