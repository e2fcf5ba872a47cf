#pragma once
#include "plugin/model/ConditionalCommandItem.h"

#include <cstddef>
#include <cstdint>

// A Stream Deck press being processed. The record lives inside the key or encoder definition
// that owns it; the active-press list holds its address, at most once. The frame loop advances
// the list with processPendingPresses. A record that is overwritten or destroyed while listed
// first gets its due release and leaves the list; copies are not listed and have nothing begun.
struct PendingPress {
    enum State { kPressed = 0, kStarted = 1, kReleased = 2, kReleasedEarly = 3 };

    PendingPress() = default;
    PendingPress(const PendingPress& other);
    PendingPress& operator=(const PendingPress& other);
    ~PendingPress();

    int state = kPressed;
    ConditionalCommandItem* item = nullptr; // null: the press is dropped
    int64_t pressTime = 0;
    int64_t lastTime = 0; // when the press or repeat phase last ran
    bool longPress = false;
    // The set whose press phase ran and whose release phase is still due.
    CommandSet* begunSet = nullptr;
};

// The producer's press: when the item is not null, stores it and the press time (now) in the
// record and lists the record once. A record whose earlier press still has a release due gets
// that release first. The caller sets state and longPress before.
void appendActivePress(ConditionalCommandItem* item, PendingPress* press);
// Lists the record as it is, unless it is listed already.
void addPendingPress(PendingPress* press);
// Once per frame: starts, repeats and releases the listed presses; at most one leaves the list.
void processPendingPresses();
// Before the records' owners are reset, reloaded or destroyed: every press with a due release
// gets it, and the list is emptied.
void releasePendingPresses();
// Takes one press off the list after its due release.
void removePendingPress(PendingPress* press);
std::size_t countPendingPresses();
bool isPendingPressListed(const PendingPress* press);

// For ConditionalCommandItem: the listed presses of an item that is overwritten or destroyed
// get their due release and leave the list (forgetItem also clears their item), and those of a
// moved item follow it.
void finishPressesOfItem(const ConditionalCommandItem* item, bool forgetItem);
void retargetPressesOfItem(ConditionalCommandItem* from, ConditionalCommandItem* to);
