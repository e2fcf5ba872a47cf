#include "plugin/ui/ScreenPlacement.h"

#include "plugin/base/CallbackGuard.h"

#include "XPLMDisplay.h"

#include <algorithm>
#include <cstdint>

namespace {

// Window edges come from settings files: differences are taken in 64 bits.
int64_t spanOf(int low, int high) {
    return static_cast<int64_t>(high) - low;
}

// The shift along one axis that brings [low, high] into [first, last], or puts `start` (the edge
// the title bar is at) on `startEdge` when it is longer.
int64_t shiftIntoSpan(int low, int high, int first, int last, int start, int startEdge) {
    if (spanOf(low, high) > spanOf(first, last)) {
        return static_cast<int64_t>(startEdge) - start;
    }
    if (low < first) {
        return static_cast<int64_t>(first) - low;
    }
    if (high > last) {
        return static_cast<int64_t>(last) - high;
    }
    return 0;
}

ScreenRect usableArea(const ScreenRect& screen, int topMargin) {
    ScreenRect usable = screen;
    usable.top = std::max(screen.bottom, screen.top - topMargin);
    return usable;
}

int64_t coveredArea(const ScreenRect& window, const ScreenRect& monitor) {
    const int64_t width = std::max<int64_t>(0, static_cast<int64_t>(std::min(window.right, monitor.right)) -
                                                   std::max(window.left, monitor.left));
    const int64_t height = std::max<int64_t>(0, static_cast<int64_t>(std::min(window.top, monitor.top)) -
                                                    std::max(window.bottom, monitor.bottom));
    return width * height;
}

void addMonitor(int, int left, int top, int right, int bottom, void* monitors) {
    guardVoidCallback("addMonitor", [&] {
        static_cast<std::vector<ScreenRect>*>(monitors)->push_back(ScreenRect{left, top, right, bottom});
    });
}

int clampedToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

ScreenRect placedOnScreen(const ScreenRect& window, const ScreenRect& screen, int topMargin) {
    const ScreenRect usable = usableArea(screen, topMargin);
    const int64_t dx =
        shiftIntoSpan(window.left, window.right, usable.left, usable.right, window.left, usable.left);
    const int64_t dy =
        shiftIntoSpan(window.bottom, window.top, usable.bottom, usable.top, window.top, usable.top);
    return ScreenRect{clampedToInt(window.left + dx), clampedToInt(window.top + dy),
                      clampedToInt(window.right + dx), clampedToInt(window.bottom + dy)};
}

ScreenRect placedOnMonitors(const ScreenRect& window, const std::vector<ScreenRect>& monitors,
                            int topMargin) {
    if (monitors.empty()) {
        return window;
    }
    const ScreenRect* most = &monitors.front();
    int64_t mostCovered = 0;
    // A window wholly on a monitor covers it most, and stays where it is.
    for (const ScreenRect& monitor : monitors) {
        const int64_t covered = coveredArea(window, monitor);
        if (covered > mostCovered) {
            most = &monitor;
            mostCovered = covered;
        }
    }
    return placedOnScreen(window, *most, topMargin);
}

ScreenRect placedOnOsMonitors(const ScreenRect& window, int topMargin) {
    std::vector<ScreenRect> monitors;
    XPLMGetAllMonitorBoundsOS(addMonitor, &monitors);
    return placedOnMonitors(window, monitors, topMargin);
}
