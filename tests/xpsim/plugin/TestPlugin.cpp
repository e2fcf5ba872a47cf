// A tiny plugin of the xpsim tests, built as TestPlugin.xpl and loaded with dlopen: it counts
// frames in a dataref of its own and, when its command fires, invokes X-Plane's commands and
// speaks between them. Its
// window "Test Window" fills itself red (with the GL of the process that loads it) and logs the
// clicks, wheel turns and keys it gets.
#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace {

// The frame count that xpsimtest/counter reads and writes; XPluginStart resets it.
int counter = 0;
XPLMDataRef counterRef = nullptr;
XPLMCommandRef fireCommand = nullptr;
XPLMWindowID window = nullptr;

void log(const char* text) {
    // 700 bytes hold the "TestPlugin: " prefix plus the up-to-599-character path line built in
    // XPluginStart.
    char line[700];
    std::snprintf(line, sizeof line, "TestPlugin: %s\n", text);
    XPLMDebugString(line);
}

int readCounter(void*) {
    return counter;
}
void writeCounter(void*, int value) {
    counter = value;
}

float countFrames(float, float, int, void*) {
    ++counter;
    // A negative return asks to be called again after that many flight loops; -1 means every
    // frame.
    return -1.0f;
}

int onFire(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    // Begin triggers one command, speaks, then holds throttle_up until the end phase releases it.
    // Returning 0 stops further handling of xpsimtest/fire.
    if (phase == xplm_CommandBegin) {
        XPLMCommandOnce(XPLMFindCommand("sim/lights/beacon_lights_toggle"));
        XPLMSpeakString("Beacon toggled");
        XPLMCommandBegin(XPLMFindCommand("sim/engines/throttle_up"));
    } else if (phase == xplm_CommandEnd) {
        XPLMCommandEnd(XPLMFindCommand("sim/engines/throttle_up"));
    }
    return 0;
}

void drawWindow(XPLMWindowID id, void*) {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    XPLMGetWindowGeometry(id, &left, &top, &right, &bottom);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    // Fills the window's whole geometry with red.
    glRecti(left, bottom, right, top);
}

int onClick(XPLMWindowID, int x, int y, XPLMMouseStatus status, void*) {
    char line[100];
    std::snprintf(line, sizeof line, "click %d %d %d", x, y, status);
    log(line);
    return 1;
}

int onWheel(XPLMWindowID, int x, int y, int wheel, int clicks, void*) {
    char line[100];
    std::snprintf(line, sizeof line, "wheel %d %d %d %d", x, y, wheel, clicks);
    log(line);
    return 1;
}

void onKey(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void*, int losingFocus) {
    // Logs only key-down events that are not focus-loss notices.
    if (losingFocus == 0 && (flags & xplm_DownFlag) != 0) {
        char line[100];
        // The cast keeps virtual key codes above 127 from printing as negative.
        std::snprintf(line, sizeof line, "key %d %d %d", key, flags, static_cast<unsigned char>(virtualKey));
        log(line);
    }
}

void createWindow() {
    XPLMCreateWindow_t params{};
    params.structSize = sizeof params;
    params.left = 100;
    params.top = 600;
    params.right = 400;
    params.bottom = 400;
    params.visible = 1;
    params.drawWindowFunc = drawWindow;
    params.handleMouseClickFunc = onClick;
    params.handleKeyFunc = onKey;
    params.handleMouseWheelFunc = onWheel;
    params.decorateAsFloatingWindow = xplm_WindowDecorationRoundRectangle;
    params.layer = xplm_WindowLayerFloatingWindows;
    window = XPLMCreateWindowEx(&params);
    XPLMSetWindowTitle(window, "Test Window");
}

} // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    std::strcpy(outName, "TestPlugin");
    std::strcpy(outSignature, "xpsim.test.module");
    std::strcpy(outDescription, "Counts frames and fires commands");
    // Asks for native paths, so the path that XPLMGetPluginInfo returns below uses the platform's
    // own form.
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    counter = 0;
    counterRef = XPLMRegisterDataAccessor("xpsimtest/counter", xplmType_Int, 1, readCounter, writeCounter,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
    // A -1 interval starts the callback at the next flight loop.
    XPLMRegisterFlightLoopCallback(countFrames, -1.0f, nullptr);
    fireCommand = XPLMCreateCommand("xpsimtest/fire", "Fires X-Plane commands");
    createWindow();
    log("started");
    char path[512] = {};
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, path, nullptr, nullptr);
    char line[600];
    std::snprintf(line, sizeof line, "at %s", path);
    log(line);
    return 1;
}

PLUGIN_API int XPluginEnable(void) {
    // Registered on enable and removed on disable with the same arguments, which must match for
    // the removal to apply.
    XPLMRegisterCommandHandler(fireCommand, onFire, 1, nullptr);
    XPLMTakeKeyboardFocus(window);
    return 1;
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int inMessage, void* inParam) {
    char line[100];
    // The param pointer is printed as a number.
    std::snprintf(line, sizeof line, "message %d param %ld", inMessage, reinterpret_cast<long>(inParam));
    log(line);
}

PLUGIN_API void XPluginDisable(void) {
    XPLMUnregisterCommandHandler(fireCommand, onFire, 1, nullptr);
    log("disabled");
}

PLUGIN_API void XPluginStop(void) {
    // Releases what XPluginStart registered and created.
    XPLMUnregisterFlightLoopCallback(countFrames, nullptr);
    XPLMUnregisterDataAccessor(counterRef);
    XPLMDestroyWindow(window);
    log("stopped");
}
