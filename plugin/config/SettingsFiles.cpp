#include "plugin/config/SettingsFiles.h"

#include "common/Text.h"
#include "plugin/base/DocumentSerial.h"
#include "plugin/base/FileGate.h"
#include "plugin/base/Logging.h"
#include "plugin/base/ProblemLines.h"
#include "plugin/base/SettingRanges.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/PilotFileWrite.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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

DocumentSerial& settingsReadSerial() {
    static DocumentSerial serial;
    return serial;
}

std::string cutPath(const std::string& path) {
    return path.substr(0, std::min(path.size(), kPathLength));
}

// A whole token of optional sign and decimal digits, saturated to the int range.
bool parseInteger(std::string_view token, int& value) {
    if (token.empty()) {
        return false;
    }
    const bool negative = token[0] == '-';
    const size_t digits = (negative || token[0] == '+') ? 1 : 0;
    if (digits == token.size()) {
        return false;
    }
    constexpr long long kBeyondInt = static_cast<long long>(INT_MAX) + 2;
    long long magnitude = 0;
    for (size_t i = digits; i < token.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(token[i]))) {
            return false;
        }
        magnitude = std::min(magnitude * 10 + (token[i] - '0'), kBeyondInt);
    }
    value = static_cast<int>(std::clamp<long long>(negative ? -magnitude : magnitude, INT_MIN, INT_MAX));
    return true;
}

// A number of a settings file: its value saturated to the int range, and its text as written,
// which the warnings name.
struct SettingNumber {
    int value = 0;
    std::string_view written;
};

struct SettingsRecord {
    std::string_view token; // the key as written
    std::string key;        // upper case; empty when too long to be a key
    std::vector<SettingNumber> values;
    size_t line = 0;          // of the key, from 1
    std::string_view fromKey; // the rest of the text from the key on, for the warnings
};

constexpr std::string_view kWhitespace = " \t\n\v\f\r";
constexpr std::string_view kBlanks = " \t\v\f";
constexpr std::string_view kLineEnds = "\r\n";

// Pilots keep notes and settings they may want back in lines beginning with "#".
bool isCommentLine(std::string_view line) {
    const size_t first = line.find_first_not_of(kBlanks);
    return first != std::string_view::npos && line[first] == '#';
}

// The white-space separated tokens of a text, one at a time, past a byte-order mark and comment
// lines: a record is read and applied before the next, so a large file costs its length and no
// more than one record of memory.
class SettingsTokens {
  public:
    explicit SettingsTokens(std::string_view text) : text(withoutByteOrderMark(text)) { advance(); }

    bool atEnd() const { return current.empty(); }
    std::string_view token() const { return current; }
    // The line of the current token, from 1.
    size_t line() const { return lineNumber; }
    // The rest of the text from the current token on.
    std::string_view fromCurrent() const {
        return text.substr(static_cast<size_t>(current.data() - text.data()));
    }

    void advance() {
        for (;;) {
            const size_t start = text.find_first_not_of(kWhitespace, position);
            if (start == std::string_view::npos) {
                current = std::string_view();
                position = text.size();
                return;
            }
            const bool atTextStart = position == 0;
            const bool firstOfItsLine = newLinesUpTo(start) > 0 || atTextStart;
            if (text[start] == '#' && firstOfItsLine) {
                position = std::min(text.find('\n', start), text.size());
                continue;
            }
            const size_t end = std::min(text.find_first_of(kWhitespace, start), text.size());
            current = text.substr(start, end - start);
            position = end;
            return;
        }
    }

  private:
    // Counts the line ends passed on the way to the next token.
    size_t newLinesUpTo(size_t start) {
        const auto newLines =
            static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(position),
                                           text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        lineNumber += newLines;
        return newLines;
    }

    std::string_view text;
    std::string_view current;
    size_t position = 0;
    size_t lineNumber = 1;
};

// A key token followed by up to `maxValues` integers; the record ends at the next non-integer.
// The caller has checked that a token is there.
SettingsRecord nextRecord(SettingsTokens& tokens, size_t maxValues) {
    SettingsRecord record;
    record.token = tokens.token();
    record.line = tokens.line();
    record.fromKey = tokens.fromCurrent();
    if (record.token.size() <= kKeyTokenLength) {
        record.key = toUpperString(std::string(record.token).c_str());
    }
    tokens.advance();
    int value = 0;
    while (!tokens.atEnd() && record.values.size() < maxValues && parseInteger(tokens.token(), value)) {
        record.values.push_back(SettingNumber{value, tokens.token()});
        tokens.advance();
    }
    return record;
}

constexpr size_t kLoggedTextLength = 200;

// The problem lines of one read of a settings file: the first problem of each line of the file,
// since what follows on a line it met is mostly that problem again.
class SettingsProblems {
  public:
    explicit SettingsProblems(std::string path) : lines(std::move(path)) {}

    // The line of the file the problems from here on belong to, from 1.
    void atLine(size_t number) { line = number; }

    void warn(const std::string& text) {
        if (line == warnedLine) {
            return;
        }
        warnedLine = line;
        lines.log("[WARNING] Settings %s: %s", lines.path().c_str(), text.c_str());
    }

  private:
    ProblemLines lines;
    size_t line = 0;
    size_t warnedLine = SIZE_MAX;
};

// The problems of the settings file being read; none while its problems go unlogged.
SettingsProblems*& settingsProblems() {
    static SettingsProblems* problems = nullptr;
    return problems;
}

void warnSetting(const std::string& text) {
    if (SettingsProblems* problems = settingsProblems()) {
        problems->warn(text);
    }
}

// A number outside its range takes the nearest bound, or the given fallback where one is given.
int checkedValue(const std::string& key, const SettingNumber& number, SettingRange range,
                 std::optional<int> fallback = {}) {
    if (range.holds(number.value)) {
        return number.value;
    }
    const int used = fallback ? *fallback : range.nearest(number.value);
    warnSetting(key + " " + limitText(std::string(number.written), kLoggedTextLength) + " is outside " +
                std::to_string(range.low) + " to " + std::to_string(range.high) + "; " +
                std::to_string(used) + " is used");
    return used;
}

void warnUnknownSetting(std::string_view text) {
    warnSetting("unknown setting dropped: " + limitText(std::string(text), kLoggedTextLength));
}

// A known setting without the values it needs is left as it was; `fromKey` is named up to its line's end.
void warnUnreadValue(std::string_view fromKey) {
    // A few bytes more, so that the cut falls on a character boundary.
    const std::string_view head = fromKey.substr(0, kLoggedTextLength + 4);
    const std::string line(head.substr(0, head.find_first_of(kLineEnds)));
    warnSetting("value that cannot be read, setting unchanged: " + limitText(line, kLoggedTextLength));
}

std::string recordText(const SettingsRecord& record) {
    std::string text(record.token);
    for (const SettingNumber& number : record.values) {
        text += " ";
        text += number.written;
    }
    return text;
}

void readVirtualDevice(const std::vector<SettingNumber>& v) {
    if (v[0].value < 0 || v[0].value >= kVirtualDeviceCount) {
        return;
    }
    const std::string key = "VIRTUAL_DEVICE " + std::to_string(v[0].value);
    VirtualDeviceSettings& d = GlobalSettings().virtualDevices[static_cast<size_t>(v[0].value)];
    d.left = checkedValue(key + " left", v[1], kWindowSettingRange);
    d.top = checkedValue(key + " top", v[2], kWindowSettingRange);
    d.right = checkedValue(key + " right", v[3], kWindowSettingRange);
    d.bottom = checkedValue(key + " bottom", v[4], kWindowSettingRange);
    d.unit = checkedValue(key + " unit", v[5], kVirtualUnitSettingRange);
    d.deviceType = checkedValue(key + " device type", v[6], kDeviceTypeSettingRange);
    d.fontIndex = checkedValue(key + " font", v[7], kFontIndexSettingRange);
    d.fontIntensity = checkedValue(key + " font intensity", v[8], kByteSettingRange);
    d.ledIntensity = checkedValue(key + " LED intensity", v[9], kByteSettingRange);
    d.disableHoverColorChange = v[10].value != 0;
    d.alwaysOnTop = v[11].value != 0;
    d.rows = checkedValue(key + " rows", v[12], kGridSettingRange);
    d.columns = checkedValue(key + " columns", v[13], kGridSettingRange);
    d.dontShowUndefinedKeys = v[14].value != 0;
    d.useRightClickForDrag = v[15].value != 0;
    d.maximized = v[16].value != 0;
    d.saved = true;
}

constexpr size_t kColorValues = 3;

void readColor(const std::string& key, const std::vector<SettingNumber>& v, std::array<int, 3>& color) {
    for (size_t i = 0; i < kColorValues; ++i) {
        color[i] = checkedValue(key, v[i], kByteSettingRange);
    }
}

struct IntegerSetting {
    const char* key;
    std::atomic<int> PluginSettings::*field;
    SettingRange range;
    bool outsideTakesDefault = false; // instead of the nearest bound
};

struct FlagSetting {
    const char* key;
    std::atomic<bool> PluginSettings::*field;
};

const IntegerSetting kConfigurationIntegers[] = {
    {"LED_BRIGHTNESS", &PluginSettings::ledBrightness, kByteSettingRange},
    {"BLINK_FREQUENCY", &PluginSettings::blinkFrequency, kByteSettingRange},
    {"LOAD_DELAY", &PluginSettings::loadDelay, kLoadDelaySettingRange},
    {"WINDOW_LEFT", &PluginSettings::windowLeft, kWindowSettingRange},
    {"WINDOW_TOP", &PluginSettings::windowTop, kWindowSettingRange},
    {"WINDOW_OUT_LEFT", &PluginSettings::windowOutLeft, kWindowSettingRange},
    {"WINDOW_OUT_TOP", &PluginSettings::windowOutTop, kWindowSettingRange},
};

const FlagSetting kConfigurationFlags[] = {
    {"USE_HARDWARE_UNIT_ID", &PluginSettings::useHardwareUnitId},
    {"SHOW_BACKGROUND", &PluginSettings::showBackground},
    {"SHOW_NUMERIC_BUFFER", &PluginSettings::showNumericBuffer},
    {"WINDOW_POPPED_OUT", &PluginSettings::windowPoppedOut},
};

const PluginSettings& defaultSettings() {
    static const PluginSettings defaults;
    return defaults;
}

int checkedIntegerSetting(const IntegerSetting& setting, const SettingNumber& value) {
    std::optional<int> fallback;
    if (setting.outsideTakesDefault) {
        fallback = defaultSettings().*setting.field;
    }
    return checkedValue(setting.key, value, setting.range, fallback);
}

template <typename Setting, size_t N>
const Setting* findSetting(const Setting (&table)[N], const std::string& key) {
    for (const Setting& setting : table) {
        if (key == setting.key) {
            return &setting;
        }
    }
    return nullptr;
}

// The values a key of the per-configuration file needs; none for a key it does not know.
std::optional<size_t> valuesNeeded(const std::string& key) {
    if (key == "VIRTUAL_DEVICE") {
        return kVirtualDeviceValues;
    }
    if (key == "TEXT_COLOR_RGB" || key == "BACKGROUND_COLOR_RGB") {
        return kColorValues;
    }
    if (key == "DISABLE_WRITE") {
        return 0; // written for older readers, read by none
    }
    if (findSetting(kConfigurationIntegers, key) || findSetting(kConfigurationFlags, key)) {
        return 1;
    }
    return std::nullopt;
}

// The record has the values its key needs.
void applyKnownRecord(const SettingsRecord& record) {
    PluginSettings& s = GlobalSettings();
    const std::string& key = record.key;
    if (key == "VIRTUAL_DEVICE") {
        readVirtualDevice(record.values);
    } else if (key == "TEXT_COLOR_RGB") {
        readColor(key, record.values, s.textColor);
    } else if (key == "BACKGROUND_COLOR_RGB") {
        readColor(key, record.values, s.backgroundColor);
    } else if (const IntegerSetting* integer = findSetting(kConfigurationIntegers, key)) {
        (s.*integer->field) = checkedIntegerSetting(*integer, record.values[0]);
    } else if (const FlagSetting* flag = findSetting(kConfigurationFlags, key)) {
        (s.*flag->field) = record.values[0].value != 0;
    }
}

void applyConfigurationRecord(const SettingsRecord& record) {
    if (SettingsProblems* problems = settingsProblems()) {
        problems->atLine(record.line);
    }
    const std::optional<size_t> needed = valuesNeeded(record.key);
    if (!needed) {
        warnUnknownSetting(recordText(record));
    } else if (record.values.size() < *needed) {
        warnUnreadValue(record.fromKey);
    } else {
        applyKnownRecord(record);
    }
}

// The problems of one read of a file are logged, a screenful at most; without a path, none are.
class SettingsSourceScope {
  public:
    explicit SettingsSourceScope(const std::string& path) {
        if (!path.empty()) {
            problems.emplace(path);
            settingsProblems() = &*problems;
        }
    }
    ~SettingsSourceScope() { settingsProblems() = nullptr; }
    SettingsSourceScope(const SettingsSourceScope&) = delete;
    SettingsSourceScope& operator=(const SettingsSourceScope&) = delete;

  private:
    std::optional<SettingsProblems> problems;
};

// Settings files that were there but could not be read since the last configuration load: the
// settings are read several times a load, and the file's line is wanted once.
std::set<std::string>& refusedSettingsFiles() {
    static std::set<std::string> paths;
    return paths;
}

// A settings file holds a few dozen short lines: as the plugin writes them, with all eight
// virtual keypads and every number at its longest, about 2.5 KB (the global file about 0.5 KB).
// 64 KB leaves room for any hand-kept comments and blank lines; a larger file is no settings file,
// and reading it held the load frame for seconds.
constexpr std::uintmax_t kLargestSettingsFile = 64 * 1024;

bool isOversizedSettingsFile(const std::string& path, std::uintmax_t& size) {
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    return !error && size > kLargestSettingsFile;
}

// True, with an "[ERROR] " line once a load, for a file too large to be a settings file.
bool refuseOversizedSettingsFile(const std::string& path) {
    std::uintmax_t size = 0;
    if (!isOversizedSettingsFile(path, size)) {
        return false;
    }
    if (refusedSettingsFiles().insert(path).second) {
        logMessage(
            "[ERROR] The settings file %s holds %ju bytes, more than a settings file can hold (%ju): not "
            "read; its settings keep their defaults",
            path.c_str(), size, kLargestSettingsFile);
    }
    return true;
}

enum class SettingsFileRead {
    Read,
    Missing,    // the settings in force are written to it
    Unreadable, // there but not read (a link that leads nowhere, no permission, a folder): kept
    Oversized   // left as it is
};

// The read names a file that is there but cannot be read (with its cause) once a load.
SettingsFileRead readSettingsFile(const std::string& path, std::string& text) {
    if (path.empty()) {
        return SettingsFileRead::Missing;
    }
    if (refuseOversizedSettingsFile(path)) {
        return SettingsFileRead::Oversized;
    }
    if (refusedSettingsFiles().count(path) > 0) {
        return SettingsFileRead::Unreadable;
    }
    FileStamp stamp;
    readFileStamp(path, stamp);
    if (readTextFile(path, text)) {
        noteFileRead(path, stamp, textDigest(text));
        return SettingsFileRead::Read;
    }
    if (!pathTaken(path)) {
        return SettingsFileRead::Missing;
    }
    refusedSettingsFiles().insert(path);
    return SettingsFileRead::Unreadable;
}

SettingsFileRead readConfigurationFile(const std::string& path) {
    std::string text;
    const SettingsFileRead read = readSettingsFile(path, text);
    if (read == SettingsFileRead::Read) {
        const SettingsSourceScope source(path);
        readConfigurationSettingsText(text);
    }
    return read;
}

const FlagSetting kGlobalFlags[] = {
    {"AUTO_SAVE", &PluginSettings::autoSave},
    {"IMMEDIATE_DELETE", &PluginSettings::immediateDelete},
    {"ENABLE_NUMERIC_SPEECH", &PluginSettings::enableNumericSpeech},
    {"ENABLE_COMMAND_SPEECH", &PluginSettings::enableCommandSpeech},
    {"DISABLE_XTOUCH", &PluginSettings::disableXTouch},
    {"DISABLE_STREAM_DECK", &PluginSettings::disableStreamDeck},
    {"ACTIVITY", &PluginSettings::activity},
    {"KEEP_MACKIE_MODE", &PluginSettings::keepMackieMode},
    {"DEBUG_LOGGING", &PluginSettings::debugLogging},
};

const IntegerSetting kGlobalIntegers[] = {
    // The sort order is no quantity: one outside its three is the first.
    {"SD_DEF_LIST_SORT_BY", &PluginSettings::sdDefListSortBy, kSortSettingRange, true},
    {"LONG_PRESS_DELAY", &PluginSettings::longPressDelay, kLongPressSettingRange},
};

void applyGlobalValue(const std::string& key, const SettingNumber& value) {
    PluginSettings& s = GlobalSettings();
    if (const FlagSetting* flag = findSetting(kGlobalFlags, key)) {
        (s.*flag->field) = value.value != 0;
    } else if (const IntegerSetting* integer = findSetting(kGlobalIntegers, key)) {
        (s.*integer->field) = checkedIntegerSetting(*integer, value);
    }
}

bool isGlobalKey(const std::string& key) {
    return findSetting(kGlobalFlags, key) != nullptr || findSetting(kGlobalIntegers, key) != nullptr;
}

void applyGlobalLine(const std::string& line) {
    if (isCommentLine(line)) {
        return;
    }
    if (line.find("SPDSAY_SWITCHES ") != std::string::npos) {
        GlobalSettings().spdsaySwitches = limitText(line.substr(line.find(' ') + 1), kSpdsaySwitchesLength);
        return;
    }
    SettingsTokens tokens(line);
    if (tokens.atEnd()) {
        return;
    }
    const SettingsRecord record = nextRecord(tokens, 16);
    if (!isGlobalKey(record.key)) {
        warnUnknownSetting(line);
    } else if (record.values.empty()) {
        warnUnreadValue(line);
    } else {
        applyGlobalValue(record.key, record.values[0]);
    }
}

// Without a source its problems are not logged: the read at start is read again at the first frame.
void readGlobalFile(bool logProblems) {
    std::string text;
    const std::string path = globalSettingsPath();
    if (readSettingsFile(path, text) == SettingsFileRead::Read) {
        const SettingsSourceScope source(logProblems ? path : std::string());
        readGlobalSettingsText(text);
    }
}

// The settings files whose last write failed. Settings are written at every configuration switch
// and include read: a full disk would repeat the same line many times a minute.
std::set<std::string>& unwrittenSettingsFiles() {
    static std::set<std::string> paths;
    return paths;
}

// Settings files linked to a file outside X-Plane's folder whose write was refused since the
// last configuration load: each is named once a load.
std::set<std::string>& linkedOutsideSettingsFiles() {
    static std::set<std::string> paths;
    return paths;
}

// Why a settings file is kept as it is rather than written, as an "[ERROR] " line; "" when it
// may be written. The reads name a file that cannot be read or is too large; linkedOutside tells a
// link leading out of X-Plane's folder, which only the writes meet.
std::string keptSettingsFileLine(const std::string& path, bool& linkedOutside) {
    const std::string unreadable = unreadableFileCause(path);
    if (!unreadable.empty()) {
        return "[ERROR] Not written: " + path + " could not be read (" + unreadable + ")";
    }
    std::uintmax_t size = 0;
    if (isOversizedSettingsFile(path, size)) {
        return "[ERROR] Not written: " + path + " holds " + std::to_string(size) +
               " bytes, more than a settings file can hold: it is kept unread";
    }
    linkedOutside = !ownWriteStaysInside(path, getXPlaneDirectory());
    return linkedOutside ? "[ERROR] Not written: " + path + " is a link to a file outside the X-Plane folder"
                         : std::string();
}

// "" when written (or when there is no file: a configuration without a settings path, File > New
// or no aircraft, has none to fail); else the line saying why not. The pilot's write logs each
// such line; the plugin's own logs a failed write once until the file is written again, a link
// leading out of X-Plane's folder once a load, and a file the reads name not at all. The gate says
// its refusals itself. A file that already holds the text is left alone: rewriting it with fsync
// on every include read froze the simulator.
std::string writeSettingsFile(const std::string& path, const std::string& text, WriteAsker asker) {
    if (path.empty()) {
        return std::string();
    }
    bool linkedOutside = false;
    const std::string kept = keptSettingsFileLine(path, linkedOutside);
    if (!kept.empty()) {
        if (asker == WriteAsker::Pilot ||
            (linkedOutside && linkedOutsideSettingsFiles().insert(path).second)) {
            logText(kept);
        }
        return kept;
    }
    PilotFileWrite write;
    write.path = path;
    write.asker = asker;
    write.instead = [] { return std::string("its settings are read from it at the next load"); };
    write.leaveSameText = true;
    const FileWriteResult result = writePilotFile(write, [&text] { return text; });
    if (result.written()) {
        unwrittenSettingsFiles().erase(path);
        return std::string();
    }
    if (result.end == FileWriteEnd::Refused) {
        return result.line;
    }
    const std::string line = "[ERROR] Unable to create " + path + causeNote(result.cause);
    if (unwrittenSettingsFiles().insert(path).second || asker == WriteAsker::Pilot) {
        logText(line);
    }
    return line;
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
    SettingsTokens tokens(text);
    while (!tokens.atEnd()) {
        applyConfigurationRecord(nextRecord(tokens, kVirtualDeviceValues));
    }
}

void readGlobalSettingsText(const std::string& text) {
    std::istringstream in{std::string(withoutByteOrderMark(text))};
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (SettingsProblems* problems = settingsProblems()) {
            problems->atLine(number);
        }
        line = line.substr(0, std::min(line.size(), kLineLength));
        const size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos) {
            line.resize(end);
        }
        applyGlobalLine(line);
    }
}

std::uint64_t settingsReading() {
    return settingsReadSerial().get();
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
    settingsReadSerial().renew();
    ResetSettings();
    const std::string configurationPath = !path.empty() ? path : currentConfigurationSettingsPath();
    lastSettingsPath() = cutPath(configurationPath);
    const SettingsFileRead read = readConfigurationFile(lastSettingsPath());
    readGlobalFile(true);
    if (read == SettingsFileRead::Missing) {
        WriteSettings(std::string());
    }
}

int aircraftLoadDelay() {
    const std::string aircraftSettings =
        settingsPathFor(xplaneAircraftConfigurationPath(kKeypadConfigurationFile));
    if (!aircraftSettings.empty() && cutPath(aircraftSettings) == lastSettingsPath()) {
        return GlobalSettings().loadDelay;
    }
    // Another aircraft's or configuration's settings are in force (File > New has none of its
    // own): the aircraft's file says, read as a load reads it, without a line.
    int delay = defaultSettings().loadDelay;
    std::string text;
    if (readSettingsFile(cutPath(aircraftSettings), text) != SettingsFileRead::Read) {
        return delay;
    }
    for (SettingsTokens tokens(text); !tokens.atEnd();) {
        const SettingsRecord record = nextRecord(tokens, kVirtualDeviceValues);
        if (record.key == "LOAD_DELAY" && !record.values.empty()) {
            delay = kLoadDelaySettingRange.nearest(record.values[0].value);
        }
    }
    return delay;
}

void settingsLoadFinished() {
    refusedSettingsFiles().clear();
    linkedOutsideSettingsFiles().clear();
}

void ReadGlobalSettings() {
    readGlobalFile(false);
}

std::vector<std::string> WriteSettings(const std::string& path, WriteAsker asker) {
    if (!path.empty()) {
        lastSettingsPath() = cutPath(path);
    }
    std::vector<std::string> unwritten;
    // Each file is written whatever became of the other.
    const std::pair<std::string, std::string> files[] = {{lastSettingsPath(), configurationFileText()},
                                                         {globalSettingsPath(), globalFileText()}};
    for (const auto& [file, text] : files) {
        std::string line = writeSettingsFile(file, text, asker);
        if (!line.empty()) {
            unwritten.push_back(std::move(line));
        }
    }
    return unwritten;
}
