#pragma once
#include "plugin/model/CommandSet.h"
#include "plugin/model/LogicTest.h"

// One conditional command of a Stream Deck key or encoder: its test and the short and long
// press sets. A press runs from its own copy (PendingPress.h), so the item may change while held.
struct ConditionalCommandItem {
    LogicTest test;
    CommandSet commandSet;
    CommandSet longPressCommandSet;
    // "Enable Long Press": a press waits for the long-press delay and may run the long set.
    bool hasLongPress = false;
    // The editor may offer "Enable Long Press" for this item.
    bool longPressOffered = false;
};
