#pragma once
#include "plugin/model/ConditionalCommandItem.h"

#include <cstdint>

// A Stream Deck press being processed; the record lives inside the key or encoder definition
// that owns it, and the active-press list holds its address.
struct PendingPress {
    enum State { kPressed = 0, kStarted = 1, kReleased = 2, kReleasedEarly = 3 };
    int state = kPressed;
    ConditionalCommandItem* item = nullptr;
    int64_t pressTime = 0;
    int64_t lastTime = 0;
    bool longPress = false;
};

// Appends the press to the active-press list unless it is listed already.
void addPendingPress(PendingPress* press);
// Once per frame: starts, repeats and releases the listed presses.
void processPendingPresses();
// Before the records' owners are reset, reloaded or destroyed: every started press gets its
// release phase, and the list is emptied.
void releasePendingPresses();
// Removes a press without running anything (its owner is going away after releasing it).
void removePendingPress(PendingPress* press);
size_t countPendingPresses();
