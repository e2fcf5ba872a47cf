// A tiny plugin of the xpsim tests, built as TestPlugin.xpl and loaded with dlopen: it counts
// frames in a dataref of its own and, when its command fires, invokes X-Plane's commands.
#include "XPLMDataAccess.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <cstdio>
#include <cstring>

namespace {

int counter = 0;
XPLMDataRef counterRef = nullptr;
XPLMCommandRef fireCommand = nullptr;

void log(const char* text) {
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
    return -1.0f;
}

int onFire(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    if (phase == xplm_CommandBegin) {
        XPLMCommandOnce(XPLMFindCommand("sim/lights/beacon_lights_toggle"));
        XPLMCommandBegin(XPLMFindCommand("sim/engines/throttle_up"));
    } else if (phase == xplm_CommandEnd) {
        XPLMCommandEnd(XPLMFindCommand("sim/engines/throttle_up"));
    }
    return 0;
}

} // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    std::strcpy(outName, "TestPlugin");
    std::strcpy(outSignature, "xpsim.test.module");
    std::strcpy(outDescription, "Counts frames and fires commands");
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    counter = 0;
    counterRef = XPLMRegisterDataAccessor("xpsimtest/counter", xplmType_Int, 1, readCounter, writeCounter,
                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
    XPLMRegisterFlightLoopCallback(countFrames, -1.0f, nullptr);
    fireCommand = XPLMCreateCommand("xpsimtest/fire", "Fires X-Plane commands");
    log("started");
    char path[512] = {};
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, path, nullptr, nullptr);
    char line[600];
    std::snprintf(line, sizeof line, "at %s", path);
    log(line);
    return 1;
}

PLUGIN_API int XPluginEnable(void) {
    XPLMRegisterCommandHandler(fireCommand, onFire, 1, nullptr);
    return 1;
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int inMessage, void* inParam) {
    char line[100];
    std::snprintf(line, sizeof line, "message %d param %ld", inMessage, reinterpret_cast<long>(inParam));
    log(line);
}

PLUGIN_API void XPluginDisable(void) {
    XPLMUnregisterCommandHandler(fireCommand, onFire, 1, nullptr);
    log("disabled");
}

PLUGIN_API void XPluginStop(void) {
    XPLMUnregisterFlightLoopCallback(countFrames, nullptr);
    XPLMUnregisterDataAccessor(counterRef);
    log("stopped");
}
