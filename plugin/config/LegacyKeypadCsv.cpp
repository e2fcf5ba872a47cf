#include "plugin/config/LegacyKeypadCsv.h"

#include "plugin/base/Logging.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/ProblemLines.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/LegacyCsvFile.h"
#include "plugin/config/LegacyTextRules.h"

#include <utility>

namespace {

constexpr int kSlotColumns = 10;
constexpr std::size_t kShortFieldLimit = decltype(LegacySlotDefinition::MIN)::kMaxBytes;

LegacySlotStore& slotStore() {
    static LegacySlotStore store;
    return store;
}

// The file the list is read from, or "" when there is none to read.
std::string legacyKeypadListPath() {
    const std::string aircraftList = getAircraftConfigurationPath(kLegacyNumericKeypadFile);
    if (fileExists(aircraftList)) {
        return aircraftList;
    }
    if (legacyKeyFileExists()) {
        return std::string(); // an aircraft with legacy keys brings its own list or none
    }
    return getPluginDirectory() + "Tovenal.csv";
}

void readMode(const std::string& column, LegacySlotDefinition& slot) {
    const std::string keyword = toUpperString(trimmedText(column).c_str());
    static const struct {
        const char* keyword;
        int mode;
        bool goingDown;
    } kExactKeywords[] = {{"TRUE", kLegacyModeWrap, false},      {"WRAP", kLegacyModeWrap, false},
                          {"UP-DOWN", kLegacyModeUpDown, false}, {"DOWN-UP", kLegacyModeUpDown, true},
                          {"UP", kLegacyModeUp, false},          {"DOWN", kLegacyModeDown, false}};
    for (const auto& exact : kExactKeywords) {
        if (keyword == exact.keyword) {
            slot.mode = exact.mode;
            slot.goingDown = exact.goingDown;
            return;
        }
    }
    if (keyword.find("SET_") != std::string::npos) {
        slot.mode = kLegacyModeSet;
        slot.radioValue = leadingInteger(keyword.size() > 4 ? keyword.c_str() + 4 : "");
    }
}

bool isCsvComment(const std::string& line) {
    return line.size() >= 2 && line.compare(0, 2, "--") == 0;
}

class KeypadListReader {
  public:
    explicit KeypadListReader(const std::string& path) : path(path), problems(path) {}

    int read() {
        LegacyCsvFile file;
        if (!file.open(path)) {
            return 0;
        }
        logMessage("Reading %s", path.c_str());
        std::string line;
        while (file.nextLine(line)) {
            lineNumber = file.lineNumber();
            readLine(line);
        }
        return failed ? -1 : slotLines;
    }

  private:
    void readLine(const std::string& line) {
        if (isCsvComment(line)) {
            return;
        }
        const std::vector<std::string> fields = splitCsvFields(line);
        if (lineNumber == 1) {
            checkHeader(fields);
            return;
        }
        if (trimmedText(line).empty()) {
            return;
        }
        if (fields.size() != kSlotColumns) {
            error("[ERROR] Invalid number of columns");
            return;
        }
        readSlotLine(fields);
    }

    void checkHeader(const std::vector<std::string>& fields) {
        if (fields.size() != kSlotColumns) {
            failed = true;
            problems.log(
                "[ERROR] The configuration file at %s has %d columns when it should have %d columns. "
                "Possibly it needs to be updated to this version of Tovenal",
                path.c_str(), static_cast<int>(fields.size()), kSlotColumns);
        }
    }

    void readSlotLine(const std::vector<std::string>& fields) {
        if (fields[2].empty() && fields[3].empty()) {
            return; // a spacer line
        }
        const int number = leadingInteger(fields[2]);
        if (fields[2].empty() || number < 1 || number > kLegacySlotCount) {
            error("[ERROR] Invalid dataref number");
            return;
        }
        const int slot = number - 1;
        store(slot, LegacySlotDefinition()); // a slot named twice starts again
        LegacySlotDefinition definition;
        const std::string list = trimmedText(fields[3]);
        const std::string bindError = definition.bindDatarefList(list);
        if (!bindError.empty()) {
            failed = true;
            problems.log("[ERROR] Dataref %s at line %d in %s has an error: %s", list.c_str(), lineNumber,
                         path.c_str(), bindError.c_str());
            return;
        }
        const std::string command = trimmedText(fields[4]);
        readPiggybackCommand(command, definition);
        definition.Multiply = limited(fields[5], kShortFieldLimit, "The multiplier");
        definition.MIN = limited(fields[6], kShortFieldLimit, "The minimum");
        definition.MAX = limited(fields[7], kShortFieldLimit, "The maximum");
        readMode(fields[8], definition);
        if (definition.mode != kLegacyModeNone && !command.empty()) {
            failed = true;
            problems.log(
                "[ERROR] Error Dataref %d has Incremental enabled but has also specified a piggyback "
                "command",
                number);
        }
        definition.speech =
            limited(trimmedText(fields[9]), decltype(definition.speech)::kMaxBytes, "The speech");
        store(slot, definition);
        ++slotLines;
    }

    void readPiggybackCommand(const std::string& command, LegacySlotDefinition& definition) {
        if (command.empty()) {
            return;
        }
        definition.piggybackCommand = XPLMFindCommand(command.c_str());
        if (definition.piggybackCommand == nullptr) {
            failed = true;
            problems.log("[ERROR] Unable to find Piggyback command %s at line %d in %s", command.c_str(),
                         lineNumber, path.c_str());
        }
    }

    // The column cut to its field's limit; a cut is logged.
    std::string limited(const std::string& text, std::size_t limit, const char* what) {
        LegacyWarnings warnings;
        const std::string cut = cutToLimit(text, limit, what, &warnings);
        for (const std::string& warning : warnings) {
            problems.log("[WARNING] %s at line %d in %s", warning.c_str(), lineNumber, path.c_str());
        }
        return cut;
    }

    void error(const char* message) {
        failed = true;
        problems.log("%s at line %d in %s", message, lineNumber, path.c_str());
    }

    static void store(int slot, const LegacySlotDefinition& definition) {
        if (slotStore().store) {
            slotStore().store(slot, definition);
        }
    }

    const std::string path;
    ProblemLines problems;
    int lineNumber = 0;
    int slotLines = 0;
    bool failed = false;
};

} // namespace

void setLegacySlotStore(LegacySlotStore store) {
    slotStore() = std::move(store);
}

int loadLegacyKeypadCsvFile(const std::string& path) {
    if (slotStore().clearAll) {
        slotStore().clearAll();
    }
    return KeypadListReader(path).read();
}

int loadLegacyKeypadCsv() {
    const std::string path = legacyKeypadListPath();
    if (path.empty()) {
        if (slotStore().clearAll) {
            slotStore().clearAll();
        }
        return 0;
    }
    return loadLegacyKeypadCsvFile(path);
}
