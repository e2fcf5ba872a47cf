/*
 * Loads a keypad configuration file into a KeyPadConfiguration and reads parsed documents into it.
 * loadKeyPadConfiguration parses the whole file before touching anything, then closes the virtual
 * devices, resets the configuration in Normal mode and hands the document to DocumentReader.
 * DocumentReader walks the members of "Tovenal Configuration" in a fixed order and gathers every
 * problem as one error line. The image store and include-file work run through KeypadLoadSteps
 * held in one function-local static; setKeypadLoadSteps installs them, and an empty step is
 * skipped. After the read the file is either noted as loaded or kept as unread, a snapshot is
 * retaken, include files are loaded and the virtual devices reopen.
 */
#include "plugin/config/KeyPadConfigurationReader.h"

#include "plugin/base/FileGate.h"
#include "plugin/base/JsonFileInput.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFileReader.h"
#include "plugin/base/Utilities.h"
#include "plugin/base/VersionInfo.h"
#include "plugin/config/ColorJson.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/JsonKinds.h"
#include "plugin/config/KeyJson.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/config/LayoutJson.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/config/VistrelJson.h"
#include "plugin/model/FormulaDatarefUsage.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"

#include <climits>
#include <exception>
#include <utility>

// Passed both to showCapturedLog and to the capture's showNewLines, so every window a load opens
// carries this title.
const char* const kConfigurationErrorsTitle = "Error(s) in the Tovenal configuration files";

namespace {

// readUnits accepts unit numbers 0 through this value and rejects any other member name with an
// error line.
constexpr long long kLargestUnit = kKeyPadUnitCount - 1;

// The static exists before any setKeypadLoadSteps call; until then each std::function is empty,
// which is why every caller tests a step before calling it.
KeypadLoadSteps& loadSteps() {
    static KeypadLoadSteps steps;
    return steps;
}

// Gathers the error lines of every step in `errors` and returns them from read. It holds
// references to the configuration and the path, so it lives only as the temporary built in
// readKeyPadConfiguration.
class DocumentReader {
  public:
    // releaseKeyRecords: the document is writable and nothing needs it afterwards.
    DocumentReader(KeyPadConfiguration& configuration, KeypadReadMode mode, const std::string& path,
                   bool releaseKeyRecords)
        : configuration(configuration), mode(mode), path(path), releaseKeyRecords(releaseKeyRecords) {}

    // A missing or null configuration member gives one error line, yet the top-level expressive
    // commands and image matching still run, so such a file still returns normally.
    std::string read(const nlohmann::json& document) {
        // JSON null reads as a file without the configuration's member.
        json_fields::requireDocumentObject(document, true);
        const nlohmann::json* members = json_fields::member(document, "Tovenal Configuration");
        if (!members || members->is_null()) {
            errors += "[ERROR] Unable to find Tovenal Configuration property\n";
        } else if (!members->is_object()) {
            errors += "[ERROR] Unable to find Tovenal Configuration property\n";
            // The error line is appended first, but the throw leaves read, so the caller sees only
            // the exception; readParsedDocument turns it into the "Unexpected error" log line.
            throw nlohmann::json::type_error::create(302,
                                                     "\"Tovenal Configuration\" is " +
                                                         json_fields::kindName(*members) +
                                                         " where an object belongs",
                                                     members);
        } else {
            readMembers(*members);
        }
        // Runs after readMembers, which reads the same member inside the configuration, so
        // commands from both places are added.
        readExpressiveCommands(document);
        // Runs last, once readImages has registered every image of the file; its returned lines
        // join the errors.
        if (loadSteps().matchImageReferences)
            errors += loadSteps().matchImageReferences(configuration);
        return errors;
    }

  private:
    // Only Normal mode takes the comments. Neither Disable Includes, the include file list nor the
    // layouts are read in Include mode, so an include file can neither name further include files
    // nor add layouts.
    void readMembers(const nlohmann::json& members) {
        readVersion(members);
        readImages(members);
        // Read before the vistrel, formula and unit parts, so those parts see the file's version
        // through setReadingJsonVersion.
        readJsonVersion(members);
        if (mode == KeypadReadMode::Normal)
            json_fields::readText(members, "Configuration Comments", configuration.configurationComments);
        readVistrel(members);
        readFormulas(members);
        if (mode != KeypadReadMode::Include) {
            json_fields::readFlag(members, "Disable Includes", configuration.disableIncludes);
            readIncludeFiles(members);
        }
        readUnits(members);
        if (mode != KeypadReadMode::Include)
            readLayouts(members);
        readExpressiveCommands(members);
    }

    // A newer file only raises a warning box; the read goes on with whatever it understands.
    void readVersion(const nlohmann::json& members) {
        const nlohmann::json* record = json_fields::readObject(members, "Tovenal Version");
        if (!record)
            return;
        VersionInfo version;
        version.fromJson(*record);
        if (!version.isNotNewerThanProgram()) {
            showMessageBox(
                "Warning",
                "The X-Keys configuration file: %s\n\nwas saved with a newer version of Tovenal.\n\n"
                "You may need to upgrade to Tovenal version %s or above for this configuration to "
                "work properly",
                path.c_str(), version.toString().c_str());
        }
    }

    // Each entry becomes an ImageReference handed to registerImage; the list's numbering problems
    // are appended after the loop.
    void readImages(const nlohmann::json& members) {
        const nlohmann::json* images = json_fields::readObject(members, "Images");
        if (!images)
            return;
        const NumberedList list(*images, "Images");
        for (std::size_t position = 0; position < list.positionCount(); ++position) {
            ImageReference image;
            readImageReference(image, list.at(position));
            if (loadSteps().registerImage)
                loadSteps().registerImage(image);
        }
        errors += list.report();
    }

    // A version that is missing or not an unsigned integer is ignored, leaving the value the
    // caller set, 0 from loadKeyPadConfiguration.
    void readJsonVersion(const nlohmann::json& members) {
        const nlohmann::json* version = json_fields::member(members, "Json Version");
        if (!version || !isUnsignedInteger(*version))
            return;
        const uint64_t value = unsignedValue(*version);
        // Clamped so the int cast cannot overflow: a stored 5000000000 reads as 2147483647.
        const unsigned stored =
            value > INT_MAX ? static_cast<unsigned>(INT_MAX) : static_cast<unsigned>(value);
        configuration.JsonVersion = static_cast<int>(stored);
        setReadingJsonVersion(stored);
    }

    void readVistrel(const nlohmann::json& members) {
        if (const nlohmann::json* record = json_fields::readObject(members, "Vistrel Configuration"))
            appendPartError(errors, readVistrelConfiguration(configuration.vistrelConfiguration, *record));
    }

    // A formula is added even when fromJson reports an error, so what it did read is kept and the
    // error names its position.
    void readFormulas(const nlohmann::json& members) {
        const nlohmann::json* formulas = json_fields::readObject(members, "FORMULAS");
        if (!formulas)
            return;
        const NumberedList list(*formulas, "FORMULAS");
        for (std::size_t position = 0; position < list.positionCount(); ++position) {
            Formula formula;
            const std::string error = formula.fromJson(list.at(position));
            addFormula(std::move(formula), position);
            if (!error.empty())
                errors += "[ERROR] Reading Formula: " + std::to_string(position) + "\n" + error;
        }
        errors += list.report();
    }

    // Include mode matches by name: the first formula with the same name takes the new one unless
    // it is Locked, in which case the new formula is dropped. No match, or another mode, falls
    // through to the ID check.
    void addFormula(Formula&& formula, std::size_t position) {
        std::vector<Formula>& items = configuration.formulas.items;
        if (mode == KeypadReadMode::Include) {
            for (Formula& existing : items) {
                if (existing.getName() == formula.getName()) {
                    if (!existing.Locked)
                        existing = std::move(formula);
                    return;
                }
            }
        }
        // A clashing ID gets a fresh one, so IDs stay unique among the stored formulas.
        if (configuration.formulas.findFormulaById(formula.ID) >= 0) {
            formula.assignNewId();
            errors += "[WARNING] Formula: " + std::to_string(position) +
                      " had the same GUI as another formula. A new GUID has been created for this formula\n";
        }
        items.push_back(std::move(formula));
    }

    void readIncludeFiles(const nlohmann::json& members) {
        const nlohmann::json* names = json_fields::readObject(members, "Include Files");
        if (!names)
            return;
        const NumberedList list(*names, "Include Files");
        // A missing or non-text name ends the read as a type error.
        for (std::size_t position = 0; position < list.positionCount(); ++position)
            configuration.includeFiles.push_back(list.at(position).get<std::string>());
        errors += list.report();
    }

    // Unit members are visited in the object's order. The number is what atoi reads from the start
    // of the name, so "12abc" selects unit 12, a name without leading digits selects unit 0, and
    // "-1" or a number past kLargestUnit is rejected.
    void readUnits(const nlohmann::json& members) {
        const nlohmann::json* units = json_fields::readObject(members, "UNITS");
        if (!units)
            return;
        for (auto member = units->begin(); member != units->end(); ++member) {
            const long long number = leadingNumber(member.key());
            if (number < 0 || number > kLargestUnit) {
                errors += "[ERROR] Reading unit: " + member.key() + "\n" +
                          "Invalid Unit Number: " + member.key() + "\n";
                continue;
            }
            const std::string error =
                readUnitRecord(configuration.unit(static_cast<int>(number)), member.value());
            if (!error.empty())
                errors += "[ERROR] Reading unit: " + member.key() + "\n" + error;
        }
    }

    // The const_cast is sound only because releaseKeyRecords is set just by the rvalue overload,
    // whose document was handed over to be consumed.
    std::string readUnitRecord(KeyPadUnit& unit, const nlohmann::json& record) {
        if (!releaseKeyRecords)
            return readUnit(unit, record);
        // Writable: the document itself was handed over to be read.
        return readUnitReleasingKeys(unit, const_cast<nlohmann::json&>(record));
    }

    void readLayouts(const nlohmann::json& members) {
        const nlohmann::json* layouts = json_fields::readObject(members, "Virtual Device Layouts");
        if (!layouts)
            return;
        const NumberedList list(*layouts, "Virtual Device Layouts");
        // Entries carry their own index, so an error names the member's index; each layout is
        // stored even when its read reported an error.
        for (const NumberedList::Entry& entry : list.entries()) {
            VirtualDeviceLayout layout;
            const std::string error = readVirtualDeviceLayout(layout, *entry.value);
            configuration.virtualDeviceLayouts.push_back(layout);
            if (!error.empty())
                errors += "[ERROR] Reading VD Layout: " + std::to_string(entry.index) + "\n" + error;
        }
        errors += list.report();
    }

    // Inside "Tovenal Configuration", and beside it in older files.
    void readExpressiveCommands(const nlohmann::json& parent) {
        const nlohmann::json* commands = json_fields::readObject(parent, "Expressive Commands");
        if (!commands)
            return;
        const NumberedList list(*commands, "Expressive Commands");
        for (std::size_t position = 0; position < list.positionCount(); ++position) {
            ExpressiveCommand command;
            // The command is added whether or not its read reported an error.
            appendPartError(errors, command.fromJson(list.at(position)));
            addExpressiveCommand(std::move(command));
        }
        errors += list.report();
    }

    // Include mode replaces a same-name command whatever its state; other modes append, so
    // duplicate names can coexist there.
    void addExpressiveCommand(ExpressiveCommand&& command) {
        if (mode == KeypadReadMode::Include) {
            if (ExpressiveCommand* existing = configuration.findExpressiveCommand(command.Name)) {
                *existing = std::move(command);
                return;
            }
        }
        configuration.expressiveCommands.push_back(std::move(command));
    }

    KeyPadConfiguration& configuration;
    KeypadReadMode mode;
    const std::string& path;
    const bool releaseKeyRecords;
    std::string errors;
};

// The editor service may be unset, which counts as not shown.
bool isConfigurationEditorShown() {
    const auto& isShown = configurationServices().isKeyEditorShown;
    return isShown && isShown();
}

void showLoadErrors() {
    showCapturedLog(kConfigurationErrorsTitle);
}

// An empty append path means the configuration's own file; otherwise includeMode chooses between
// Include and Append.
KeypadReadMode readModeFor(const KeyPadConfiguration& configuration, const std::string& appendPath) {
    if (appendPath.empty())
        return KeypadReadMode::Normal;
    return configuration.includeMode ? KeypadReadMode::Include : KeypadReadMode::Append;
}

// A file that failed to load, read in any mode (the default file is appended): every save asks
// before it replaces it (see UnloadedFiles.h). A configuration whose own file it was counts as
// unchanged.
void keepUnreadFile(KeyPadConfiguration& configuration, KeypadReadMode mode, const std::string& path) {
    noteFileDidNotLoad(path);
    // Hint 0 reserves nothing, leaving the snapshot's room to grow as it is written.
    if (mode == KeypadReadMode::Normal)
        retakeKeyPadSnapshot(configuration, 0);
}

// A file of another kind, or with its top member misspelt, is no keypad configuration.
bool isKeypadDocument(const nlohmann::json& document) {
    // Stricter than read, which accepts a missing or null member; this test only decides whether
    // the file counts as loaded.
    if (!document.is_object()) {
        return false;
    }
    const auto root = document.find("Tovenal Configuration");
    return root != document.end() && root->is_object();
}

// Unreadable: opening or reading failed. NotJson: the whole file was read but did not parse.
// Parsed: the document holds the file.
enum class FileParse { Unreadable, NotJson, Parsed };

// The whole file is read either way, so a read that fails after a syntax error still counts.
// errorPlace: where a file that is no JSON breaks, or what it met there, for the log line.
FileParse parseFile(const std::string& path, nlohmann::json& document, std::size_t& size,
                    std::string& errorPlace) {
    TextFileReader file(path);
    if (!file.isOpen())
        return FileParse::Unreadable; // the file has logged why
    // The stamp is taken before parsing, so it describes the file as it was opened.
    FileStamp stamp;
    file.readStamp(stamp);
    bool parsed = true;
    try {
        document = parseJsonFile(file);
    } catch (const std::exception& error) {
        errorPlace = jsonErrorNote(error);
        // Reading to the end makes bytesRead and the digest cover the whole file, not only the
        // part before the syntax error.
        file.readToEnd();
        parsed = false;
    }
    size = file.bytesRead();
    if (file.failed())
        return FileParse::Unreadable;
    // Recorded for NotJson files as well, since the whole file was read.
    noteFileRead(path, stamp, file.digest());
    return parsed ? FileParse::Parsed : FileParse::NotJson;
}

// False when the read ended through an exception, with what it met in `note`; what was read
// stays. The document goes with it.
bool readParsedDocument(KeyPadConfiguration& configuration, nlohmann::json document, KeypadReadMode mode,
                        const std::string& path, std::string& errors, std::string& note) {
    try {
        errors = readKeyPadConfiguration(configuration, std::move(document), mode, path);
        return true;
    } catch (const std::exception& error) {
        note = jsonErrorNote(error);
        return false;
    }
}

} // namespace

// Replaces all four steps at once; a member left empty in the argument turns that step off.
void setKeypadLoadSteps(KeypadLoadSteps steps) {
    loadSteps() = std::move(steps);
}

std::string readKeyPadConfiguration(KeyPadConfiguration& configuration, const nlohmann::json& document,
                                    KeypadReadMode mode, const std::string& path) {
    // Reads from a document the caller keeps, so no key record is released.
    return DocumentReader(configuration, mode, path, false).read(document);
}

std::string readKeyPadConfiguration(KeyPadConfiguration& configuration, nlohmann::json&& document,
                                    KeypadReadMode mode, const std::string& path) {
    // The named rvalue binds to the const read, while releaseKeyRecords lets readUnitRecord free
    // key records of this document.
    return DocumentReader(configuration, mode, path, true).read(document);
}

bool loadKeyPadConfiguration(KeyPadConfiguration& configuration, const std::string& appendPath,
                             bool alreadyReset) {
    // Captured before the virtual devices close, so a shown editor can be reopened after a clean
    // load.
    const bool editorShown = isConfigurationEditorShown();
    const std::string path = appendPath.empty() ? configuration.filePath : appendPath;
    const KeypadReadMode mode = readModeFor(configuration, appendPath);
    // Collects this load's log lines for showLoadErrors and for showNewLines at the end.
    const LogCaptureScope capture;
    // A missing file returns before anything is reset or closed.
    if (!pathTaken(path)) {
        noteFileLoaded(path);
        logMessage("[ERROR] Tovenal Configuration: %s does not exist", path.c_str());
        showLoadErrors();
        return false;
    }
    // Parsed before anything is reset, so a file that cannot be read leaves everything as it was.
    nlohmann::json document;
    std::size_t size = 0;
    std::string errorNote;
    const FileParse parse = parseFile(path, document, size, errorNote);
    // Unreadable files leave the configuration and the virtual devices untouched.
    if (parse == FileParse::Unreadable) {
        noteFileDidNotLoad(path);
        showLoadErrors();
        return false;
    }
    // Tested here because the document is moved into the read below.
    const bool keypadDocument = parse == FileParse::Parsed && isKeypadDocument(document);
    // From here on the configuration changes: devices close and the formula dataref usage is
    // dropped before the read refills them.
    runConfigurationService(configurationServices().closeVirtualDevices);
    forgetFormulaDatarefUsage(&configuration);
    if (mode == KeypadReadMode::Normal) {
        if (!alreadyReset)
            configuration.reset();
        configuration.document.renew();
        configuration.unread.clear(); // its own file, read from here on
    }
    // A file without "Json Version" reads as version 0; readJsonVersion replaces both values when
    // the member is present.
    configuration.JsonVersion = 0;
    const ReadingVersionScope versionScope(0);
    std::string errors;
    // A read in which any list was cut keeps the file as unread below, so a later save asks before
    // replacing it.
    const ListCutWatch cuts;
    // A file that is not JSON and a read that threw both take this path, with what the parser or
    // reader met appended to the log line.
    if (parse != FileParse::Parsed ||
        !readParsedDocument(configuration, std::move(document), mode, path, errors, errorNote)) {
        logMessage("[ERROR] Unexpected error Reading Tovenal Configuration: %s%s", path.c_str(),
                   errorNote.c_str());
        keepUnreadFile(configuration, mode, path);
        showLoadErrors();
        return false;
    }
    // A read without exceptions still counts as loaded only when the file had the configuration
    // object and nothing was cut.
    if (keypadDocument && !cuts.anyCut())
        noteFileLoaded(path);
    else
        keepUnreadFile(configuration, mode, path);
    // Shown before the include files are read, which add their lines to the window.
    if (!errors.empty()) {
        logMessage("[ERROR] Reading Tovenal Configuration: %s\n%s", path.c_str(),
                   withoutEmptyLines(errors).c_str());
        showLoadErrors();
    }
    // What an Append adds is an edit of the configuration, saved, kept or dropped as any other; an
    // include file's caller puts back the snapshot from before the include files.
    if (mode != KeypadReadMode::Append && mode != KeypadReadMode::Include)
        retakeKeyPadSnapshot(configuration, size + size / 8);
    // Include files are loaded only after the own file's snapshot, so their content is not part of
    // it.
    if (mode == KeypadReadMode::Normal && loadSteps().loadIncludes)
        loadSteps().loadIncludes(configuration);
    // Recounted after the include files so the counts cover the keys they added.
    configuration.recountDefinedKeys();
    runConfigurationService(configurationServices().openVirtualDevices);
    // Reached with errors after the devices reopened, so the editor is not reshown and the image
    // matching below is skipped.
    if (!errors.empty())
        return false;
    // A clean read still shows lines logged since the capture began, such as those from include
    // files.
    capture.showNewLines(kConfigurationErrorsTitle);
    if (editorShown)
        runConfigurationService(configurationServices().showKeyEditor);
    // Files written before the current version get their cached images matched to files, then
    // their image references matched again.
    if (readingJsonVersion() < kKeypadJsonVersion) {
        if (loadSteps().matchCachedImagesToFiles)
            loadSteps().matchCachedImagesToFiles();
        if (loadSteps().matchImageReferences)
            loadSteps().matchImageReferences(configuration);
    }
    return true;
}
