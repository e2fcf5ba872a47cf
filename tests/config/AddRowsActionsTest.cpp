// "Add Some Rows" without a window: which units it offers, and that it adjusts only a layout that
// still exists with a saved grid of 1 to 256 keys.
#include "plugin/editor/keypad/AddRowsActions.h"
#include "plugin/base/PluginSettings.h"
#include "tests/config/FileOperationsFixture.h"

namespace {

class AddRowsActionsTest : public FileOperationsFixture {
  protected:
    // Unit 0 gets keys named "zero" and "one" at keys 0 and 1. The layout is set to 3 rows by 2
    // columns while the saved record says 2 by 2, so an adjust sees one added row.
    void SetUp() override {
        FileOperationsFixture::SetUp();
        ASSERT_TRUE(loadDocument(namedKeysDocument("Main", {"zero", "one"})));
        KeyPadConfiguration& configuration = manager->getCurrentConfiguration();
        configuration.virtualDeviceLayouts.resize(1);
        configuration.virtualDeviceLayouts[0].rows = 3;
        configuration.virtualDeviceLayouts[0].columns = 2;
        configuration.recountDefinedKeys();
        saved() = VirtualDeviceSettings{};
        saved().saved = true;
        saved().rows = 2;
        saved().columns = 2;
    }

    void TearDown() override {
        saved() = VirtualDeviceSettings{};
        FileOperationsFixture::TearDown();
    }

    // The global record of virtual device 0; TearDown resets it so one test's grid cannot leak
    // into the next.
    static VirtualDeviceSettings& saved() { return GlobalSettings().virtualDevices[0]; }
    static std::string nameAt(int key) { return getCurrentKey(0, 0, key)->Name.str(); }

    // Of the eight unit flags passed to adjustLayoutUnits, only unit 0 is ticked.
    std::array<bool, 8> unitZero{true, false, false, false, false, false, false, false};
};

TEST_F(AddRowsActionsTest, OffersOnlyUnitsWithDefinedKeys) {
    EXPECT_EQ(unitsOfferedForAdjust(), std::vector<int>{0});
    // Naming key 9 of shift layer 1 in unit 3 only counts once recountDefinedKeys has run, and
    // then unit 3 is offered too.
    manager->getCurrentConfiguration().unit(3).key(1, 9).Name = "shifted";
    manager->getCurrentConfiguration().recountDefinedKeys();
    EXPECT_EQ(unitsOfferedForAdjust(), (std::vector<int>{0, 3}));
}

TEST_F(AddRowsActionsTest, ARowAddedAtTheTopMovesEachColumnDown) {
    // Two rows to three, the blank row on top: keys 0 and 1 (column 0) move to 1 and 2.
    ASSERT_TRUE(adjustLayoutUnits(0, unitZero, true, false));
    // Keys are numbered down a column: with three rows, column 0 holds keys 0, 1 and 2, and the
    // blank row lands at key 0.
    EXPECT_EQ(nameAt(0), "");
    EXPECT_EQ(nameAt(1), "zero");
    EXPECT_EQ(nameAt(2), "one");
}

TEST_F(AddRowsActionsTest, TheSavedRecordTakesTheNewGridSoASecondAdjustMovesNothing) {
    ASSERT_TRUE(adjustLayoutUnits(0, unitZero, true, false));
    EXPECT_EQ(saved().rows, 3);
    EXPECT_EQ(saved().columns, 2);
    // The saved record is now 3 by 2, the same as the layout, so the second call finds no grid
    // change and leaves every key in place.
    ASSERT_TRUE(adjustLayoutUnits(0, unitZero, true, false));
    EXPECT_EQ(nameAt(1), "zero") << "three rows to three rows keeps every key";
    EXPECT_EQ(nameAt(2), "one");
}

// One refusal case: the layout index, the saved grid, and whether the layout list is emptied
// before the adjust.
struct AddRowsRefusalCase {
    const char* name;
    int layout;
    int savedRows;
    int savedColumns;
    bool removeLayout;
};

class AddRowsRefusalTest : public AddRowsActionsTest,
                           public ::testing::WithParamInterface<AddRowsRefusalCase> {};

TEST_P(AddRowsRefusalTest, WarnsAndChangesNothing) {
    saved().rows = GetParam().savedRows;
    saved().columns = GetParam().savedColumns;
    if (GetParam().removeLayout) {
        manager->getCurrentConfiguration().virtualDeviceLayouts.clear(); // as after a reload
    }
    host->clearLog();
    // Each case must return false, log a warning, and leave keys 0 and 1 as they were.
    EXPECT_FALSE(adjustLayoutUnits(GetParam().layout, unitZero, true, false));
    EXPECT_NE(host->logText().find("[WARNING] "), std::string::npos);
    EXPECT_EQ(nameAt(0), "zero");
    EXPECT_EQ(nameAt(1), "one");
}

// 17 by 16 is 272 keys, past the 256 limit; 1 << 20 rows and columns are each already past it on
// their own.
INSTANTIATE_TEST_SUITE_P(Grids, AddRowsRefusalTest,
                         ::testing::Values(AddRowsRefusalCase{"LayoutGone", 0, 2, 2, true},
                                           AddRowsRefusalCase{"IndexOutside", 7, 2, 2, false},
                                           AddRowsRefusalCase{"NegativeIndex", -1, 2, 2, false},
                                           AddRowsRefusalCase{"NoSavedRows", 0, 0, 2, false},
                                           AddRowsRefusalCase{"NegativeColumns", 0, 2, -4, false},
                                           AddRowsRefusalCase{"MoreThan256Keys", 0, 17, 16, false},
                                           AddRowsRefusalCase{"HugeCounts", 0, 1 << 20, 1 << 20, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The arguments give rows at the bottom and columns at the left. The old grid, 2 by 2, comes from
// the saved record and the new grid, 3 by 2, from layout 0.
TEST_F(AddRowsActionsTest, TheGridChangeComesFromTheSavedAndTheNewGrid) {
    const std::optional<KeyGridChange> change = addRowsGridChange(0, false, true);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->oldRows, 2);
    EXPECT_EQ(change->newRows, 3);
    EXPECT_EQ(change->oldColumns, 2);
    EXPECT_EQ(change->newColumns, 2);
    EXPECT_FALSE(change->rowsAtTop);
    EXPECT_TRUE(change->columnsAtLeft);
    // A layout marked deleted gives no change at all.
    manager->getCurrentConfiguration().virtualDeviceLayouts[0].deleted = true;
    EXPECT_FALSE(addRowsGridChange(0, false, true).has_value());
}

} // namespace
