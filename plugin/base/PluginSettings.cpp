#include "plugin/base/PluginSettings.h"

#include "plugin/base/Logging.h"

#include <cstdarg>

PluginSettings& GlobalSettings() {
    static PluginSettings settings;
    return settings;
}

void ResetSettings() {
    PluginSettings& s = GlobalSettings();
    s.textColor = {255, 255, 255};
    s.backgroundColor = {0, 0, 0};
    s.blinkFrequency = 75;
    s.ledBrightness = 255;
    s.showBackground = false;
    s.enableNumericSpeech = true;
    s.enableCommandSpeech = true;
    s.windowLeft = 50;
    s.windowTop = 150;
    s.windowOutLeft = 50;
    s.windowOutTop = 250;
    s.windowPoppedOut = false;
    s.useHardwareUnitId = false;
    s.showNumericBuffer = true;
    s.loadDelay = 0;
    s.disableXTouch = false;
    s.keepMackieMode = false;
    s.autoSave = true;
    s.debugLogging = false;
    s.disableStreamDeck = false;
    s.sdDefListSortBy = 0;
    s.activity = true;
    s.immediateDelete = false;
    s.spdsaySwitches.clear();
    s.longPressDelay = 250;
    for (VirtualDeviceSettings& d : s.virtualDevices) {
        d = VirtualDeviceSettings{};
    }
}

void DebugLog(const char* format, ...) {
    if (!GlobalSettings().debugLogging) {
        return;
    }
    va_list args;
    va_start(args, format);
    logMessageV(format, args);
    va_end(args);
}
