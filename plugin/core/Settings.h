#pragma once
#include "plugin/devices/XKeysDevice.h"

#include <array>
#include <atomic>
#include <string>

// The user's settings: one process-wide record, stored in the current configuration's ".ini"
// file and in the global "Tovenal.ini". Written on the main thread only; device threads read
// single fields, so every scalar field is atomic.

class VirtualDeviceWidget;

struct VirtualDeviceSettings {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int unit = 0;
    int fontIndex = 0;
    int fontIntensity = 0;
    int ledIntensity = 0;
    bool saved = false;
    int deviceType = 0;
    bool disableHoverColorChange = false;
    bool alwaysOnTop = false;
    bool maximized = false;
    int rows = 0;
    int columns = 0;
    bool dontShowUndefinedKeys = false;
    bool useRightClickForDrag = false;
    VirtualDeviceWidget* window = nullptr;
    XKeysDevice device;
};

constexpr int kVirtualDeviceCount = 8;
constexpr size_t kSpdsaySwitchesLength = 199;

struct PluginSettings {
    std::array<int, 3> textColor{255, 255, 255};
    std::array<int, 3> backgroundColor{0, 0, 0};
    std::atomic<int> blinkFrequency{75};
    std::atomic<int> ledBrightness{255};
    std::atomic<bool> showBackground{false};
    std::atomic<bool> enableNumericSpeech{true};
    std::atomic<bool> enableCommandSpeech{true};
    std::atomic<int> windowLeft{50};
    std::atomic<int> windowTop{150};
    std::atomic<int> windowOutLeft{50};
    std::atomic<int> windowOutTop{250};
    std::atomic<bool> windowPoppedOut{false};
    std::atomic<bool> useHardwareUnitId{false};
    std::atomic<bool> showNumericBuffer{true};
    std::atomic<int> loadDelay{0};
    std::atomic<bool> disableXTouch{false};
    std::atomic<bool> keepMackieMode{false};
    std::atomic<bool> autoSave{true};
    std::atomic<bool> debugLogging{false};
    std::atomic<bool> disableStreamDeck{false};
    std::atomic<int> sdDefListSortBy{0};
    std::atomic<bool> activity{true};
    std::atomic<bool> immediateDelete{false};
    std::string spdsaySwitches;
    std::atomic<int> longPressDelay{250};
    std::array<VirtualDeviceSettings, kVirtualDeviceCount> virtualDevices;
};

PluginSettings& GlobalSettings();
void ResetSettings();
void clearVirtualDeviceKeyStates();

// Defaults, then the per-configuration file (the given path, else the current configuration's)
// and the global file; a missing per-configuration file is created with the defaults.
void ReadSettings(const std::string& path);
// Both files; an empty path means the per-configuration path last read or written.
void WriteSettings(const std::string& path);

// The two readers on a file's text, over the values already in the record.
void readConfigurationSettingsText(const std::string& text);
void readGlobalSettingsText(const std::string& text);

// The per-configuration settings path last read or written.
std::string getLastSettingsPath();
// The file name's extension replaced by ".ini"; empty when the file name has no extension.
std::string settingsPathFor(const std::string& configurationPath);
std::string globalSettingsPath();

// logMessage only while DEBUG_LOGGING is on.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
