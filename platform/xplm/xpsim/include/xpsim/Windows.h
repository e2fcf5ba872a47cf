#pragma once
#include "XPLMDisplay.h"
#include "xpsim/Image.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace xpsim {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One window; its address is the XPLMWindowID.
struct Window {
    XPLMCreateWindow_t params{}; // callbacks, decoration and layer as created
    XPLMPluginID owner = XPLM_NO_PLUGIN_ID;
    Rect geometry;   // boxels
    Rect osGeometry; // pixels; while popped out the same rectangle as geometry (a pixel is a boxel)
    int vrWidth = 0;
    int vrHeight = 0;
    bool visible = false;
    XPLMWindowPositioningMode positioningMode = xplm_WindowPositionFree;
    int monitor = -1;
    std::string title;
    float gravity[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    int resizingLimits[4] = {0, 0, 0, 0};
    void* refcon = nullptr;
    bool destroyed = false;
    std::shared_ptr<const Image> image; // the window as last drawn on the canvas, frame included
};

// Window records, their stacking order and the keyboard focus. Events from a test reach the
// callbacks on behalf of the window's plugin; a window may destroy itself from its callback.
class Windows {
  public:
    Window* create(const XPLMCreateWindow_t& params, XPLMPluginID owner);
    Window* fromHandle(const void* handle) const;
    void destroy(Window& window);
    void setPositioningMode(Window& window, XPLMWindowPositioningMode mode, int monitor);
    // A popped-out window has one rectangle: setting either geometry moves both.
    void setGeometry(Window& window, const Rect& rect);
    void setOsGeometry(Window& window, const Rect& rect);

    std::vector<Window*> backToFront() const;
    // The records themselves, back to front: a caller that calls into plugins keeps them alive.
    std::vector<std::shared_ptr<Window>> holders() const { return windows_; }
    void bringToFront(Window& window);
    bool isInFront(const Window& window) const; // front-most visible window of its layer

    // Focus moves with the losing window told through its key callback.
    void takeKeyboardFocus(Window* window);
    Window* keyboardFocus() const { return focus_; }

    int click(Window& window, int x, int y, XPLMMouseStatus status, bool right);
    int wheel(Window& window, int x, int y, int wheelAxis, int clicks);
    XPLMCursorStatus cursor(Window& window, int x, int y);
    void key(Window& window, char key, XPLMKeyFlags flags, char virtualKey);
    void draw(Window& window);

    void removeAllOf(XPLMPluginID plugin);
    // The titles of the plugin's windows, back to front.
    std::vector<std::string> titlesOf(XPLMPluginID plugin) const;
    void clear();

  private:
    std::shared_ptr<Window> holder(const Window& window) const;

    std::vector<std::shared_ptr<Window>> windows_; // back to front
    std::unordered_set<const void*> handles_;
    Window* focus_ = nullptr;
};

} // namespace xpsim
