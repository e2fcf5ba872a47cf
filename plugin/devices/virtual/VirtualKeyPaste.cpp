/*
 * Moves a block of copied keys onto a target grid. pasteShift is called once and gives the row and
 * column distance from the first copied key, placed in its own grid, to the target key.
 * pastedKeyIndex then applies that shift to each copied key, converting indices with the source
 * and target row counts.
 */
#include "plugin/devices/virtual/VirtualKeyPaste.h"

#include "plugin/model/KeyGrid.h"
#include "plugin/model/KeyPadUnit.h"

PasteShift pasteShift(int target, int targetRows, int firstIndex, int firstRows) {
    const KeyRowColumn to = keyIndexToRowColumn(target, targetRows);
    const KeyRowColumn from = keyIndexToRowColumn(firstIndex, firstRows);
    return PasteShift{to.row - from.row, to.column - from.column};
}

int pastedKeyIndex(const PasteShift& shift, int index, int copiedRows, int targetRows) {
    const KeyRowColumn from = keyIndexToRowColumn(index, copiedRows);
    const int landed = rowColumnToKeyIndex(from.row + shift.rows, from.column + shift.columns, targetRows);
    // A negative shift can carry a key off the grid; any index outside 0 to kKeyPadKeyCount - 1 is
    // reported as -1.
    return landed >= 0 && landed < kKeyPadKeyCount ? landed : -1;
}
