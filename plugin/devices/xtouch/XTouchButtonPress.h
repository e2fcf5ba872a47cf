#pragma once
#include "plugin/devices/xtouch/XTouchConfiguration.h"

#include <cstdint>
#include <vector>

// One held X-Touch Mini button, from its press to its release: what the press began and its
// long-press timer, taken from the configuration at the press. The release, or a change of state,
// ends it from this record alone, whatever layer or configuration is current by then.
struct XTouchButtonPress {
    enum Kind {
        kPlain,           // began its commands; the release ends them
        kLongPress,       // the short commands at a release before the delay, the long ones after it
        kMomentarySwap,   // switched its dual encoder to the second function until the release
        kShortToggleLong, // toggles its dual encoder at a release before the delay
    };

    Kind kind = kPlain;
    std::vector<XTouchCommand> begun;
    std::vector<XTouchCommand> shortPressCommands;
    std::vector<XTouchCommand> longPressCommands;
    bool timing = false; // the long-press timer runs: neither fired nor ended
    int64_t pressTime = 0;
    int encoder = 0;       // the dual encoder of a swap button
    uint64_t document = 0; // the configuration the press ran in
};
