// The key detail panel's whole-key actions, run without a window: copy, paste, clear and copy to
// the other shift layer of the selected key.
#include "plugin/editor/keypad/KeyDetailActions.h"
#include "tests/config/FileOperationsFixture.h"

namespace {

class KeyDetailActionsTest : public FileOperationsFixture {
  protected:
    void SetUp() override {
        FileOperationsFixture::SetUp();
        ASSERT_TRUE(loadDocument(namedKeysDocument("Main", {"zero", "one", "", "three"})));
    }

    KeyPadKey& keyAt(int layer, int index) { return *getCurrentKey(0, layer, index); }

    int countKeyDetailJournal(const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal())
            count += entry.command == "test/detail" && entry.kind == kind ? 1 : 0;
        return count;
    }

    KeyPadKey clipboard;
};

TEST_F(KeyDetailActionsTest, CopyThenPasteOverAnotherKeyLeavesTheCopyWhole) {
    keyAt(0, 0).comments = "zero's comment";
    copyKeyToClipboard({0, 0}, clipboard);
    keyAt(0, 0).Name = "changed after the copy";
    pasteKeyFromClipboard({0, 3}, clipboard);
    EXPECT_EQ(keyAt(0, 3).Name, "zero");
    EXPECT_EQ(keyAt(0, 3).comments, "zero's comment");
    EXPECT_TRUE(keyAt(0, 3).defined);
    EXPECT_EQ(keyAt(0, 0).Name, "changed after the copy");
}

TEST_F(KeyDetailActionsTest, AnEmptyClipboardOffersNoPasteAndPastesNothing) {
    EXPECT_FALSE(canPasteKey(clipboard));
    pasteKeyFromClipboard({0, 1}, clipboard);
    EXPECT_EQ(keyAt(0, 1).Name, "one");
    copyKeyToClipboard({0, 2}, clipboard); // a key without content
    EXPECT_FALSE(canPasteKey(clipboard));
}

TEST_F(KeyDetailActionsTest, TheShownLayerFollowsTheUnitsShiftAndOddShiftsShowLayerZero) {
    keyAt(1, 1).Name = "shifted one";
    for (const auto& [shift, expected] :
         std::vector<std::pair<int, std::string>>{{0, "one"}, {1, "shifted one"}, {2, "one"}, {-1, "one"}}) {
        manager->getCurrentConfiguration().unit(0).currentShift = shift;
        ASSERT_NE(selectedEditorKey({0, 1}), nullptr) << shift;
        EXPECT_EQ(selectedEditorKey({0, 1})->Name, expected) << shift;
    }
}

TEST_F(KeyDetailActionsTest, SelectionsOutsideTheUnitsAndKeysChangeNothing) {
    for (const KeyDetailSelection& outside : {KeyDetailSelection{-1, 0}, KeyDetailSelection{8, 0},
                                              KeyDetailSelection{0, -1}, KeyDetailSelection{0, 256}}) {
        EXPECT_EQ(selectedEditorKey(outside), nullptr);
        clearEditorKey(outside);
        copyKeyToOtherShift(outside);
    }
    EXPECT_EQ(keyAt(0, 0).Name, "zero");
}

TEST_F(KeyDetailActionsTest, CopyToTheOtherShiftOverwritesTheKeyThereInBothDirections) {
    copyKeyToOtherShift({0, 1});
    EXPECT_EQ(keyAt(1, 1).Name, "one");
    manager->getCurrentConfiguration().unit(0).currentShift = 1;
    keyAt(1, 3).Name = "shifted three";
    copyKeyToOtherShift({0, 3});
    EXPECT_EQ(keyAt(0, 3).Name, "shifted three");
}

// Clear and paste replace a held key: its press keeps what it began, which ends at its release.
struct KeyReplaceCase {
    const char* name;
    void (*action)(KeyPadKey& clipboard);
};

class KeyDetailReplaceTest : public KeyDetailActionsTest,
                             public ::testing::WithParamInterface<KeyReplaceCase> {};

TEST_P(KeyDetailReplaceTest, ABegunCommandOfTheReplacedKeyEndsOnceAtItsRelease) {
    copyKeyToClipboard({0, 3}, clipboard);
    keyAt(0, 0).defaultCommandSet.commands.emplace_back(XPLMCreateCommand("test/detail", "detail"),
                                                        "test/detail", kModeContinuous);
    CommandSetPress held;
    keyAt(0, 0).defaultCommandSet.execute(kPhasePress, held);
    ASSERT_EQ(countKeyDetailJournal("begin"), 1);
    GetParam().action(clipboard);
    EXPECT_EQ(countKeyDetailJournal("end"), 0);
    EXPECT_TRUE(keyAt(0, 0).defaultCommandSet.commands.empty());
    keyAt(0, 0).defaultCommandSet.execute(kPhaseRelease, held);
    EXPECT_EQ(countKeyDetailJournal("end"), 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, KeyDetailReplaceTest,
                         ::testing::Values(KeyReplaceCase{"Clear",
                                                          [](KeyPadKey&) {
                                                              clearEditorKey({0, 0});
                                                          }},
                                           KeyReplaceCase{"Paste",
                                                          [](KeyPadKey& copy) {
                                                              pasteKeyFromClipboard({0, 0}, copy);
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
