/*
 * Keeps the simulator's window records. It creates them from plugin parameters, turns plugin
 * handles back into records, tracks keyboard focus and stacking order, and passes mouse, wheel,
 * cursor, key and draw events to each window's callbacks. windows_ holds shared_ptrs in
 * back-to-front order, so the last entry is frontmost. handles_ holds the raw pointers handed to
 * plugins and is what validates them; create, destroy and clear keep the two containers in step.
 * Each dispatch first takes a shared_ptr copy through holder and runs the callback under
 * CurrentPlugin::Scope for the window's owner, so a window destroyed inside its own callback stays
 * alive until the call returns.
 */
#include "xpsim/Windows.h"

#include "xpsim/CurrentPlugin.h"

#include <algorithm>
#include <cstring>

namespace xpsim {

Window* Windows::create(const XPLMCreateWindow_t& params, XPLMPluginID owner) {
    auto window = std::make_shared<Window>();
    // These defaults survive only when the caller's structSize ends before these fields, because
    // the memcpy below overwrites whatever prefix it copies.
    window->params.decorateAsFloatingWindow = xplm_WindowDecorationRoundRectangle;
    window->params.layer = xplm_WindowLayerFloatingWindows;
    // Older plugins pass a shorter structure; what it lacks keeps the defaults.
    const size_t size =
        std::min(sizeof(XPLMCreateWindow_t), static_cast<size_t>(std::max(params.structSize, 0)));
    // A negative structSize clamps to 0 and copies nothing; an oversized one clamps to
    // sizeof(XPLMCreateWindow_t).
    std::memcpy(&window->params, &params, size);
    // The stored copy reports the full size because any fields the caller lacked now hold
    // defaults.
    window->params.structSize = static_cast<int>(sizeof(XPLMCreateWindow_t));
    window->owner = owner;
    window->geometry = Rect{params.left, params.top, params.right, params.bottom};
    window->osGeometry = window->geometry;
    // Top lies above bottom. For left 100, right 400, top 500, bottom 200 this gives a VR size of
    // 300 by 300.
    window->vrWidth = params.right - params.left;
    window->vrHeight = params.top - params.bottom;
    window->visible = params.visible != 0;
    window->refcon = params.refcon;
    // The raw pointer is the handle plugins receive, and fromHandle accepts only pointers in this
    // set.
    handles_.insert(window.get());
    windows_.push_back(window);
    return windows_.back().get();
}

// Returns null for null, foreign or destroyed handles. The cast is sound because handles_ only
// ever holds Window pointers inserted by create.
Window* Windows::fromHandle(const void* handle) const {
    if (handle == nullptr || handles_.count(handle) == 0) {
        return nullptr;
    }
    return static_cast<Window*>(const_cast<void*>(handle));
}

// Linear search that returns a shared copy so the caller can keep the window alive. Returns null
// once the window has been removed from windows_.
std::shared_ptr<Window> Windows::holder(const Window& window) const {
    for (const auto& w : windows_) {
        if (w.get() == &window) {
            return w;
        }
    }
    return nullptr;
}

void Windows::destroy(Window& window) {
    // Clears focus first so keyboardFocus never points at a record that may be freed below.
    if (focus_ == &window) {
        focus_ = nullptr;
    }
    // The flag is visible to any holder copy still alive, for example during a callback. Erasing
    // from windows_ may release the last reference.
    window.destroyed = true;
    handles_.erase(&window);
    windows_.erase(
        std::remove_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; }),
        windows_.end());
}

void Windows::setPositioningMode(Window& window, XPLMWindowPositioningMode mode, int monitor) {
    // Only the switch into pop-out seeds osGeometry from geometry; setting pop-out again keeps the
    // existing OS rect.
    if (mode == xplm_WindowPopOut && window.positioningMode != xplm_WindowPopOut) {
        window.osGeometry = window.geometry;
    }
    window.positioningMode = mode;
    window.monitor = monitor;
}

// In pop-out mode the two rects are kept equal; in other modes they are independent.
void Windows::setGeometry(Window& window, const Rect& rect) {
    window.geometry = rect;
    if (window.positioningMode == xplm_WindowPopOut) {
        window.osGeometry = rect;
    }
}

void Windows::setOsGeometry(Window& window, const Rect& rect) {
    window.osGeometry = rect;
    if (window.positioningMode == xplm_WindowPopOut) {
        window.geometry = rect;
    }
}

std::vector<Window*> Windows::backToFront() const {
    std::vector<Window*> result;
    for (const auto& w : windows_) {
        result.push_back(w.get());
    }
    return result;
}

void Windows::bringToFront(Window& window) {
    auto keep = holder(window);
    if (!keep) {
        return;
    }
    // The keep copy holds the window alive between the erase and the push_back; unknown windows
    // are ignored.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), keep), windows_.end());
    windows_.push_back(keep);
}

// Scans from front to back and lets the first visible window in the same layer decide. With
// visible A behind visible B in one layer, A gives false. A hidden window always gives false.
bool Windows::isInFront(const Window& window) const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        const Window& w = **it;
        if (w.visible && w.params.layer == window.params.layer) {
            return &w == &window;
        }
    }
    return false;
}

void Windows::takeKeyboardFocus(Window* window) {
    Window* losing = focus_;
    // Focus changes before the loser is told, so its callback already sees the new focus. Passing
    // null clears focus, and refocusing the same window sends no notification.
    focus_ = window;
    if (losing == nullptr || losing == window) {
        return;
    }
    auto keep = holder(*losing);
    if (keep && keep->params.handleKeyFunc != nullptr) {
        CurrentPlugin::Scope scope(keep->owner);
        // Key 0 with a final argument of 1 signals that the window is losing focus.
        keep->params.handleKeyFunc(keep.get(), 0, 0, 0, keep->refcon, 1);
    }
}

int Windows::click(Window& window, int x, int y, XPLMMouseStatus status, bool right) {
    auto keep = holder(window);
    // right selects the right-click handler. The result is 0 when there is no handler or the
    // window is unknown; otherwise it is the callback's own return value.
    const auto callback = right ? window.params.handleRightClickFunc : window.params.handleMouseClickFunc;
    if (!keep || callback == nullptr) {
        return 0;
    }
    CurrentPlugin::Scope scope(window.owner);
    return callback(keep.get(), x, y, status, keep->refcon);
}

int Windows::wheel(Window& window, int x, int y, int wheelAxis, int clicks) {
    auto keep = holder(window);
    if (!keep || window.params.handleMouseWheelFunc == nullptr) {
        return 0;
    }
    CurrentPlugin::Scope scope(window.owner);
    return window.params.handleMouseWheelFunc(keep.get(), x, y, wheelAxis, clicks, keep->refcon);
}

XPLMCursorStatus Windows::cursor(Window& window, int x, int y) {
    auto keep = holder(window);
    if (!keep || window.params.handleCursorFunc == nullptr) {
        // With no handler the cursor stays default.
        return xplm_CursorDefault;
    }
    CurrentPlugin::Scope scope(window.owner);
    return window.params.handleCursorFunc(keep.get(), x, y, keep->refcon);
}

void Windows::key(Window& window, char key, XPLMKeyFlags flags, char virtualKey) {
    auto keep = holder(window);
    if (!keep || window.params.handleKeyFunc == nullptr) {
        return;
    }
    CurrentPlugin::Scope scope(window.owner);
    // The final argument of 0 marks a real keystroke rather than a focus loss.
    window.params.handleKeyFunc(keep.get(), key, flags, virtualKey, keep->refcon, 0);
}

void Windows::draw(Window& window) {
    auto keep = holder(window);
    if (!keep || window.params.drawWindowFunc == nullptr) {
        return;
    }
    CurrentPlugin::Scope scope(window.owner);
    window.params.drawWindowFunc(keep.get(), keep->refcon);
}

void Windows::removeAllOf(XPLMPluginID plugin) {
    // Pointers are collected first because destroy erases from windows_, which would invalidate a
    // loop over it.
    std::vector<Window*> owned;
    for (const auto& w : windows_) {
        if (w->owner == plugin) {
            owned.push_back(w.get());
        }
    }
    for (Window* w : owned) {
        destroy(*w);
    }
}

std::vector<std::string> Windows::titlesOf(XPLMPluginID plugin) const {
    std::vector<std::string> titles;
    for (const auto& w : windows_) {
        // Records already flagged destroyed but still held elsewhere are skipped.
        if (w->owner == plugin && !w->destroyed) {
            titles.push_back(w->title);
        }
    }
    return titles;
}

void Windows::clear() {
    // Drops every record without calling callbacks or setting destroyed.
    windows_.clear();
    handles_.clear();
    focus_ = nullptr;
}

} // namespace xpsim
