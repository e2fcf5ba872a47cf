#pragma once
#include "xpsim/Windows.h"

#include <vector>

namespace xpsim {

struct Monitor {
    int index = 0;
    Rect bounds;   // boxels, in X-Plane's global desktop space
    Rect osBounds; // pixels, in the operating system's desktop space
};

// The screen X-Plane runs on: one 1920 x 1080 monitor unless a test sets others.
struct Screen {
    Rect bounds{0, 1080, 1920, 0};
    std::vector<Monitor> monitors{Monitor{0, Rect{0, 1080, 1920, 0}, Rect{0, 1080, 1920, 0}}};
    int mouseX = 0;
    int mouseY = 0;
};

} // namespace xpsim
