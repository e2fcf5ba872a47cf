#pragma once
#include "plugin/model/LegacyDataref.h"
#include "plugin/model/LimitedText.h"

#include "XPLMUtilities.h"

#include <array>
#include <string>

// What one line of the legacy numeric-keypad list defines for its slot: the datarefs a typed
// number goes to, the limits, the step mode and the speech, and the X-Plane command that may
// carry the number ("piggyback").

constexpr int kLegacySlotCount = 50;
constexpr int kLegacySlotBindingCount = 16; // the primary binding and 15 slaves

enum LegacySlotMode {
    kLegacyModeNone = 0,
    kLegacyModeWrap = 1,   // up, back to MIN above MAX
    kLegacyModeUpDown = 2, // up and down between the limits
    kLegacyModeUp = 3,     // up, stopping at MAX
    kLegacyModeDown = 4,   // down, stopping at MIN
    kLegacyModeSet = 5,    // the radio value
};

struct LegacySlotDefinition {
    // "primary[;slave...]", white space ignored, each "name" or "name[index]"; slaves must be
    // writable. Returns the first error text (entries bound before it stay bound), or "".
    std::string bindDatarefList(const std::string& text);

    std::array<LegacyDataref, kLegacySlotBindingCount> bindings; // [0] is the primary binding
    LimitedText<15> MIN;                                         // empty: no limit
    LimitedText<15> MAX;
    LimitedText<15> Multiply; // empty: factor 1
    int mode = kLegacyModeNone;
    int radioValue = 0;
    bool goingDown = false; // the direction of mode 2
    LimitedText<1999> speech;
    XPLMCommandRef piggybackCommand = nullptr;
};
