// Editing keys through a virtual keypad window: dragging key handles, ticking, copying and
// pasting, and what a paste cannot do.
#include "VirtualKeypadFixture.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"

#include <string>
#include <vector>

namespace {

const char* const kEditBattery = "sim/electrical/battery_1_toggle";
const char* const kEditStarters = "sim/engines/engage_starters";

class VirtualKeypadEditing : public VirtualKeypadFixture {
  protected:
    // Unit 0 is named in every test of this fixture.
    void SetUp() override {
        VirtualKeypadFixture::SetUp();
        configuration().unit(0).Name = "Main";
    }

    // A control that was not drawn reports a negative centre, so the click is refused. Otherwise
    // the button goes down and up on the same point.
    void click(const std::string& control) {
        const ImVec2 centre = keypad(0)->getControlCentre(control);
        ASSERT_GE(centre.x, 0.0f) << control << " was not drawn";
        mouseAt(0, static_cast<int>(centre.x), static_cast<int>(centre.y), xplm_MouseDown);
        mouseAt(0, static_cast<int>(centre.x), static_cast<int>(centre.y), xplm_MouseUp);
    }

    // An item of the Edit menu, opened for it.
    void editMenu(const std::string& item) {
        click("Edit");
        click(item);
    }

    // Presses on the source handle, moves a few pixels, then drags to the target handle and lets
    // go there.
    void dragHandle(int from, int to) {
        const ImVec2 start = keypad(0)->getControlCentre("Handle " + std::to_string(from));
        const ImVec2 end = keypad(0)->getControlCentre("Handle " + std::to_string(to));
        ASSERT_GE(start.x, 0.0f);
        ASSERT_GE(end.x, 0.0f);
        mouseAt(0, static_cast<int>(start.x), static_cast<int>(start.y), xplm_MouseDown);
        mouseAt(0, static_cast<int>(start.x) + 10, static_cast<int>(start.y) + 5, xplm_MouseDrag);
        mouseAt(0, static_cast<int>(end.x), static_cast<int>(end.y), xplm_MouseDrag);
        mouseAt(0, static_cast<int>(end.x), static_cast<int>(end.y), xplm_MouseUp);
    }

    static std::string nameOf(int index) { return key(0, 0, index).Name.str(); }
};

// Copy leaves both keys as "Five", move empties key 5, and swap exchanges the two.
TEST_F(VirtualKeypadEditing, DraggingAKeyHandleCopiesMovesOrSwapsTheKey) {
    addLayout("Alpha", 8, 10);
    const struct {
        int mode;
        std::vector<std::string> afterwards; // names of keys 5 and 6
    } cases[] = {
        {VirtualDeviceWidget::kDragDropCopy, {"Five", "Five"}},
        {VirtualDeviceWidget::kDragDropMove, {"", "Five"}},
        {VirtualDeviceWidget::kDragDropSwap, {"Six", "Five"}},
    };
    openKeypads(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both keys are reset each time because the previous mode changed them.
        key(0, 0, 5).reset();
        key(0, 0, 5).Name = "Five";
        key(0, 0, 6).reset();
        key(0, 0, 6).Name = "Six";
        keypad(0)->setDragDropMode(c.mode);
        host->runFrames(2);
        dragHandle(5, 6);
        EXPECT_EQ((std::vector<std::string>{nameOf(5), nameOf(6)}), c.afterwards);
    }
}

TEST_F(VirtualKeypadEditing, EditConfigurationShowsTheKeyEditor) {
    addLayout("Alpha", 8, 10);
    openKeypads(false);
    KeyPadKeyEditWidget::getInstance()->SetShown(false);
    editMenu("Edit Configuration");
    EXPECT_TRUE(KeyPadKeyEditWidget::getInstance()->IsShown());
}

// Keys 3 and 12 of an 8-row grid pasted on key 0 land at 0 and 9, following the paste shift of
// rows and columns.
TEST_F(VirtualKeypadEditing, TickedKeysCopiedAndPastedOnKeyZeroKeepTheirShape) {
    addLayout("Alpha", 8, 10);
    addCommand(key(0, 0, 3), kEditBattery, kModeSingle);
    addCommand(key(0, 0, 12), kEditStarters, kModeSingle);
    openKeypads(false);
    editMenu("Copy / Paste Mode");
    ASSERT_TRUE(KeyPadConfigurationManager::getInstance()->copyPasteMode);
    click("Tick 3");
    click("Tick 12");
    EXPECT_EQ(keypad(0)->countSelectedKeys(), 2);
    editMenu("Copy");
    EXPECT_EQ(configuration().copiedKeys.size(), 2U);
    EXPECT_EQ(key(0, 0, 3).defaultCommandSet.commands.size(), 1U) << "a copy leaves its keys";
    click("Paste 0");
    editMenu("Paste to Other Shift");
    EXPECT_EQ(key(0, 1, 3).defaultCommandSet.commands.size(), 1U) << "shift 1 got the copied keys";
    editMenu("Copy / Paste Mode");
    ASSERT_FALSE(KeyPadConfigurationManager::getInstance()->copyPasteMode);
    EXPECT_TRUE(configuration().copiedKeys.empty()) << "leaving the mode empties the clipboard";

    // Clicks keys 0 and 9, where the paste put the battery and starter commands.
    clickKey(0, 0);
    clickKey(0, 9);
    EXPECT_EQ(journalOf(kEditBattery), (std::vector<std::string>{"once"}));
    EXPECT_EQ(journalOf(kEditStarters), (std::vector<std::string>{"once"}));
}

// Select All ticks only keys 3 and 5, the keys that have content.
TEST_F(VirtualKeypadEditing, SelectAllTicksKeysWithContentCutEmptiesThemStillTickedAndClearCopiesNothing) {
    addLayout("Alpha", 8, 10);
    key(0, 0, 3).Name = "Three";
    key(0, 0, 5).Name = "Five";
    openKeypads(false);
    editMenu("Copy / Paste Mode");
    editMenu("Select All");
    EXPECT_EQ(keypad(0)->countSelectedKeys(), 2);
    EXPECT_TRUE(key(0, 0, 3).selected);
    EXPECT_TRUE(key(0, 0, 5).selected);

    editMenu("Cut");
    EXPECT_EQ(nameOf(3), "");
    EXPECT_EQ(nameOf(5), "");
    EXPECT_EQ(keypad(0)->countSelectedKeys(), 2) << "cut keys stay ticked";
    EXPECT_EQ(configuration().copiedKeys.size(), 2U);
    // Pasting at key 0 puts key 3 at 0 and key 5 at 2.
    click("Paste 0");
    EXPECT_EQ(nameOf(0), "Three");
    EXPECT_EQ(nameOf(2), "Five");

    // Only key 0 is ticked among the keys with content, so Clear leaves key 2.
    click("Tick 0");
    editMenu("Clear");
    EXPECT_EQ(nameOf(0), "");
    EXPECT_EQ(nameOf(2), "Five") << "not ticked";
    EXPECT_EQ(configuration().copiedKeys.size(), 2U) << "a clear leaves what the cut copied";
}

// The formula key is bound to a formula dataref and given a FormulaID that the paste reports as
// missing. Key 3 still pastes to 20, while key 21 stays empty and one message box lists the error.
TEST_F(VirtualKeypadEditing, APasteNeedingAMissingFormulaSaysPasteErrorsAndPastesTheRest) {
    addLayout("Alpha", 8, 10);
    key(0, 0, 3).Name = "Plain";
    key(0, 0, 3).selected = true;
    KeyPadKey& formulaKey = key(0, 0, 4);
    formulaKey.Name = "Needs formula";
    formulaKey.selected = true;
    ASSERT_EQ(formulaKey.numericDataref.bindByName("QNT/Tovenal/FormulaFloat[0]").find("[ERROR]"),
              std::string::npos);
    formulaKey.numericDataref.FormulaID = "0123456789abcdef0123456789abcdef";
    KeyPadConfigurationManager::getInstance()->copyPasteMode = true;
    openKeypads(false);
    // Copies the ticked keys directly rather than through the Edit menu.
    keypad(0)->copySelectedKeys(false);
    host->runFrames(2);
    click("Paste 20");
    EXPECT_EQ(nameOf(20), "Plain");
    EXPECT_EQ(nameOf(21), "");
    ASSERT_EQ(messageBoxes.size(), 1U);
    EXPECT_EQ(messageBoxes[0],
              "Paste Errors: [ERROR] Key: Needs formula is referencing a missing formula, the key "
              "was not copied. Make sure you copy needed formulas\n");
}

} // namespace
