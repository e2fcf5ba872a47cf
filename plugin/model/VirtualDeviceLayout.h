#pragma once
#include "plugin/model/LimitedText.h"
#include "plugin/model/RgbColor.h"

// One on-screen keypad of a configuration: window title, preferred unit, device type and key
// grid, key font and scale, background colour, unit buttons and label rebuild rate.
struct VirtualDeviceLayout {
    static constexpr std::size_t kMaxNameLength = 99;
    enum DeviceType { kXK80 = 0, kXK128 = 1, kXK40 = 2, kCustom = 3 };

    void reset() { *this = VirtualDeviceLayout(); }

    int rows = 8;
    int columns = 10;
    int deviceType = kXK80;
    int font = 1;
    int initialUnitNumber = 0;
    LimitedText<kMaxNameLength> Name;
    float fontScale = 1.0f;
    bool deleted = false;
    bool fontGiven = true; // Font holds a choice; else the window gives the layout its own font
    bool doNotOpenAutomatically = false;
    int updateRate = 4; // labels rebuilt every (rate + 1)th frame
    bool largeUnitButtons = false;
    int unitButtonHeight = 50;
    RgbColor backgroundColor{20, 20, 20};
};
