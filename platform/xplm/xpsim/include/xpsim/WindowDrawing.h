#pragma once
#include "xpsim/Canvas.h"
#include "xpsim/Windows.h"

namespace xpsim {

// X-Plane's frame of a round-rectangle window: a title bar above its geometry, with the close box
// at the title bar's right end. Other decorations draw nothing outside the geometry.
constexpr int kTitleBarHeight = 26;

Rect windowFrame(const Window& window); // geometry plus title bar
Rect titleBar(const Window& window);    // empty without one
Rect closeBox(const Window& window);    // empty without one
bool contains(const Rect& rect, int x, int y);

// The front-most visible window whose frame holds the point: higher layers first, then front to
// back within a layer. Null when none does.
Window* windowAt(const Windows& windows, int x, int y);

// One frame's drawing: every visible window's draw callback, layer by layer, back to front
// within a layer. With an open canvas each window first gets X-Plane's frame and afterwards
// keeps its picture; without one only the callbacks run (their GL calls do nothing).
void drawWindows(Windows& windows, Canvas* canvas);

} // namespace xpsim
