#include "plugin/config/LegacyKeyFile.h"

#include "plugin/base/Logging.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/ProblemLines.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/KeyJson.h"
#include "plugin/config/LegacyConditionText.h"
#include "plugin/config/LegacyCsvFile.h"
#include "plugin/config/LegacyLabelText.h"
#include "plugin/config/LegacyListText.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/model/RgbColor.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kKeyColumns = 27;
constexpr int kHeaderColumns = 21;
constexpr int kIncludeDepthLimit = 9;
// Files read through include lines in one load. Nine levels of includes can fan out to millions
// of reads (each file including the next a few times), which held the load frame for minutes;
// real trees read a few dozen. A read of a small file costs well under 0.1 ms, so the limit keeps a
// load's include work to a small part of a second.
constexpr int kIncludeReadLimit = 1000;
constexpr int kLargestFontIndex = 48;
constexpr std::size_t kNumericListLimit = 16;

using Fields = std::vector<std::string>;

// A file as the disk knows it, so a link or another spelling of an open file is still that file.
using IncludedFileIdentity = std::pair<dev_t, ino_t>;

bool includedFileIdentity(const std::string& path, IncludedFileIdentity& identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    identity = {info.st_dev, info.st_ino};
    return true;
}

// Where a line came from, for the messages.
struct Place {
    const std::string& path;
    int line;
};

bool isComment(const std::string& line) {
    return line.size() >= 2 && (line.compare(0, 2, "--") == 0 || line.compare(0, 2, "##") == 0);
}

bool isIncludeLine(const std::string& line) {
    return line.size() >= 2 &&
           (line.find("#INCLUDE ") != std::string::npos || line.find("#include ") != std::string::npos);
}

// "#INCLUDE common.csv,,,": the text after the first blank up to a comma, trimmed.
std::string includeName(const std::string& line) {
    const std::size_t blank = line.find(' ');
    const std::string rest = line.substr(blank + 1);
    return trimmedText(rest.substr(0, rest.find(',')));
}

// Include files are plain names in the include folder, never paths out of it.
bool isPlainName(const std::string& name) {
    return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// A part's own "[ERROR] " goes: it is logged inside the reader's "[WARNING] " line.
std::string withoutLevel(const std::string& part) {
    for (const char* level : {"[ERROR] ", "[WARNING] "}) {
        const std::string prefix = level;
        if (part.compare(0, prefix.size(), prefix) == 0) {
            return part.substr(prefix.size());
        }
    }
    return part;
}

std::string keyNameText(const std::string& column) {
    return replaceAll(column, "\\n", " ");
}

struct IncrementKeyword {
    const char* keyword;
    int mode;
    bool exact;
    std::size_t numberAt; // where the Radio Value or Drag Factor starts; 0 for none
};

// In table order: the first that matches wins.
constexpr IncrementKeyword kIncrementKeywords[] = {
    {"TRUE", 2, true, 0},
    {"WRAP", 2, true, 0},
    {"UP-DOWN", 3, true, 0},
    {"DOWN-UP", 3, true, 0},
    {"UP", 4, true, 0},
    {"DOWN", 5, true, 0},
    {"SET_", 6, false, 4},
    {"TOP_CLICK_UP", 7, true, 0},
    {"RIGHT_CLICK_UP", 8, true, 0},
    {"TOP_CLICK_UP_WRAP", 9, true, 0},
    {"RIGHT_CLICK_UP_WRAP", 10, true, 0},
    {"TOP_CLICK_DOWN", 11, true, 0},
    {"RIGHT_CLICK_DOWN", 12, true, 0},
    {"TOP_CLICK_DOWN_WRAP", 13, true, 0},
    {"RIGHT_CLICK_DOWN_WRAP", 14, true, 0},
    {"DRAG_X", 15, false, 6},
    {"DRAG_Y", 16, false, 6},
    {"DRAG_WRAP_X", 17, false, 11},
    {"DRAG_WRAP_Y", 18, false, 11},
};
constexpr int kSetMode = 6;

// A configuration file keeps no Up-Down direction, so "DOWN-UP" steps upward first like "UP-DOWN":
// the converted key behaves as its file will when read again, and the warning says so.
void readIncrementKeyword(const std::string& column, NewDataRef& dataref, LegacyWarnings& warnings) {
    const std::string keyword = toUpperString(trimmedText(column).c_str());
    if (keyword == "DOWN-UP") {
        warnings.push_back("The increment DOWN-UP is converted to Up-Down, which steps upward first (the "
                           "JSON file keeps no direction)");
    }
    dataref.IncrementMode = 0;
    for (const IncrementKeyword& entry : kIncrementKeywords) {
        const bool matches =
            entry.exact ? keyword == entry.keyword : keyword.find(entry.keyword) != std::string::npos;
        if (!matches) {
            continue;
        }
        dataref.IncrementMode = entry.mode;
        const char* number = keyword.size() > entry.numberAt ? keyword.c_str() + entry.numberAt : "";
        if (entry.mode == kSetMode) {
            dataref.RadioValue = static_cast<float>(leadingInteger(number));
        } else if (entry.numberAt > 0) {
            dataref.DragFactor = narrowToFloat(leadingDecimal(number));
        }
        return;
    }
}

class KeyFileReader {
  public:
    // The problem lines of the main file and its includes count together, named by the main file.
    KeyFileReader(KeyPadConfiguration& configuration, const std::string& path)
        : configuration(configuration), problems(path) {}

    int readMainFile() {
        const std::string& path = problems.path();
        readFile(path, false);
        reportIncludesNotRead(path);
        return failed ? -1 : keyCount;
    }

    int readMainText(std::string text) {
        const std::string& path = problems.path();
        LegacyCsvFile file;
        file.openText(std::move(text));
        const OpenFileScope open(*this, path);
        readOpenedFile(file, path);
        reportIncludesNotRead(path);
        return failed ? -1 : keyCount;
    }

    bool readWholeTree() const { return !cutShort; }

  private:
    // The files of the chain of includes being read, from the main file down.
    class OpenFileScope {
      public:
        OpenFileScope(KeyFileReader& reader, const std::string& path) : reader(reader) {
            IncludedFileIdentity identity;
            if (includedFileIdentity(path, identity)) {
                reader.openFiles.push_back(identity);
                added = true;
            }
        }
        ~OpenFileScope() {
            if (added) {
                reader.openFiles.pop_back();
            }
        }
        OpenFileScope(const OpenFileScope&) = delete;
        OpenFileScope& operator=(const OpenFileScope&) = delete;

      private:
        KeyFileReader& reader;
        bool added = false;
    };

    void readFile(const std::string& path, bool include) {
        LegacyCsvFile file;
        if (!file.open(path)) {
            if (include) {
                failed = true;
                // A missing include holds no keys; one that is there but cannot be read holds some.
                cutShort = cutShort || pathTaken(path);
                problems.log("[ERROR] Unabled to open include file: %s", path.c_str());
            } else {
                logMessage("Warning - No Led Definition File Found: %s", path.c_str());
            }
            return;
        }
        const OpenFileScope open(*this, path);
        readOpenedFile(file, path);
    }

    // An include of a file that is already being read would read it again and again (each
    // of its include lines multiplies the reads) until the depth limit.
    bool isOpenInChain(const std::string& path) const {
        IncludedFileIdentity identity;
        return includedFileIdentity(path, identity) &&
               std::find(openFiles.begin(), openFiles.end(), identity) != openFiles.end();
    }

    void readOpenedFile(LegacyCsvFile& file, const std::string& path) {
        logMessage("Reading %s", path.c_str());
        std::string line;
        while (file.nextLine(line)) {
            readLine(line, Place{path, file.lineNumber()});
        }
        configuration.recountDefinedKeys();
    }

    void readLine(const std::string& line, const Place& place) {
        if (isComment(line)) {
            return;
        }
        if (isIncludeLine(line)) {
            readInclude(line, place);
            return;
        }
        const Fields fields = splitCsvFields(line);
        if (place.line == 1) {
            checkHeader(fields, place);
            return;
        }
        readKeyLine(fields, place);
    }

    void readInclude(const std::string& line, const Place& place) {
        const std::string name = includeName(line);
        if (name.empty()) {
            lineError("[ERROR] Missing include file specification", place);
        } else if (!isPlainName(name)) {
            failed = true;
            problems.log(
                "[ERROR] The include file %s at line %d in %s must be a file name in the include folder",
                name.c_str(), place.line, place.path.c_str());
        } else if (includeDepth >= kIncludeDepthLimit) {
            cutShort = true;
            lineError("[ERROR] Too many nested include file specifications", place);
        } else if (includeReads >= kIncludeReadLimit) {
            refuseIncludeOverLimit(name, place);
        } else if (const std::string path = getPluginDirectory() + "include/" + name; isOpenInChain(path)) {
            failed = true;
            problems.log("[ERROR] The include file %s at line %d in %s is already being read (an include "
                         "cycle): not read again",
                         name.c_str(), place.line, place.path.c_str());
        } else {
            ++includeReads;
            ++includeDepth;
            readFile(path, true);
            --includeDepth;
        }
    }

    // The first include line over the limit is named; the others are counted at the end.
    void refuseIncludeOverLimit(const std::string& name, const Place& place) {
        failed = true;
        cutShort = true;
        if (includesNotRead++ == 0) {
            logMessage("[ERROR] The include file %s at line %d in %s is not read: one load reads at most %d "
                       "include files; later include lines are not read either",
                       name.c_str(), place.line, place.path.c_str(), kIncludeReadLimit);
        }
    }

    void reportIncludesNotRead(const std::string& path) const {
        if (includesNotRead > 1) {
            logMessage("[ERROR] %d include lines in all were not read while loading %s", includesNotRead,
                       path.c_str());
        }
    }

    void checkHeader(const Fields& fields, const Place& place) {
        if (fields.size() < static_cast<std::size_t>(kHeaderColumns)) {
            failed = true;
            problems.log(
                "[ERROR] The configuration file at %s has %d columns when it should have at least %d "
                "columns. Possibly it needs to be updated to this version of Tovenal",
                place.path.c_str(), static_cast<int>(fields.size()), kHeaderColumns);
        }
    }

    void readKeyLine(Fields fields, const Place& place) {
        if (fields.size() > kKeyColumns) {
            lineError("[ERROR] Invalid number of columns", place);
            return;
        }
        fields.resize(kKeyColumns);
        if (fields[4].empty() && fields[0].empty() && fields[1].empty() && fields[2].empty()) {
            return;
        }
        int unit = 0;
        int layer = 0;
        int index = 0;
        bool both = false;
        if (!readKeyAddress(fields, place, unit, layer, index, both)) {
            return;
        }
        KeyPadUnit& keypadUnit = configuration.unit(unit);
        // The line fills a key of its own: one that fails leaves the key it names as it was (an
        // Append onto a key the pilot already has).
        KeyPadKey key;
        std::string unitName;
        LegacyWarnings warnings;
        const bool complete = fillKey(key, unitName, fields, place, warnings);
        for (const std::string& warning : warnings) {
            problems.log("[WARNING] %s at line %d in %s", warning.c_str(), place.line, place.path.c_str());
        }
        if (!complete) {
            return;
        }
        if (!unitName.empty()) {
            keypadUnit.Name = unitName;
        }
        if (both) {
            keypadUnit.key(1, index) = key;
        }
        keypadUnit.key(layer, index) = std::move(key);
    }

    bool readKeyAddress(const Fields& fields, const Place& place, int& unit, int& layer, int& index,
                        bool& both) {
        unit = leadingInteger(fields[2]);
        if (unit < 0 || unit >= kKeyPadUnitCount) {
            numberError("[ERROR] Invalid unit number", unit, place);
            return false;
        }
        both = strcasecmp(trimmedText(fields[3]).c_str(), "Both") == 0;
        layer = both ? 0 : leadingInteger(fields[3]);
        if (layer < 0 || layer > 1) {
            numberError("[ERROR] Invalid shift number", layer, place);
            return false;
        }
        if (fields[4].empty()) {
            lineError("[ERROR] Invalid Key number", place);
            return false;
        }
        index = leadingInteger(fields[4]);
        if (index < 0 || index >= kKeyPadKeyCount) {
            lineError("[ERROR] Invalid key number", place);
            return false;
        }
        return true;
    }

    // False when a step abandoned the rest of the line.
    bool fillKey(KeyPadKey& key, std::string& unitName, const Fields& fields, const Place& place,
                 LegacyWarnings& warnings) {
        if (!readLogicDataref(key, fields, place)) {
            return false;
        }
        for (int led = 0; led < KeyPadKey::kLedTestCount; ++led) {
            logicTestFromLegacyText(key.ledTests[static_cast<std::size_t>(led)],
                                    fields[static_cast<std::size_t>(7 + led)], &warnings);
        }
        logicTestFromLegacyText(key.commandLogicTest, fields[11], &warnings);
        key.useConditionalCommands = commandTestChooses(key.commandLogicTest);
        key.Name =
            cutToCharacterLimit(keyNameText(fields[0]), KeyPadKey::kMaxNameLength, "The key name", &warnings);
        key.defined = true;
        ++keyCount;
        if (!readCommands(key.defaultCommandSet, fields[12], fields[14], "default", place, warnings) ||
            !readCommands(key.trueCommandSet, fields[13], fields[15], "true", place, warnings) ||
            !readNumericDataref(key.numericDataref, fields, place, warnings)) {
            return false;
        }
        readFontIndex(key, fields[22], place);
        if (!readColors(key.keyColors, fields[23], place, warnings) ||
            !readColors(key.fontColors, fields[25], place, warnings)) {
            return false;
        }
        readLabel(key, fields, warnings);
        const std::string unitColumn = trimmedText(fields[26]);
        if (!unitColumn.empty()) {
            unitName = cutToCharacterLimit(unitColumn, KeyPadUnit::kMaxNameLength, "The unit name", &warnings);
        }
        return true;
    }

    bool readLogicDataref(KeyPadKey& key, const Fields& fields, const Place& place) {
        const std::string name = trimmedText(fields[5]);
        if (name.empty()) {
            return true;
        }
        const std::string error = key.logicDataref.bindByName(name);
        if (!error.empty()) {
            textError("The dataref", name, error, place);
            return false;
        }
        const std::string scale = trimmedText(fields[6]);
        if (!scale.empty()) {
            key.logicDataref.ScaleFactor = leadingInteger(scale);
        }
        return true;
    }

    bool readCommands(CommandSet& set, const std::string& commandColumn, const std::string& speechColumn,
                      const std::string& kind, const Place& place, LegacyWarnings& warnings) {
        const std::string commands = trimmedText(commandColumn);
        if (commands.empty()) {
            return true;
        }
        std::string error = commandSetFromLegacyText(set, commands, &warnings);
        if (!error.empty()) {
            textError("The " + kind + " command(s)", commands, error, place);
            return false;
        }
        const std::string speech = trimmedText(speechColumn);
        error = speechSetFromLegacyText(set.speechSet, speech, &warnings);
        if (!error.empty()) {
            textError("The " + kind + " speech", speech, error, place);
            return false;
        }
        return true;
    }

    bool readNumericDataref(NumericDataref& dataref, const Fields& fields, const Place& place,
                            LegacyWarnings& warnings) {
        const std::string list = trimmedText(fields[16]);
        if (list.empty()) {
            return true;
        }
        const std::string error = bindLegacyNumericList(dataref, list);
        if (!error.empty()) {
            textError("The Numeric Dataref", list, error, place);
            return false;
        }
        if (!dataref.isValid()) {
            return true;
        }
        dataref.MultiplyBy = fields[17];
        dataref.setMin(cutToLimit(fields[18], NewDataRef::kMaxTextLength, "The minimum", &warnings));
        dataref.setMax(cutToLimit(fields[19], NewDataRef::kMaxTextLength, "The maximum", &warnings));
        readIncrementKeyword(fields[20], dataref, warnings);
        const std::string speechError =
            speechSetFromLegacyText(dataref.speechSet, trimmedText(fields[21]), &warnings);
        if (!speechError.empty()) {
            failed = true;
            problems.log("[ERROR] The numeric speech specified at line %d in %s has an error: %s", place.line,
                         place.path.c_str(), speechError.c_str());
        }
        if (dataref.IncrementMode != 0 && !dataref.isWritable()) {
            failed = true;
            problems.log("[ERROR] The numeric dataref specified at line %d in %s must be writable",
                         place.line, place.path.c_str());
        }
        return true;
    }

    void readFontIndex(KeyPadKey& key, const std::string& column, const Place& place) {
        const std::string text = trimmedText(column);
        if (text.empty()) {
            return;
        }
        const int font = leadingInteger(text);
        if (font < 0 || font > kLargestFontIndex) {
            failed = true;
            problems.log("[ERROR] The font index, %d, specified at line %d in %s must be between 0 and %d",
                         font, place.line, place.path.c_str(), kLargestFontIndex);
            return;
        }
        key.fontIndex = font;
    }

    bool readColors(KeyPadColorSet& set, const std::string& column, const Place& place,
                    LegacyWarnings& warnings) {
        const std::string colors = trimmedText(column);
        if (colors.empty()) {
            return true;
        }
        const std::string error = validateLegacyColorList(colors);
        if (!error.empty()) {
            textError("The color specification", colors, error, place);
            return false;
        }
        colorSetFromLegacyText(set, colors, &warnings);
        return true;
    }

    // A label part that did not parse is dropped; the reader says so.
    static void readLabel(KeyPadKey& key, const Fields& fields, LegacyWarnings& warnings) {
        std::string label = trimmedText(fields[24]);
        if (label.empty()) {
            label = fields[0];
        }
        const std::string error =
            conditionalLinesFromLegacyText(key.conditionalLabels, label, key, &warnings);
        for (const std::string& part : splitAtEvery(error, '\n')) {
            if (!part.empty()) {
                warnings.push_back("The label " + label + " lost a part: " + withoutLevel(part));
            }
        }
    }

    void lineError(const char* message, const Place& place) {
        failed = true;
        problems.log("%s at line %d in %s", message, place.line, place.path.c_str());
    }

    void numberError(const char* message, int value, const Place& place) {
        failed = true;
        problems.log("%s %d at line %d in %s", message, value, place.line, place.path.c_str());
    }

    // "[ERROR] <what> <text> at line N in <file> has an error: <error>", one line per line of
    // the error.
    void textError(const std::string& what, const std::string& text, const std::string& error,
                   const Place& place) {
        failed = true;
        for (const std::string& part : splitAtEvery(error, '\n')) {
            if (!part.empty()) {
                problems.log("[ERROR] %s %s at line %d in %s has an error: %s", what.c_str(), text.c_str(),
                             place.line, place.path.c_str(), part.c_str());
            }
        }
    }

    KeyPadConfiguration& configuration;
    ProblemLines problems;
    std::vector<IncludedFileIdentity> openFiles;
    int includeDepth = 0;
    int includeReads = 0;
    int includesNotRead = 0;
    int keyCount = 0;
    bool failed = false;
    bool cutShort = false; // an include line's file is there and holds keys that were not read
};

} // namespace

int loadLegacyXKeysCsv(KeyPadConfiguration& configuration, const std::string& path, bool* wholeTree) {
    KeyFileReader reader(configuration, path);
    const int result = reader.readMainFile();
    if (wholeTree != nullptr) {
        *wholeTree = reader.readWholeTree();
    }
    return result;
}

int loadLegacyXKeysCsvText(KeyPadConfiguration& configuration, std::string text, const std::string& path) {
    return KeyFileReader(configuration, path).readMainText(std::move(text));
}

std::string bindLegacyNumericList(NumericDataref& dataref, const std::string& text) {
    const std::vector<std::string> entries = splitAtEvery(withoutWhitespace(text), ';');
    if (entries.size() > kNumericListLimit) {
        return std::to_string(entries.size()) + " datarefs were specified by only " +
               std::to_string(kNumericListLimit) + " are allowed";
    }
    std::string error = dataref.bindByName(entries[0]);
    dataref.IncrementMode = 0;
    if (!error.empty()) {
        dataref.reset();
        return error;
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        NewDataRef slave;
        error = slave.bindByName(entries[i]);
        if (error.empty() && !slave.isWritable()) {
            error = "The slave dataref: " + entries[i] + ", must be writable";
        }
        if (!error.empty()) {
            dataref.reset();
            return error;
        }
        dataref.slaveDatarefs.push_back(slave);
    }
    return std::string();
}
