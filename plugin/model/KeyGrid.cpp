/*
 * Maps key indexes to grid places, with keys running down each column, and rebuilds a unit's keys
 * after a resize. The unit is copied and reset, then each layer is refilled from the copy column
 * by column, a source index walking the copy and a destination index walking the unit.
 */
#include "plugin/model/KeyGrid.h"

#include <cstdlib>
#include <memory>

namespace {

int atLeastOne(int rows) {
    return rows < 1 ? 1 : rows;
}

// One layer of the copy laid into the same layer of the unit.
void remapLayer(const KeyPadUnit& copy, KeyPadUnit& unit, int layer, const KeyGridChange& change) {
    const int rows = atLeastOne(change.newRows);
    const int oldRows = atLeastOne(change.oldRows);
    const int addedRows = rows - oldRows;
    const int addedColumns = change.newColumns - change.oldColumns;
    // Columns dropped at the left are skipped in the copy: going from 10 to 8 columns of 8 rows
    // starts at key 16.
    int source = (addedColumns < 0 && change.columnsAtLeft) ? -addedColumns * oldRows : 0;
    int destination = 0;
    auto copyOne = [&] {
        // Out-of-range indexes copy nothing, but source still advances so later keys keep their
        // offsets.
        if (source < kKeyPadKeyCount && destination < kKeyPadKeyCount) {
            unit.key(layer, destination) = copy.key(layer, source);
        }
        ++source;
    };
    for (int column = 0; column < change.newColumns; ++column) {
        if (addedColumns > 0 && change.columnsAtLeft && column < addedColumns) {
            destination += rows;
            continue;
        }
        for (int row = 0; row < rows; ++row) {
            if (addedRows > 0) {
                // Rows added, 8 to 10: at the top, rows 0 and 1 stay empty; at the bottom, rows 8
                // and 9 stay empty.
                const bool filled = change.rowsAtTop ? row >= addedRows : row < rows - addedRows;
                if (filled) {
                    copyOne();
                }
            } else if (addedRows < 0) {
                // Rows dropped: source skips them before a column's first row (top) or after its
                // last row (bottom).
                if (row == 0 && change.rowsAtTop) {
                    source -= addedRows;
                }
                copyOne();
                if (row == rows - 1 && !change.rowsAtTop) {
                    source -= addedRows;
                }
            } else {
                copyOne();
            }
            ++destination;
        }
    }
}

} // namespace

KeyRowColumn keyIndexToRowColumn(int index, int rows) {
    const int r = atLeastOne(rows);
    return KeyRowColumn{index % r, index / r};
}

int rowColumnToKeyIndex(int row, int column, int rows) {
    return row + column * atLeastOne(rows);
}

void adjustUnitKeys(KeyPadUnit& unit, const KeyGridChange& change) {
    const auto copy = std::make_unique<KeyPadUnit>(unit);
    resetUnitKeys(unit);
    for (int layer = 0; layer < kKeyPadLayerCount; ++layer) {
        remapLayer(*copy, unit, layer, change);
    }
    unit.recountDefinedKeys();
}
