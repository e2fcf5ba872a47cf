#pragma once
#include <string>

// A key value-drag: the increment modes 15 Drag X, 16 Drag Y, 17 Drag Wrap X and 18 Drag Wrap Y
// turn the distance dragged since the drag began into a new value from the value it started at.
constexpr int kFirstDragMode = 15;

struct KeyDragInput {
    int mode = 0;
    float startValue = 0.0f;
    float dragX = 0.0f;
    float dragY = 0.0f; // down is positive, so Drag Y raises the value upwards
    float factor = 0.0f;
    std::string minText; // empty: no limit
    std::string maxText;
};

bool isDragMode(int mode);
// The dragged value, limited to Min and Max; the wrap modes wrap around between them instead
// (at most 100 laps).
float draggedValue(const KeyDragInput& drag);
