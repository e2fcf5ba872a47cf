#pragma once
#include "plugin/model/CommandSet.h"

// One conditional command of a Stream Deck key or encoder: the short and long press sets.
struct ConditionalCommandItem {
    CommandSet commandSet;
    CommandSet longPressCommandSet;
    bool hasLongPress = false;
    bool spare = false;
};
