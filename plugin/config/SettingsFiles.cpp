#include "plugin/config/SettingsFiles.h"

#include "common/Text.h"
#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

constexpr size_t kPathLength = 1999;
constexpr size_t kLineLength = 1999;
constexpr size_t kKeyTokenLength = 32;
constexpr size_t kVirtualDeviceValues = 17;

std::string& lastSettingsPath() {
    static std::string path;
    return path;
}

std::string cutPath(const std::string& path) {
    return path.substr(0, std::min(path.size(), kPathLength));
}

// A whole token of optional sign and decimal digits, saturated to the int range.
bool parseInteger(const std::string& token, int& value) {
    if (token.empty()) {
        return false;
    }
    size_t digits = (token[0] == '-' || token[0] == '+') ? 1 : 0;
    if (digits == token.size()) {
        return false;
    }
    for (size_t i = digits; i < token.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(token[i]))) {
            return false;
        }
    }
    const long long parsed = std::strtoll(token.c_str(), nullptr, 10);
    value = static_cast<int>(std::clamp<long long>(parsed, INT_MIN, INT_MAX));
    return true;
}

struct SettingsRecord {
    std::string key;
    std::vector<int> values;
};

std::vector<std::string> splitWhitespace(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

// Key tokens followed by up to `maxValues` integers; a record ends at the next non-integer.
std::vector<SettingsRecord> parseRecords(const std::vector<std::string>& tokens, size_t maxValues) {
    std::vector<SettingsRecord> records;
    size_t i = 0;
    while (i < tokens.size()) {
        SettingsRecord record;
        record.key = tokens[i].size() <= kKeyTokenLength ? toUpperString(tokens[i].c_str()) : std::string();
        ++i;
        int value = 0;
        while (i < tokens.size() && record.values.size() < maxValues && parseInteger(tokens[i], value)) {
            record.values.push_back(value);
            ++i;
        }
        records.push_back(std::move(record));
    }
    return records;
}

void readVirtualDevice(const std::vector<int>& v) {
    if (v.size() < kVirtualDeviceValues || v[0] < 0 || v[0] >= kVirtualDeviceCount) {
        return;
    }
    VirtualDeviceSettings& d = GlobalSettings().virtualDevices[static_cast<size_t>(v[0])];
    d.left = v[1];
    d.top = v[2];
    d.right = v[3];
    d.bottom = v[4];
    d.unit = v[5];
    d.deviceType = v[6];
    d.fontIndex = v[7];
    d.fontIntensity = v[8];
    d.ledIntensity = v[9];
    d.disableHoverColorChange = v[10] != 0;
    d.alwaysOnTop = v[11] != 0;
    d.rows = v[12];
    d.columns = v[13];
    d.dontShowUndefinedKeys = v[14] != 0;
    d.useRightClickForDrag = v[15] != 0;
    d.maximized = v[16] != 0;
    d.saved = true;
}

void applyConfigurationRecord(const SettingsRecord& record) {
    PluginSettings& s = GlobalSettings();
    const std::vector<int>& v = record.values;
    const std::string& key = record.key;
    if (key == "VIRTUAL_DEVICE") {
        readVirtualDevice(v);
        return;
    }
    if (key == "TEXT_COLOR_RGB" || key == "BACKGROUND_COLOR_RGB") {
        if (v.size() >= 3) {
            std::array<int, 3>& color = key == "TEXT_COLOR_RGB" ? s.textColor : s.backgroundColor;
            color = {v[0], v[1], v[2]};
        }
        return;
    }
    if (v.empty()) {
        return;
    }
    const int first = v[0];
    if (key == "LED_BRIGHTNESS") {
        s.ledBrightness = first;
    } else if (key == "BLINK_FREQUENCY") {
        s.blinkFrequency = first;
    } else if (key == "LOAD_DELAY") {
        s.loadDelay = first;
    } else if (key == "WINDOW_LEFT") {
        s.windowLeft = first;
    } else if (key == "WINDOW_TOP") {
        s.windowTop = first;
    } else if (key == "WINDOW_OUT_LEFT") {
        s.windowOutLeft = first;
    } else if (key == "WINDOW_OUT_TOP") {
        s.windowOutTop = first;
    } else if (key == "USE_HARDWARE_UNIT_ID") {
        s.useHardwareUnitId = first != 0;
    } else if (key == "SHOW_BACKGROUND") {
        s.showBackground = first != 0;
    } else if (key == "SHOW_NUMERIC_BUFFER") {
        s.showNumericBuffer = first != 0;
    } else if (key == "WINDOW_POPPED_OUT") {
        s.windowPoppedOut = first != 0;
    }
}

bool readConfigurationFile(const std::string& path) {
    std::string text;
    if (path.empty() || !readTextFile(path, text)) {
        return false;
    }
    readConfigurationSettingsText(text);
    return true;
}

void applyGlobalLine(const std::string& line) {
    if (line.find("SPDSAY_SWITCHES ") != std::string::npos) {
        GlobalSettings().spdsaySwitches = limitText(line.substr(line.find(' ') + 1), kSpdsaySwitchesLength);
        return;
    }
    const std::vector<SettingsRecord> records = parseRecords(splitWhitespace(line), 16);
    if (records.empty() || records[0].values.empty()) {
        return;
    }
    PluginSettings& s = GlobalSettings();
    const std::string& key = records[0].key;
    const int value = records[0].values[0];
    if (key == "AUTO_SAVE") {
        s.autoSave = value != 0;
    } else if (key == "IMMEDIATE_DELETE") {
        s.immediateDelete = value != 0;
    } else if (key == "ENABLE_NUMERIC_SPEECH") {
        s.enableNumericSpeech = value != 0;
    } else if (key == "ENABLE_COMMAND_SPEECH") {
        s.enableCommandSpeech = value != 0;
    } else if (key == "DISABLE_XTOUCH") {
        s.disableXTouch = value != 0;
    } else if (key == "DISABLE_STREAM_DECK") {
        s.disableStreamDeck = value != 0;
    } else if (key == "ACTIVITY") {
        s.activity = value != 0;
    } else if (key == "KEEP_MACKIE_MODE") {
        s.keepMackieMode = value != 0;
    } else if (key == "DEBUG_LOGGING") {
        s.debugLogging = value != 0;
    } else if (key == "SD_DEF_LIST_SORT_BY") {
        s.sdDefListSortBy = (value >= 0 && value <= 2) ? value : 0;
    } else if (key == "LONG_PRESS_DELAY") {
        s.longPressDelay = value;
    }
}

void readGlobalFile() {
    std::string text;
    if (readTextFile(globalSettingsPath(), text)) {
        readGlobalSettingsText(text);
    }
}

std::string line(const char* key, int value) {
    return std::string(key) + " " + std::to_string(value) + "\n";
}

std::string configurationFileText() {
    const PluginSettings& s = GlobalSettings();
    std::string text;
    text += line("LED_BRIGHTNESS", s.ledBrightness);
    text += line("BLINK_FREQUENCY", s.blinkFrequency);
    text += line("LOAD_DELAY", s.loadDelay);
    text += line("SHOW_BACKGROUND", s.showBackground);
    text += line("SHOW_NUMERIC_BUFFER", s.showNumericBuffer);
    const auto color = [](const char* key, const std::array<int, 3>& c) {
        return std::string(key) + " " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
               std::to_string(c[2]) + "\n";
    };
    text += color("TEXT_COLOR_RGB", s.textColor);
    text += color("BACKGROUND_COLOR_RGB", s.backgroundColor);
    text += line("WINDOW_LEFT", s.windowLeft);
    text += line("WINDOW_TOP", s.windowTop);
    text += line("WINDOW_OUT_LEFT", s.windowOutLeft);
    text += line("WINDOW_OUT_TOP", s.windowOutTop);
    text += line("WINDOW_POPPED_OUT", s.windowPoppedOut);
    text += line("USE_HARDWARE_UNIT_ID", s.useHardwareUnitId);
    text += line("DISABLE_WRITE", s.useHardwareUnitId);
    for (int i = 0; i < kVirtualDeviceCount; ++i) {
        const VirtualDeviceSettings& d = s.virtualDevices[static_cast<size_t>(i)];
        if (!d.saved) {
            continue;
        }
        const int values[kVirtualDeviceValues] = {i,
                                                  d.left,
                                                  d.top,
                                                  d.right,
                                                  d.bottom,
                                                  d.unit,
                                                  d.deviceType,
                                                  d.fontIndex,
                                                  d.fontIntensity,
                                                  d.ledIntensity,
                                                  d.disableHoverColorChange,
                                                  d.alwaysOnTop,
                                                  d.rows,
                                                  d.columns,
                                                  d.dontShowUndefinedKeys,
                                                  d.useRightClickForDrag,
                                                  d.maximized};
        text += "VIRTUAL_DEVICE";
        for (int value : values) {
            text += " " + std::to_string(value);
        }
        text += "\n";
    }
    return text;
}

std::string globalFileText() {
    const PluginSettings& s = GlobalSettings();
    std::string text;
    text += line("AUTO_SAVE", s.autoSave);
    text += line("IMMEDIATE_DELETE", s.immediateDelete);
    text += "SPDSAY_SWITCHES " + s.spdsaySwitches + "\n";
    text += line("ENABLE_NUMERIC_SPEECH", s.enableNumericSpeech);
    text += line("ENABLE_COMMAND_SPEECH", s.enableCommandSpeech);
    text += line("DISABLE_XTOUCH", s.disableXTouch);
    text += line("DISABLE_STREAM_DECK", s.disableStreamDeck);
    text += line("ACTIVITY", s.activity);
    text += line("SD_DEF_LIST_SORT_BY", s.sdDefListSortBy);
    text += line("KEEP_MACKIE_MODE", s.keepMackieMode);
    text += line("DEBUG_LOGGING", s.debugLogging);
    text += line("LONG_PRESS_DELAY", s.longPressDelay);
    return text;
}

} // namespace

void readConfigurationSettingsText(const std::string& text) {
    for (const SettingsRecord& record : parseRecords(splitWhitespace(text), kVirtualDeviceValues)) {
        applyConfigurationRecord(record);
    }
}

void readGlobalSettingsText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, std::min(line.size(), kLineLength));
        const size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos) {
            line.resize(end);
        }
        applyGlobalLine(line);
    }
}

std::string getLastSettingsPath() {
    return lastSettingsPath();
}

std::string settingsPathFor(const std::string& configurationPath) {
    const std::string path = cutPath(configurationPath);
    const size_t nameStart = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) {
        return std::string();
    }
    return path.substr(0, dot) + ".ini";
}

std::string currentConfigurationSettingsPath() {
    return settingsPathFor(KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().filePath);
}

std::string globalSettingsPath() {
    return getPluginDirectory() + "Tovenal.ini";
}

void ReadSettings(const std::string& path) {
    ResetSettings();
    const std::string configurationPath = !path.empty() ? path : currentConfigurationSettingsPath();
    lastSettingsPath() = cutPath(configurationPath);
    const bool found = readConfigurationFile(lastSettingsPath());
    readGlobalFile();
    if (!found) {
        WriteSettings(std::string());
    }
}

void WriteSettings(const std::string& path) {
    if (!path.empty()) {
        lastSettingsPath() = cutPath(path);
    }
    const std::string configurationPath = lastSettingsPath();
    if (!writeTextFileWhole(configurationPath, configurationFileText())) {
        logMessage("Unable to create %s", configurationPath.c_str());
        return;
    }
    const std::string globalPath = globalSettingsPath();
    if (!writeTextFileWhole(globalPath, globalFileText())) {
        logMessage("Unable to create %s", globalPath.c_str());
    }
}
