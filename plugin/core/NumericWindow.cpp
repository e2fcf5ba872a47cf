/*
 * Keeps one floating X-Plane window and the text it shows in a single function-local state record,
 * shared by the public setters, the draw and click callbacks and the placement functions. The
 * numeric entry pushes the typed text and the out-of-limits flag in through the display hooks that
 * window creation installs; showOrHide then decides visibility, and each draw picks that frame's
 * text from the flag's clock and the stored text. Clicks drag the window within the screen or, on
 * release in the top-right corner, toggle it between a free in-sim window and a popped-out OS
 * window, keeping the in-sim geometry to return to. Nothing is shown until
 * applyNumericWindowPlacement has created the window; saveNumericWindowPlacement writes its
 * position back and destroyNumericWindow tears it down.
 */
#include "plugin/core/NumericWindow.h"

#include "common/Clock.h"
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/ui/ScreenPlacement.h"

#include "GlutBitmapText.h"
#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "XPLMUtilities.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

// 1999 characters plus the terminator; the same size backs the scratch word in
// readPixelMultiplier, which is why its sscanf width is 1999.
constexpr size_t kTextSize = 2000;
constexpr int kHeight = 30;
// Width at a pixel multiplier of 1; createNumericWindow divides it by the multiplier.
constexpr int kBaseWidth = 240;
constexpr int kWidestWindow = 100000;
constexpr int kMenuBarHeight = 30;
// Side of the square in the top-right corner where a mouse release toggles pop-out.
constexpr int kPopOutCorner = 12;
constexpr int64_t kOutOfLimitsMilliseconds = 3000;
constexpr const char* kOutOfLimitsText = "Out of Limits";

struct Geometry {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// saved is the in-sim geometry restored when a pop-out ends; anchorX/anchorY are the last mouse
// position for drag deltas; outOfLimitsStart is the clock reading when the flag was last set;
// drawn is the text of the last draw.
struct NumericWindowState {
    XPLMWindowID window = nullptr;
    char text[kTextSize] = {};
    float scale = 1.0f;
    int width = kBaseWidth;
    bool poppedOut = false;
    Geometry saved;
    bool outOfLimits = false;
    int64_t outOfLimitsStart = 0;
    int anchorX = 0;
    int anchorY = 0;
    std::string drawn;
};

NumericWindowState& numericWindowState() {
    static NumericWindowState s;
    return s;
}

Geometry geometryOf(XPLMWindowID window) {
    Geometry g;
    XPLMGetWindowGeometry(window, &g.left, &g.top, &g.right, &g.bottom);
    return g;
}

void setGeometry(XPLMWindowID window, const Geometry& g) {
    XPLMSetWindowGeometry(window, g.left, g.top, g.right, g.bottom);
}

// Hands the window's rectangle, the global screen bounds and the menu-bar height to placedOnScreen
// and applies whatever rectangle it returns.
void moveBackOnScreen(XPLMWindowID window) {
    const Geometry g = geometryOf(window);
    ScreenRect screen;
    XPLMGetScreenBoundsGlobal(&screen.left, &screen.top, &screen.right, &screen.bottom);
    const ScreenRect placed =
        placedOnScreen(ScreenRect{g.left, g.top, g.right, g.bottom}, screen, kMenuBarHeight);
    setGeometry(window, Geometry{placed.left, placed.top, placed.right, placed.bottom});
}

// Sets the OS-window rectangle at left/top, twice the in-sim width wide and kHeight tall, and
// records poppedOut before making it visible.
void popOutTo(XPLMWindowID window, int left, int top) {
    NumericWindowState& s = numericWindowState();
    XPLMSetWindowPositioningMode(window, xplm_WindowPopOut, -1);
    XPLMSetWindowGeometryOS(window, left, top, left + 2 * s.width, top - kHeight);
    s.poppedOut = true;
    XPLMSetWindowIsVisible(window, 1);
}

// X-Plane's VR flag, found on each use: the text changes seldom enough for the lookup not to matter.
bool vrIsOn() {
    XPLMDataRef vr = XPLMFindDataRef("sim/graphics/VR/enabled");
    return vr != nullptr && XPLMGetDatai(vr) != 0;
}

// Maps a 0..255 colour byte to GL's 0..1 range, e.g. 128 becomes about 0.502.
float componentOf(int value) {
    return static_cast<float>(value) / 255.0f;
}

bool mouseInside(const Geometry& g, int x, int y) {
    return g.left <= x && x <= g.right && g.bottom <= y && y <= g.top;
}

void drawBackground(const Geometry& g) {
    const auto& background = GlobalSettings().backgroundColor;
    glColor4f(componentOf(background[0]), componentOf(background[1]), componentOf(background[2]), 0.5f);
    glRecti(g.left, g.top, g.right, g.bottom);
}

void drawSquare(int left, int top, int right, int bottom) {
    glBegin(GL_LINE_LOOP);
    glVertex2i(left, top);
    glVertex2i(right, top);
    glVertex2i(right, bottom);
    glVertex2i(left, bottom);
    glEnd();
}

// The note runs on the clock, not on the frames that draw it: a window not drawn meanwhile (the
// numeric display off, VR) never finds it set long after.
bool outOfLimitsNoteRunning() {
    const NumericWindowState& s = numericWindowState();
    return s.outOfLimits && getElapsedMilliSeconds() - s.outOfLimitsStart < kOutOfLimitsMilliseconds;
}

// Shown while there is a text or the note runs, hidden otherwise; with the numeric display off
// nothing is on the screen but a window the pilot popped out.
void showOrHide() {
    // Invisible, not popped out according to X-Plane, yet poppedOut in our state means the pilot
    // closed the OS window; the saved in-sim geometry and state are restored before it is shown
    // inside the sim again.
    NumericWindowState& s = numericWindowState();
    if (!GlobalSettings().showNumericBuffer) {
        if (!s.poppedOut) {
            XPLMSetWindowIsVisible(s.window, 0);
        }
        return;
    }
    if (s.text[0] != '\0') {
        const bool userClosedPopOut =
            XPLMGetWindowIsVisible(s.window) == 0 && XPLMWindowIsPoppedOut(s.window) == 0 && s.poppedOut;
        if (userClosedPopOut) {
            setGeometry(s.window, s.saved);
            s.poppedOut = false;
        }
        XPLMSetWindowIsVisible(s.window, 1);
        moveBackOnScreen(s.window);
    } else if (!s.poppedOut && !outOfLimitsNoteRunning()) {
        XPLMSetWindowIsVisible(s.window, 0);
    }
}

// The text of this frame: "Out of Limits" for three seconds after a rejected value, then again
// what is typed (a number the refusal left stays in view).
const char* textOfThisFrame() {
    // Once the note expires, the flag is cleared and showOrHide runs so an empty-text window
    // hides; e.g. set at 10000 ms, a frame at 12999 ms shows the note and one at 13000 ms shows
    // the text.
    NumericWindowState& s = numericWindowState();
    if (!s.outOfLimits) {
        return s.text;
    }
    if (!outOfLimitsNoteRunning()) {
        s.outOfLimits = false;
        showOrHide();
        return s.text;
    }
    return kOutOfLimitsText;
}

void drawNumericWindow() {
    NumericWindowState& s = numericWindowState();
    const PluginSettings& settings = GlobalSettings();
    if (!settings.showNumericBuffer) {
        showOrHide(); // the display turned off while the window was shown
        return;
    }
    // The fifth argument enables alpha blending, so the half-transparent background blends over
    // the scene only in-sim; popped out it is drawn without blending.
    XPLMSetGraphicsState(0, 0, 0, 0, s.poppedOut ? 0 : 1, 0, 0);
    const Geometry g = geometryOf(s.window);
    int mouseX = 0;
    int mouseY = 0;
    XPLMGetMouseLocationGlobal(&mouseX, &mouseY);
    // The background is drawn when the setting asks for it or the window is popped out; hovering
    // draws it anyway, along with the pop-out icon.
    const bool background = settings.showBackground || s.poppedOut;
    if (background) {
        drawBackground(g);
    }
    const auto& color = settings.textColor;
    if (mouseInside(g, mouseX, mouseY)) {
        if (!background) {
            drawBackground(g);
        }
        XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
        glLineWidth(1.0f);
        glColor4f(componentOf(color[0]), componentOf(color[1]), componentOf(color[2]), 1.0f);
        // Two overlapping 8-pixel outlines mark the corner where a release toggles pop-out.
        drawSquare(g.right - 9, g.top - 1, g.right - 1, g.top - 9);
        drawSquare(g.right - 13, g.top - 5, g.right - 5, g.top - 13);
    }
    XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
    glColor4f(componentOf(color[0]), componentOf(color[1]), componentOf(color[2]), 1.0f);
    // The baseline sits 6 × multiplier pixels above the bottom, because scale is 1/multiplier: a
    // multiplier of 2 gives 12 pixels.
    glRasterPos2i(g.left + 5, static_cast<int>(static_cast<float>(g.bottom) + 6.0f / s.scale));
    const char* text = textOfThisFrame();
    // Records exactly what this frame showed, note or text, for numericWindowDrawnText.
    s.drawn = text;
    for (const char* c = text; *c != '\0'; ++c) {
        glutBitmapCharacter(GLUT_BITMAP_TIMES_ROMAN_24, static_cast<unsigned char>(*c));
    }
}

// Toggles modes. Going back in-sim restores the saved geometry and hides the window if nothing is
// typed. Popping out saves the in-sim geometry and centres the window from the bounds' extents: on
// a 1920×1080 screen with width 240 it gets left 960, bottom 540, top 570, right 1440.
void togglePopOut(XPLMWindowID window) {
    NumericWindowState& s = numericWindowState();
    if (s.poppedOut) {
        XPLMSetWindowPositioningMode(window, xplm_WindowPositionFree, -1);
        setGeometry(window, s.saved);
        if (s.text[0] == '\0') {
            XPLMSetWindowIsVisible(window, 0);
        }
        s.poppedOut = false;
        return;
    }
    s.saved = geometryOf(window);
    int screenLeft = 0;
    int screenTop = 0;
    int screenRight = 0;
    int screenBottom = 0;
    XPLMGetScreenBoundsGlobal(&screenLeft, &screenTop, &screenRight, &screenBottom);
    Geometry centre;
    centre.left = (screenRight - screenLeft) / 2;
    centre.bottom = (screenTop - screenBottom) / 2;
    centre.top = centre.bottom + kHeight;
    centre.right = centre.left + 2 * s.width;
    setGeometry(window, centre);
    XPLMSetWindowPositioningMode(window, xplm_WindowPopOut, -1);
    s.poppedOut = true;
}

// A press sets the anchor. Each drag moves the window by the delta since the previous event, keeps
// it on screen and re-anchors. A release toggles pop-out when it lands in the corner: with right
// 500 and top 400, that means x ≥ 488 and y ≥ 388. It returns 1, so every click is consumed.
int handleClick(XPLMWindowID window, XPLMMouseStatus status) {
    NumericWindowState& s = numericWindowState();
    int mouseX = 0;
    int mouseY = 0;
    XPLMGetMouseLocationGlobal(&mouseX, &mouseY);
    if (status == xplm_MouseDown) {
        s.anchorX = mouseX;
        s.anchorY = mouseY;
    } else if (status == xplm_MouseDrag) {
        Geometry g = geometryOf(window);
        const int dx = mouseX - s.anchorX;
        const int dy = mouseY - s.anchorY;
        setGeometry(window, Geometry{g.left + dx, g.top + dy, g.right + dx, g.bottom + dy});
        moveBackOnScreen(window);
        s.anchorX = mouseX;
        s.anchorY = mouseY;
    } else if (status == xplm_MouseUp) {
        s.anchorX = mouseX;
        s.anchorY = mouseY;
        const Geometry g = geometryOf(window);
        if (mouseX >= g.right - kPopOutCorner && mouseY >= g.top - kPopOutCorner) {
            togglePopOut(window);
        }
    }
    return 1;
}

void drawCallback(XPLMWindowID, void*) {
    guardVoidCallback("numeric window draw", drawNumericWindow);
}

int clickCallback(XPLMWindowID window, int, int, XPLMMouseStatus status, void*) {
    // If handleClick throws, the guard returns 1, so the click stays consumed.
    return guardCallback(
        "numeric window click", [&] { return handleClick(window, status); }, 1);
}

// Keys are ignored; the wheel and right-click handlers return 0, so those events are not consumed.
void keyCallback(XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {}

XPLMCursorStatus cursorCallback(XPLMWindowID, int, int, void*) {
    return xplm_CursorDefault;
}

int wheelCallback(XPLMWindowID, int, int, int, int, void*) {
    return 0;
}

int rightClickCallback(XPLMWindowID, int, int, XPLMMouseStatus, void*) {
    return 0;
}

void createNumericWindow() {
    NumericWindowState& s = numericWindowState();
    const PluginSettings& settings = GlobalSettings();
    // A multiplier of 1.5 gives a scale of about 0.667 and a width of 160.
    s.scale = 1.0f / readPixelMultiplier();
    s.width = std::clamp(static_cast<int>(std::min(static_cast<float>(kBaseWidth) * s.scale,
                                                   static_cast<float>(kWidestWindow))),
                         1, kWidestWindow);
    XPLMCreateWindow_t params{};
    params.structSize = sizeof params;
    params.left = settings.windowLeft;
    params.top = settings.windowTop;
    params.right = settings.windowLeft + s.width;
    params.bottom = settings.windowTop - kHeight;
    params.visible = 1;
    params.drawWindowFunc = drawCallback;
    params.handleMouseClickFunc = clickCallback;
    params.handleKeyFunc = keyCallback;
    params.handleCursorFunc = cursorCallback;
    params.handleMouseWheelFunc = wheelCallback;
    params.refcon = nullptr;
    params.decorateAsFloatingWindow = xplm_WindowDecorationSelfDecorated;
    params.layer = xplm_WindowLayerFloatingWindows;
    params.handleRightClickFunc = rightClickCallback;
    s.window = XPLMCreateWindowEx(&params);
    // The window is created visible and then hidden at once; saved starts as its initial in-sim
    // geometry.
    XPLMSetWindowPositioningMode(s.window, xplm_WindowPositionFree, -1);
    s.poppedOut = false;
    XPLMSetWindowIsVisible(s.window, 0);
    s.saved = geometryOf(s.window);
    if (settings.windowPoppedOut) {
        popOutTo(s.window, settings.windowOutLeft, settings.windowOutTop);
    }
    // From now on the typed number and the out-of-limits note come here.
    setNumericEntryDisplay({setNumericWindowText, setNumericOutOfLimits});
}

} // namespace

const char* getNumericWindowText() {
    return numericWindowState().text;
}

void setNumericWindowText(const char* text) {
    NumericWindowState& s = numericWindowState();
    // Longer text is cut at 1999 characters; null is stored as empty.
    strlcpy(s.text, text != nullptr ? text : "", sizeof s.text);
    // Before creation or in VR the text is only stored; visibility is left alone.
    if (s.window == nullptr || vrIsOn()) {
        return;
    }
    showOrHide();
}

void setNumericOutOfLimits(bool outOfLimits) {
    NumericWindowState& s = numericWindowState();
    s.outOfLimits = outOfLimits;
    // The start time is stamped on every call, even when the flag is cleared.
    s.outOfLimitsStart = getElapsedMilliSeconds();
}

// On the first call this only creates the window. Later calls either pop it out, or move the OS
// window to the saved position, or put it back in-sim, hidden, at the settings' position, which
// also becomes the restore target.
void applyNumericWindowPlacement() {
    NumericWindowState& s = numericWindowState();
    if (s.window == nullptr) {
        createNumericWindow();
        return;
    }
    const PluginSettings& settings = GlobalSettings();
    if (settings.windowPoppedOut) {
        if (!s.poppedOut) {
            popOutTo(s.window, settings.windowOutLeft, settings.windowOutTop);
        } else {
            XPLMSetWindowGeometryOS(s.window, settings.windowOutLeft, settings.windowOutTop,
                                    settings.windowOutLeft + 2 * s.width, settings.windowOutTop - kHeight);
        }
        return;
    }
    if (!s.poppedOut) {
        XPLMSetWindowPositioningMode(s.window, xplm_WindowPositionFree, -1);
    }
    s.poppedOut = false;
    XPLMSetWindowIsVisible(s.window, 0);
    const Geometry g{settings.windowLeft, settings.windowTop, settings.windowLeft + 2 * s.width,
                     settings.windowTop - kHeight};
    setGeometry(s.window, g);
    s.saved = g;
}

// Only left and top are stored, as OS coordinates when popped out and in-sim coordinates
// otherwise; the size is always rebuilt from the width.
void saveNumericWindowPlacement() {
    NumericWindowState& s = numericWindowState();
    if (s.window == nullptr) {
        return;
    }
    PluginSettings& settings = GlobalSettings();
    Geometry g;
    if (s.poppedOut) {
        settings.windowPoppedOut = true;
        XPLMGetWindowGeometryOS(s.window, &g.left, &g.top, &g.right, &g.bottom);
        settings.windowOutLeft = g.left;
        settings.windowOutTop = g.top;
    } else {
        settings.windowPoppedOut = false;
        g = geometryOf(s.window);
        settings.windowLeft = g.left;
        settings.windowTop = g.top;
    }
}

void destroyNumericWindow() {
    NumericWindowState& s = numericWindowState();
    if (s.window != nullptr) {
        // The hooks are removed before the window goes, so the numeric entry no longer reaches
        // these callbacks; the text is kept.
        setNumericEntryDisplay({});
        XPLMDestroyWindow(s.window);
    }
    s.window = nullptr;
    s.poppedOut = false;
    s.outOfLimits = false;
    s.drawn.clear();
}

// Turns the prefs path into its folder and reads Miscellaneous.prf. Only the first line containing
// pixel_multiplier counts: its first word is skipped and a leading decimal is parsed after it,
// e.g. "<key> 1.5" yields 1.5. A missing or unusable number there gives 1.0 without searching
// further.
float readPixelMultiplier() {
    char prefs[2048] = {};
    XPLMGetPrefsPath(prefs);
    XPLMExtractFileAndPath(prefs);
    const std::string path = std::string(prefs) + "/Miscellaneous.prf";
    std::string text;
    if (!readTextFile(path, text)) {
        return 1.0f;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Drops a trailing CR from CRLF files; with none, find returns npos, min picks the size,
        // and nothing is erased.
        line.erase(std::min(line.find('\r'), line.size()));
        if (std::strstr(line.c_str(), "pixel_multiplier") == nullptr) {
            continue;
        }
        char word[kTextSize];
        int wordEnd = 0;
        if (std::sscanf(line.c_str(), "%1999s%n", word, &wordEnd) != 1) {
            break;
        }
        const char* const number = line.c_str() + wordEnd;
        const char* numberEnd = number;
        const float value = narrowToFloat(leadingDecimal(number, &numberEnd));
        // A multiplier of 0, below 0 or not a number would make the window's width meaningless.
        if (numberEnd != number && std::isfinite(value) && value > 0.0f) {
            return value;
        }
        break;
    }
    return 1.0f;
}

XPLMWindowID numericWindowId() {
    return numericWindowState().window;
}

const std::string& numericWindowDrawnText() {
    return numericWindowState().drawn;
}
