#pragma once
#include "plugin/base/PluginSettings.h"

#include <algorithm>

// The values the numeric settings may take, one table for the settings window and the settings
// files: the window keeps its controls within them, and a number read outside takes the nearest
// bound, so that what the window saves reads back unchanged.
struct SettingRange {
    int low;
    int high;

    bool holds(int value) const { return value >= low && value <= high; }
    int nearest(int value) const { return std::clamp(value, low, high); }
};

constexpr SettingRange kByteSettingRange{0, 255};          // LED and font intensities, colours
constexpr SettingRange kWindowSettingRange{-65536, 65536}; // window positions
constexpr SettingRange kLoadDelaySettingRange{0, 600};     // LOAD_DELAY, seconds
constexpr SettingRange kLongPressSettingRange{0, 60000};   // LONG_PRESS_DELAY, milliseconds
constexpr SettingRange kSortSettingRange{0, 2};            // SD_DEF_LIST_SORT_BY
constexpr SettingRange kVirtualUnitSettingRange{0, kVirtualDeviceCount - 1};
constexpr SettingRange kDeviceTypeSettingRange{0, 3};
constexpr SettingRange kFontIndexSettingRange{0, 1000};
constexpr SettingRange kGridSettingRange{0, 256}; // virtual keypad rows and columns
