/*
 * Checks how a key index maps to a row and column, with indexes running down each column. Also
 * checks how every layer's keys are remapped when a unit's grid gains or loses rows or columns on
 * either side. Each key of a test unit is named after its layer and place, so after a remap each
 * check reads which old name a new index now holds. The last test fills the clipboards and
 * selections of two configurations through the manager instance and checks that one call clears
 * them all, and that the drag state resets.
 */
#include "plugin/model/KeyGrid.h"
#include "plugin/model/KeyClipboards.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Every key of the three layers named after its layer and place, so a remap shows where each went.
std::unique_ptr<KeyPadUnit> keyGridNumberedUnit() {
    auto unit = std::make_unique<KeyPadUnit>();
    unit->reset();
    unit->Name = "Main";
    for (int layer = 0; layer < kKeyPadLayerCount; ++layer) {
        for (int k = 0; k < kKeyPadKeyCount; ++k) {
            unit->key(layer, k).Name = std::to_string(layer) + ":" + std::to_string(k);
        }
    }
    return unit;
}

std::string keyGridNameAt(const KeyPadUnit& unit, int layer, int index) {
    return unit.key(layer, index).Name.str();
}

TEST(KeyGrid, IndexesRunDownEachColumn) {
    // Index 12 with 8 rows per column is column 12 / 8 = 1 and row 12 % 8 = 4.
    EXPECT_EQ(keyIndexToRowColumn(12, 8).row, 4);
    EXPECT_EQ(keyIndexToRowColumn(12, 8).column, 1);
    // Row 2 of column 3 with 3 rows per column gives 3 * 3 + 2 = 11.
    EXPECT_EQ(rowColumnToKeyIndex(2, 3, 3), 11);
    EXPECT_EQ(keyIndexToRowColumn(5, 0).column, 5) << "no rows counts as one, never a division by zero";
}

TEST(KeyGrid, RemappingKeepsKeysBesideTheSidesThatStay) {
    const struct {
        const char* name;
        // Going by the cases, the braces hold the rows and columns before, the rows and columns
        // after, whether rows change at the top, and whether columns change at the left.
        KeyGridChange change;
        int newIndex; // where old key `oldIndex` lands
        int oldIndex;
        int blankIndex; // a key left empty, -1 when none is checked
    } cases[] = {
        {"a row added at the top", {8, 10, 9, 10, true, false}, 2 * 9 + 3 + 1, 2 * 8 + 3, 2 * 9},
        {"a row added at the bottom", {8, 10, 9, 10, false, false}, 2 * 9 + 3, 2 * 8 + 3, 2 * 9 + 8},
        {"a column dropped at the left", {8, 10, 8, 9, false, true}, 0, 8, -1},
        {"a column added at the left", {8, 10, 8, 11, false, true}, 8, 0, 0},
        {"a row dropped at the top", {8, 10, 7, 10, true, false}, 7, 9, -1},
        {"a row dropped at the bottom", {8, 10, 7, 10, false, false}, 7, 8, -1},
        {"no change", {8, 10, 8, 10, false, false}, 37, 37, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto unit = keyGridNumberedUnit();
        // Worked case, a row added at the top. Old index 2 * 8 + 3 is column 2, row 3. With 9 rows
        // that key moves down one row to 2 * 9 + 4. Index 2 * 9, the new top of column 2, is left
        // empty.
        adjustUnitKeys(*unit, c.change);
        for (int layer = 0; layer < kKeyPadLayerCount; ++layer) {
            SCOPED_TRACE(layer);
            EXPECT_EQ(keyGridNameAt(*unit, layer, c.newIndex),
                      std::to_string(layer) + ":" + std::to_string(c.oldIndex));
            if (c.blankIndex >= 0) {
                EXPECT_EQ(keyGridNameAt(*unit, layer, c.blankIndex), "");
            }
        }
        // The remap moves keys only, so the unit's own name survives.
        EXPECT_EQ(unit->Name.str(), "Main");
    }
}

TEST(KeyGrid, DroppedRowsNeverShiftKeysIntoAnotherColumn) {
    auto unit = keyGridNumberedUnit();
    adjustUnitKeys(*unit, KeyGridChange{8, 10, 7, 10, true, false});
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 7; ++row) {
            // Dropping the top row shifts each column up by one, so old index column * 8 + row + 1
            // becomes column * 7 + row and no key crosses into its neighbour column.
            EXPECT_EQ(keyGridNameAt(*unit, 0, column * 7 + row), "0:" + std::to_string(column * 8 + row + 1));
        }
    }
    // Seven rows by ten columns of moved keys give exactly 70 defined keys in layer 0.
    EXPECT_EQ(unit->definedCounts[0], 70);
}

TEST(KeyGrid, ClearingTheCopySelectionEmptiesEveryClipboardAndTick) {
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    // The manager instance is shared, so the loop only tops it up to two configurations.
    while (manager.getConfigurationCount() < 2) {
        manager.addConfiguration();
    }
    for (int c = 0; c < 2; ++c) {
        KeyPadConfiguration& configuration = *manager.getConfiguration(c);
        configuration.copiedKeys[copiedKeyName(3, 0, 0)] = CopiedKey{};
        configuration.unit(2).key(1, 7).selected = true;
    }
    // The count spans configurations: one copied key in each of the two.
    EXPECT_EQ(countClipboardKeys(), 2);
    clearKeyCopySelection();
    EXPECT_EQ(countClipboardKeys(), 0);
    for (int c = 0; c < 2; ++c) {
        EXPECT_FALSE(manager.getConfiguration(c)->unit(2).key(1, 7).selected);
    }
    // Entry 3 is set by hand so that the reset has something to clear.
    getKeyDragState()[3] = 9;
    resetKeyDragState();
    EXPECT_EQ(getKeyDragState()[3], 0);
}

} // namespace
