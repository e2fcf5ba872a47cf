/*
 * Draws plugin windows with OpenGL and works out their screen geometry. Windows are ordered by
 * layer, with drawing front-to-back over the stable sort and hit tests walking the same order in
 * reverse so the topmost window wins. A round-rectangle decoration adds a title bar above the
 * window's geometry, with a title and a close box. When a canvas is open, drawOne draws the frame,
 * lets Windows draw the content, and captures the framed area into window->image.
 */
#include "xpsim/WindowDrawing.h"

#include "GlutBitmapText.h"

#include <GL/gl.h>

#include <algorithm>
#include <map>
#include <memory>

namespace xpsim {
namespace {

constexpr int kCloseBoxSize = 16;
constexpr int kCloseBoxMargin = 5;
constexpr int kTitleIndent = 8;

bool hasTitleBar(const Window& window) {
    return window.params.decorateAsFloatingWindow == xplm_WindowDecorationRoundRectangle;
}

// Windows of one layer above another's, back to front within each.
std::vector<std::shared_ptr<Window>> drawingOrder(const Windows& windows) {
    auto all = windows.holders();
    // The stable sort keeps the holders' own order within a layer.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a->params.layer < b->params.layer; });
    return all;
}

void fill(const Rect& rect, float red, float green, float blue, float alpha) {
    glColor4f(red, green, blue, alpha);
    glRecti(rect.left, rect.bottom, rect.right, rect.top);
}

void drawTitle(const Window& window, const Rect& bar) {
    glColor4f(0.92f, 0.94f, 0.96f, 1.0f);
    glRasterPos2i(bar.left + kTitleIndent, bar.bottom + (kTitleBarHeight - 7) / 2);
    // Title text stops short of the close box; with room 200 and an advance of 8, 25 characters
    // show.
    const int room = closeBox(window).left - bar.left - 2 * kTitleIndent;
    const int advance = glutBitmapWidth(GLUT_BITMAP_8_BY_13, 'x');
    const int shown = advance > 0 ? std::max(room / advance, 0) : 0;
    for (size_t i = 0; i < window.title.size() && static_cast<int>(i) < shown; ++i) {
        glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(window.title[i]));
    }
}

void drawCloseBox(const Rect& box) {
    glColor4f(0.85f, 0.87f, 0.9f, 1.0f);
    glBegin(GL_LINES);
    glVertex2i(box.left + 4, box.bottom + 4);
    glVertex2i(box.right - 4, box.top - 4);
    glVertex2i(box.left + 4, box.top - 4);
    glVertex2i(box.right - 4, box.bottom + 4);
    glEnd();
}

void drawFrame(const Window& window) {
    if (!hasTitleBar(window)) {
        return;
    }
    fill(window.geometry, 0.11f, 0.12f, 0.14f, 0.94f);
    const Rect bar = titleBar(window);
    fill(bar, 0.24f, 0.27f, 0.31f, 1.0f);
    drawTitle(window, bar);
    drawCloseBox(closeBox(window));
}

void drawOne(Windows& windows, const std::shared_ptr<Window>& window, Canvas* canvas) {
    // Without an open canvas, the window's draw still runs but nothing is captured.
    const bool drawing = canvas != nullptr && canvas->isOpen();
    if (drawing) {
        canvas->resetState();
        drawFrame(*window);
        canvas->resetState();
    }
    windows.draw(*window);
    // A window destroyed during its own draw is not captured.
    if (drawing && canvas->hasPixels() && !window->destroyed) {
        canvas->finish();
        window->image = std::make_shared<const Image>(canvas->capture(windowFrame(*window)));
    }
}

} // namespace

Rect titleBar(const Window& window) {
    if (!hasTitleBar(window)) {
        return Rect{};
    }
    const Rect& g = window.geometry;
    // The bar sits above the geometry, from g.top up to g.top plus kTitleBarHeight.
    return Rect{g.left, g.top + kTitleBarHeight, g.right, g.top};
}

Rect closeBox(const Window& window) {
    if (!hasTitleBar(window)) {
        return Rect{};
    }
    const Rect bar = titleBar(window);
    // The 16-pixel box is centred vertically in the bar and ends 5 pixels from its right edge; for
    // bar.right 500 it spans x 479 to 495.
    const int bottom = bar.bottom + (kTitleBarHeight - kCloseBoxSize) / 2;
    return Rect{bar.right - kCloseBoxMargin - kCloseBoxSize, bottom + kCloseBoxSize,
                bar.right - kCloseBoxMargin, bottom};
}

Rect windowFrame(const Window& window) {
    Rect frame = window.geometry;
    if (hasTitleBar(window)) {
        frame.top += kTitleBarHeight;
    }
    return frame;
}

bool contains(const Rect& rect, int x, int y) {
    // Left and top edges are inside; right and bottom edges are outside.
    return x >= rect.left && x < rect.right && y > rect.bottom && y <= rect.top;
}

Window* windowAt(const Windows& windows, int x, int y) {
    const auto order = drawingOrder(windows);
    // The walk goes from last drawn to first, so the frontmost visible window under the point is
    // returned.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window& window = **it;
        if (window.visible && !window.destroyed && contains(windowFrame(window), x, y)) {
            return &window;
        }
    }
    return nullptr;
}

void drawWindows(Windows& windows, Canvas* canvas) {
    for (const auto& window : drawingOrder(windows)) {
        if (window->visible && !window->destroyed) {
            drawOne(windows, window, canvas);
        }
    }
}

} // namespace xpsim
