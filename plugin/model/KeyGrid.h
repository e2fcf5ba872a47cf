#pragma once
#include "plugin/model/KeyPadUnit.h"

// Keys of a grid of R rows run down each column: key k lies in row k mod R, column k / R.
struct KeyRowColumn {
    int row = 0;
    int column = 0;
};

// A row count below 1 counts as 1, so nothing divides by zero.
KeyRowColumn keyIndexToRowColumn(int index, int rows);
int rowColumnToKeyIndex(int row, int column, int rows);

// Where a grid change adds or drops rows and columns: at the top (else the bottom) and at the
// left (else the right).
struct KeyGridChange {
    int oldRows = 8;
    int oldColumns = 10;
    int newRows = 8;
    int newColumns = 10;
    bool rowsAtTop = false;
    bool columnsAtLeft = false;
};

// Moves every key of all three layers to its place in the new grid, so that each keeps its row
// and column relative to the sides that did not change; the keys that fall off are dropped (their
// begun commands end first). The counts follow; name and options stay.
void adjustUnitKeys(KeyPadUnit& unit, const KeyGridChange& change);
