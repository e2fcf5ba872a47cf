// The SDK's window, screen and focus functions over the simulator's window records.
#include "XPLMDisplay.h"

#include "xpsim/CurrentPlugin.h"
#include "xpsim/Simulator.h"

using xpsim::sim;

namespace {
// Returns null for handles that are not live windows, so every function below ignores them.
xpsim::Window* window(XPLMWindowID id) {
    return sim().windows.fromHandle(id);
}

// Each output pointer may be null and is then skipped.
void readRect(const xpsim::Rect& rect, int* left, int* top, int* right, int* bottom) {
    if (left != nullptr) {
        *left = rect.left;
    }
    if (top != nullptr) {
        *top = rect.top;
    }
    if (right != nullptr) {
        *right = rect.right;
    }
    if (bottom != nullptr) {
        *bottom = rect.bottom;
    }
}
} // namespace

XPLM_API XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* inParams) {
    if (inParams == nullptr) {
        return nullptr;
    }
    // The calling plugin becomes the owner; a null parameter block yields no window.
    return sim().windows.create(*inParams, xpsim::CurrentPlugin::id());
}

XPLM_API void XPLMDestroyWindow(XPLMWindowID inWindowID) {
    if (auto* w = window(inWindowID)) {
        sim().windows.destroy(*w);
    }
}

// Width is right minus left and height is top minus bottom. Bounds of 0, 1080, 1920, 0 give 1920
// by 1080.
XPLM_API void XPLMGetScreenSize(int* outWidth, int* outHeight) {
    const auto& bounds = sim().screen.bounds;
    if (outWidth != nullptr) {
        *outWidth = bounds.right - bounds.left;
    }
    if (outHeight != nullptr) {
        *outHeight = bounds.top - bounds.bottom;
    }
}

XPLM_API void XPLMGetScreenBoundsGlobal(int* outLeft, int* outTop, int* outRight, int* outBottom) {
    readRect(sim().screen.bounds, outLeft, outTop, outRight, outBottom);
}

XPLM_API void XPLMGetAllMonitorBoundsGlobal(XPLMReceiveMonitorBoundsGlobal_f inMonitorBoundsCallback,
                                            void* inRefcon) {
    if (inMonitorBoundsCallback == nullptr) {
        return;
    }
    // The monitor list is copied by value before the callbacks run, so a callback that changes the
    // screen's monitors cannot disturb the loop.
    const auto monitors = sim().screen.monitors;
    for (const auto& m : monitors) {
        inMonitorBoundsCallback(m.index, m.bounds.left, m.bounds.top, m.bounds.right, m.bounds.bottom,
                                inRefcon);
    }
}

XPLM_API void XPLMGetAllMonitorBoundsOS(XPLMReceiveMonitorBoundsOS_f inMonitorBoundsCallback,
                                        void* inRefcon) {
    if (inMonitorBoundsCallback == nullptr) {
        return;
    }
    // Same as above, but reports each monitor's OS bounds.
    const auto monitors = sim().screen.monitors;
    for (const auto& m : monitors) {
        inMonitorBoundsCallback(m.index, m.osBounds.left, m.osBounds.top, m.osBounds.right, m.osBounds.bottom,
                                inRefcon);
    }
}

XPLM_API void XPLMGetMouseLocationGlobal(int* outX, int* outY) {
    if (outX != nullptr) {
        *outX = sim().screen.mouseX;
    }
    if (outY != nullptr) {
        *outY = sim().screen.mouseY;
    }
}

XPLM_API void XPLMGetWindowGeometry(XPLMWindowID inWindowID, int* outLeft, int* outTop, int* outRight,
                                    int* outBottom) {
    const auto* w = window(inWindowID);
    // An unknown window reads back as a default-constructed Rect.
    readRect(w != nullptr ? w->geometry : xpsim::Rect{}, outLeft, outTop, outRight, outBottom);
}

XPLM_API void XPLMSetWindowGeometry(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight,
                                    int inBottom) {
    if (auto* w = window(inWindowID)) {
        // Goes through Windows::setGeometry so a popped-out window also updates its OS rect.
        sim().windows.setGeometry(*w, xpsim::Rect{inLeft, inTop, inRight, inBottom});
    }
}

XPLM_API void XPLMGetWindowGeometryOS(XPLMWindowID inWindowID, int* outLeft, int* outTop, int* outRight,
                                      int* outBottom) {
    const auto* w = window(inWindowID);
    readRect(w != nullptr ? w->osGeometry : xpsim::Rect{}, outLeft, outTop, outRight, outBottom);
}

XPLM_API void XPLMSetWindowGeometryOS(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight,
                                      int inBottom) {
    if (auto* w = window(inWindowID)) {
        // The mirror case: in pop-out mode this also updates the global geometry.
        sim().windows.setOsGeometry(*w, xpsim::Rect{inLeft, inTop, inRight, inBottom});
    }
}

// The VR size starts from the creation rect and changes only through the setter below. An unknown
// window or a null output gives or skips 0 accordingly.
XPLM_API void XPLMGetWindowGeometryVR(XPLMWindowID inWindowID, int* outWidthBoxels, int* outHeightBoxels) {
    const auto* w = window(inWindowID);
    if (outWidthBoxels != nullptr) {
        *outWidthBoxels = w != nullptr ? w->vrWidth : 0;
    }
    if (outHeightBoxels != nullptr) {
        *outHeightBoxels = w != nullptr ? w->vrHeight : 0;
    }
}

XPLM_API void XPLMSetWindowGeometryVR(XPLMWindowID inWindowID, int widthBoxels, int heightBoxels) {
    if (auto* w = window(inWindowID)) {
        // The values are stored without any range check.
        w->vrWidth = widthBoxels;
        w->vrHeight = heightBoxels;
    }
}

XPLM_API int XPLMGetWindowIsVisible(XPLMWindowID inWindowID) {
    const auto* w = window(inWindowID);
    return w != nullptr && w->visible ? 1 : 0;
}

XPLM_API void XPLMSetWindowIsVisible(XPLMWindowID inWindowID, int inIsVisible) {
    if (auto* w = window(inWindowID)) {
        w->visible = inIsVisible != 0;
    }
}

// Both queries read only positioningMode, so a window counts as popped out or in VR as soon as the
// mode is set.
XPLM_API int XPLMWindowIsPoppedOut(XPLMWindowID inWindowID) {
    const auto* w = window(inWindowID);
    return w != nullptr && w->positioningMode == xplm_WindowPopOut ? 1 : 0;
}

XPLM_API int XPLMWindowIsInVR(XPLMWindowID inWindowID) {
    const auto* w = window(inWindowID);
    return w != nullptr && w->positioningMode == xplm_WindowVR ? 1 : 0;
}

XPLM_API void XPLMSetWindowGravity(XPLMWindowID inWindowID, float inLeftGravity, float inTopGravity,
                                   float inRightGravity, float inBottomGravity) {
    if (auto* w = window(inWindowID)) {
        // Stored in left, top, right, bottom order and not applied to geometry here.
        w->gravity[0] = inLeftGravity;
        w->gravity[1] = inTopGravity;
        w->gravity[2] = inRightGravity;
        w->gravity[3] = inBottomGravity;
    }
}

XPLM_API void XPLMSetWindowResizingLimits(XPLMWindowID inWindowID, int inMinWidthBoxels,
                                          int inMinHeightBoxels, int inMaxWidthBoxels,
                                          int inMaxHeightBoxels) {
    if (auto* w = window(inWindowID)) {
        // Stored as minimum width, minimum height, maximum width, maximum height.
        w->resizingLimits[0] = inMinWidthBoxels;
        w->resizingLimits[1] = inMinHeightBoxels;
        w->resizingLimits[2] = inMaxWidthBoxels;
        w->resizingLimits[3] = inMaxHeightBoxels;
    }
}

XPLM_API void XPLMSetWindowPositioningMode(XPLMWindowID inWindowID,
                                           XPLMWindowPositioningMode inPositioningMode, int inMonitorIndex) {
    if (auto* w = window(inWindowID)) {
        sim().windows.setPositioningMode(*w, inPositioningMode, inMonitorIndex);
    }
}

XPLM_API void XPLMSetWindowTitle(XPLMWindowID inWindowID, const char* inWindowTitle) {
    if (auto* w = window(inWindowID)) {
        // A null title is stored as an empty string.
        w->title = inWindowTitle != nullptr ? inWindowTitle : "";
    }
}

XPLM_API void* XPLMGetWindowRefCon(XPLMWindowID inWindowID) {
    const auto* w = window(inWindowID);
    return w != nullptr ? w->refcon : nullptr;
}

XPLM_API void XPLMSetWindowRefCon(XPLMWindowID inWindowID, void* inRefcon) {
    if (auto* w = window(inWindowID)) {
        w->refcon = inRefcon;
    }
}

XPLM_API void XPLMTakeKeyboardFocus(XPLMWindowID inWindow) {
    auto* w = window(inWindow);
    // A null handle clears focus. A non-null handle that is not a live window is ignored and
    // leaves focus unchanged.
    if (inWindow == nullptr || w != nullptr) {
        sim().windows.takeKeyboardFocus(w);
    }
}

XPLM_API int XPLMHasKeyboardFocus(XPLMWindowID inWindow) {
    const auto* focus = sim().windows.keyboardFocus();
    // Compares raw pointers, so passing null returns 1 when no window has focus.
    return focus == static_cast<xpsim::Window*>(inWindow) ? 1 : 0;
}

XPLM_API void XPLMBringWindowToFront(XPLMWindowID inWindow) {
    if (auto* w = window(inWindow)) {
        sim().windows.bringToFront(*w);
    }
}

XPLM_API int XPLMIsWindowInFront(XPLMWindowID inWindow) {
    const auto* w = window(inWindow);
    // Unknown windows are never in front.
    return w != nullptr && sim().windows.isInFront(*w) ? 1 : 0;
}
