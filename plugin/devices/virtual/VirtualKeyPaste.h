#pragma once

// Where a block of copied keys lands: its first key (the lowest index) on the target, every other
// key at the same row and column distance from it, counted in the target grid's rows.
struct PasteShift {
    int rows = 0;
    int columns = 0;
};

PasteShift pasteShift(int target, int targetRows, int firstIndex, int firstRows);
// The key a copied key lands on, or -1 when that lies outside keys 0 to 255.
int pastedKeyIndex(const PasteShift& shift, int index, int copiedRows, int targetRows);
