#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <string>

// The user's settings: one process-wide plain record of values, read from and written to the
// settings files by the configuration layer. Written on the main thread only; device threads read
// single fields, so every scalar field is atomic.

// Where a virtual keypad window stood and how it looked; the window itself is the devices' own.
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
// Every value back to its default.
void ResetSettings();

// logMessage only while DEBUG_LOGGING is on.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
