#pragma once
#include "plugin/ui/QntImWindow.h"

#include <cstdint>

// A window that another object opened and deletes when done with it (an editor's file dialog),
// held by the number the live-window list knows it by, not by its address. Whoever deletes the
// window first (its holder, or the plugin's stop deleting every window left, in any order), the
// other finds it gone: no window is deleted twice. Main thread.
template <typename Window> class OwnedWindow {
  public:
    OwnedWindow() = default;
    ~OwnedWindow() { destroy(); }
    OwnedWindow(const OwnedWindow&) = delete;
    OwnedWindow& operator=(const OwnedWindow&) = delete;

    // Holds WINDOW from here on; the one held before is deleted.
    void reset(Window* window) {
        destroy();
        serial = window != nullptr ? window->Serial() : 0;
    }
    // The window, or null when none is held or it is deleted.
    Window* get() const { return static_cast<Window*>(ImgWindow::LiveWindow(serial)); }
    // Deletes the window when it is still there; the caller's ImGui context stays current.
    void destroy() {
        Window* window = get();
        serial = 0;
        deleteWindow(window);
    }

  private:
    std::uint64_t serial = 0;
};
