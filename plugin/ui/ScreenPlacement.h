#pragma once
#include <vector>

// A window's or a screen's rectangle, top above bottom, in X-Plane's boxels or the desktop's pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where a window goes so that the pilot can reach it: one that fits the screen (below a top
// margin kept free for a bar) is moved the least that puts it wholly on it; a wider or taller one
// gets its top-left corner, where its title bar is, on the screen.
ScreenRect placedOnScreen(const ScreenRect& window, const ScreenRect& screen, int topMargin);

// The same with several monitors: onto the monitor the window covers most (the first one when it
// covers none), so one wholly on a monitor stays where it is.
ScreenRect placedOnMonitors(const ScreenRect& window, const std::vector<ScreenRect>& monitors, int topMargin);

// placedOnMonitors over X-Plane's monitors in the desktop's pixels, for a popped-out window; the
// window as it is when X-Plane names none.
ScreenRect placedOnOsMonitors(const ScreenRect& window, int topMargin);
