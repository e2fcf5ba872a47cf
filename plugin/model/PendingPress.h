#pragma once
#include "plugin/model/ConditionalCommandItem.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A Stream Deck press being processed. It runs from its own copy of the conditional command
// chosen at the press, so what it began is its own: edits of the definition meanwhile, and
// presses of other controls bound to the same definition, leave it alone. The record stays at
// one address while listed (its owner keeps one record per place a press comes from); the
// active-press list holds that address, at most once. The frame loop advances the list with
// processPendingPresses. A record destroyed while listed first gets its due release.
struct PendingPress {
    enum State { kPressed = 0, kStarted = 1, kReleased = 2, kReleasedEarly = 3 };

    PendingPress() = default;
    PendingPress(const PendingPress&) = delete;
    PendingPress& operator=(const PendingPress&) = delete;
    ~PendingPress();

    int state = kPressed;
    std::unique_ptr<ConditionalCommandItem> item; // null: the press is dropped
    int64_t pressTime = 0;
    int64_t lastTime = 0; // when the press or repeat phase last ran
    bool longPress = false;
    // The set of item whose press phase ran and whose release phase is still due, and what that
    // press holds.
    CommandSet* begunSet = nullptr;
    CommandSetPress begun;
};

// The producer's press: when the item is not null, copies it and stores the press time (now) in
// the record and lists the record once. A record whose earlier press still has a release due
// gets that release first. The caller sets state and longPress before.
void appendActivePress(const ConditionalCommandItem* item, PendingPress* press);
// Lists the record as it is, unless it is listed already.
void addPendingPress(PendingPress* press);
// Once per frame: starts, repeats and releases the listed presses; at most one leaves the list.
void processPendingPresses();
// Before the records' owners are reset, reloaded or destroyed: every press with a due release
// gets it, and the list is emptied.
void letGoOfPendingPresses();
// Takes one press off the list after its due release.
void letGoOfPendingPress(PendingPress* press);
std::size_t countPendingPresses();
bool isPendingPressListed(const PendingPress* press);
