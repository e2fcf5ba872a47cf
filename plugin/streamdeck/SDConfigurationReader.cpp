// Reading the Stream Deck configuration file: the record objects and the document. Key parts
// use the keypad readers at today's keypad format, so nothing in them is upgraded.
#include "common/Base64.h"
#include "plugin/base/FileGate.h"
#include "plugin/base/JsonFileInput.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/base/VersionInfo.h"
#include "plugin/config/ColorJson.h"
#include "plugin/config/CommandJson.h"
#include "plugin/config/ImageStore.h"
#include "plugin/config/KeyJson.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/config/LabelJson.h"
#include "plugin/config/LogicTestJson.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/config/VistrelJson.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "plugin/streamdeck/StreamDeckManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace {

// Appended to the collected errors when reading a key or encoder throws; whatever was read before
// the throw stays in the definition.
const char* const kDefinitionReadFailed = "Unexpected error reading Stream Deck Device Configuration \n";
// Used by readTapTouch, whose own catch stops a throw there from also reaching the catch in
// SDEncoder::fromJson.
const char* const kTapTouchReadFailed = "Unexpected error reading Stream Deck Tap Touch Configuration \n";
const char* const kStreamDeckErrorsTitle = "Error(s) in the Stream Deck configuration files";
const char* const kMissingFileTitle = "Error(s) in the Tovenal Stream Deck configuration files";

// Returns a reference to a function-local static null for a missing member, so the result stays
// valid after the return and readers see a JSON null.
const nlohmann::json& memberOrNull(const nlohmann::json& record, const char* key) {
    static const nlohmann::json null;
    const nlohmann::json* found = json_fields::member(record, key);
    return found != nullptr ? *found : null;
}

const nlohmann::json& requiredNumber(const nlohmann::json& value) {
    if (!value.is_number()) {
        // Throws a nlohmann type_error, so it reaches the same std::exception catches as the
        // library's own errors.
        throw nlohmann::json::type_error::create(302, "a number is required", &value);
    }
    return value;
}

// A number, whole part taken and saturated to 32 bits; anything else is a type error.
int saturatedWholeNumber(const nlohmann::json& value) {
    requiredNumber(value);
    if (value.is_number_unsigned()) {
        // Unsigned values above INT_MAX clamp, so 3000000000 gives 2147483647, while smaller ones
        // convert exactly.
        return value.get<uint64_t>() > static_cast<uint64_t>(INT_MAX) ? INT_MAX : value.get<int>();
    }
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        // Signed 64-bit values clamp at both ends, so -5000000000 gives INT_MIN.
        return number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
    }
    // Floating values are truncated toward zero before clamping: 3.9 gives 3, -2.5 gives -2 and
    // 1e12 gives INT_MAX.
    const double number = std::trunc(value.get<double>());
    return number >= INT_MAX ? INT_MAX : number <= INT_MIN ? INT_MIN : static_cast<int>(number);
}

// A definition index of an entry: a missing or non-numeric one is a type error that ends the
// load; a number outside 0..count-1 skips the entry (false).
bool entryIndex(const nlohmann::json& entry, const char* key, int count, int& index) {
    const double number = json_fields::requiredNumber(entry, key);
    // With count 512, 511.7 gives index 511 after truncation, while 512 and -0.5 skip the entry.
    if (!(number >= 0.0 && number < count)) {
        return false;
    }
    index = static_cast<int>(number);
    return true;
}

void readKeyDefinitionMembers(SDKeyDefinition& key, const nlohmann::json& value, std::string& error) {
    using namespace json_fields;
    // The slot is emptied first, so members absent from the file end as defaults instead of
    // keeping earlier content.
    key.reset(0);
    key.name = json_fields::requiredText(value, "Name");
    readText(value, "Prefix", key.prefix);
    key.comments = json_fields::requiredText(value, "Comments");
    readText(value, "Tag", key.tag);
    // Each optional part is read only when readObject finds it, and the part readers add their
    // problems to error rather than stopping the read.
    if (const nlohmann::json* record = readObject(value, "Logic Dataref"))
        readLogicDatarefRecord(key.logicDataref, *record, error);
    if (const nlohmann::json* record = readObject(value, "Numeric Dataref"))
        readNumericDatarefRecord(key.numericDataref, *record, error);
    if (const nlohmann::json* set = readObject(value, "Conditional Commands"))
        appendPartError(error, readConditionalCommandSet(key.conditionalCommands, *set));
    if (const nlohmann::json* set = readObject(value, "Conditional Lines"))
        appendPartError(error, readConditionalLines(key.conditionalLines, *set));
    if (const nlohmann::json* set = readObject(value, "Conditional Backgrounds"))
        appendPartError(error, readColorSet(key.backgrounds, *set));
}

void readRotationCommand(KeyCommand& command, const nlohmann::json& value, const char* key,
                         std::string& error) {
    if (const nlohmann::json* record = json_fields::readObject(value, key))
        appendPartError(error, readKeyCommand(command, *record));
}

// The layout text of an item from its "BASE64" text; "" or the reason it does not decode.
std::string decodeLayout(SDLayoutItem& item, const std::string& base64) {
    // On a failed decode the item's text and UUID are left untouched, and only the reason line
    // comes back.
    std::string decoded;
    const std::string reason = base64Decode(base64, decoded);
    if (!reason.empty()) {
        return "[ERROR] The layout's BASE64 text does not decode: " + reason;
    }
    item.layoutText = std::move(decoded);
    // The UUID is refreshed right after the text, as updateUuid requires after every change of
    // layoutText.
    item.updateUuid();
    return std::string();
}

void readTapTouch(SDEncoder& encoder, const nlohmann::json& value, std::string& error) {
    // The tap-touch problems are gathered separately, so the catch can append its line after them
    // and hand both to error together.
    std::string tapError;
    try {
        readKeyDefinitionMembers(encoder.touchTapKey, value, tapError);
        if (const nlohmann::json* layouts = json_fields::readObject(value, "Layouts"))
            appendPartError(tapError, encoder.layouts.fromJson(*layouts));
    } catch (const std::exception&) {
        tapError += kTapTouchReadFailed;
    }
    appendPartError(error, tapError);
}

void readCurrentEncoderForm(SDEncoder& encoder, const nlohmann::json& value, std::string& error) {
    using namespace json_fields;
    // The current form is chosen only when "Function Name" is a string, so this read finds it
    // present.
    encoder.functionName = json_fields::requiredText(value, "Function Name");
    encoder.comments = json_fields::requiredText(value, "Comments");
    encoder.useEncoderDataref = json_fields::requiredFlag(value, "Use Encoder Dataref");
    encoder.encoderDatarefReverse = json_fields::requiredFlag(value, "Encoder Dataref Reverse");
    if (const nlohmann::json* record = readObject(value, "Encoder Dataref"))
        readNumericDatarefRecord(encoder.encoderDataref, *record, error);
    if (const nlohmann::json* record = readObject(value, "Encoder Logic Dataref"))
        readLogicDatarefRecord(encoder.encoderLogicDataref, *record, error);
    // A missing rotation command leaves that command as reset() left it, with no error.
    readRotationCommand(encoder.clockwiseCommand, value, "Clockwise Command", error);
    readRotationCommand(encoder.counterclockwiseCommand, value, "Counterclockwise Command", error);
    if (const nlohmann::json* set = readObject(value, "Dial Press Commands"))
        appendPartError(error, readConditionalCommandSet(encoder.dialPressCommands, *set));
    if (const nlohmann::json* tapTouch = readObject(value, "Tap Touch"))
        readTapTouch(encoder, *tapTouch, error);
}

// Older files stored an encoder as a key object with a few encoder members.
void readOlderEncoderForm(SDEncoder& encoder, const nlohmann::json& value, std::string& error) {
    using namespace json_fields;
    // The older members are read into a scratch key definition with the key reader, then moved to
    // their places in the encoder.
    SDKeyDefinition scratch;
    readKeyDefinitionMembers(scratch, value, error);
    encoder.functionName = std::move(scratch.name);
    encoder.comments = std::move(scratch.comments);
    // The single logic dataref of the older form serves both the tap-touch key and the encoder
    // logic.
    encoder.touchTapKey.logicDataref = scratch.logicDataref;
    encoder.encoderLogicDataref = scratch.logicDataref;
    encoder.encoderDataref = scratch.numericDataref;
    encoder.dialPressCommands = std::move(scratch.conditionalCommands);
    encoder.touchTapKey.conditionalLines = std::move(scratch.conditionalLines);
    encoder.touchTapKey.backgrounds = std::move(scratch.backgrounds);
    encoder.useEncoderDataref = json_fields::requiredFlag(value, "Use Encoder Dataref");
    encoder.encoderDatarefReverse = json_fields::requiredFlag(value, "Encoder Dataref Reverse");
    readRotationCommand(encoder.clockwiseCommand, value, "Clockwise Command", error);
    readRotationCommand(encoder.counterclockwiseCommand, value, "Counterclockwise Command", error);
    std::string layout;
    // A single older "Layout" text of at least three characters becomes a new layout item through
    // the pending-add path. A missing or shorter text falls through to a "Layouts" object, if
    // there is one.
    if (readText(value, "Layout", layout) && layout.size() >= SDLayoutItem::kShortestLayoutText) {
        encoder.layouts.addPending = true;
        encoder.layouts.addPendingItem();
        // The decoded text goes into the front item, and a failed decode leaves that item's text
        // empty and reports the reason.
        appendPartError(error, decodeLayout(encoder.layouts.items.front(), layout));
    } else if (const nlohmann::json* layouts = readObject(value, "Layouts")) {
        appendPartError(error, encoder.layouts.fromJson(*layouts));
    }
    // In the older form the tap-touch commands and numeric dataref were stored in members of their
    // own.
    if (const nlohmann::json* set = readObject(value, "Touch Tap Commands"))
        appendPartError(error, readConditionalCommandSet(encoder.touchTapKey.conditionalCommands, *set));
    if (const nlohmann::json* record = readObject(value, "Touch Tap Numeric Dataref"))
        readNumericDatarefRecord(encoder.touchTapKey.numericDataref, *record, error);
}

// Files without a version stored the rotation commands of a dial in mode Single meaning a press
// and a release.
void upgradeSingleRotationCommands(SDMultiEncoder& multiEncoder) {
    for (SDEncoder& encoder : multiEncoder.encoders) {
        // Encoders driven by an encoder dataref are left as they are.
        if (encoder.useEncoderDataref) {
            continue;
        }
        for (KeyCommand* command : {&encoder.clockwiseCommand, &encoder.counterclockwiseCommand}) {
            // Only Single changes to Continuous, and every other mode is kept.
            if (command->mode == kModeSingle) {
                command->mode = kModeContinuous;
            }
        }
    }
}

// A keypad or X-Touch Mini file, or JSON that is no object, would load as an empty document.
bool isStreamDeckDocument(const nlohmann::json& document) {
    // Both marker members are checked, so a file of either other kind is refused rather than read
    // as an empty document.
    return document.is_object() && !document.contains("Tovenal Configuration") &&
           !document.contains("X-TOUCH-MINI CONFIGURATION");
}

class DocumentReader {
  public:
    DocumentReader(SDConfiguration& configuration, const std::string& path)
        : configuration(configuration), path(path) {}

    // The problems found; JSON errors outside the record readers pass to the caller.
    std::string read(const nlohmann::json& document) {
        // The versions are read first because jsonVersion decides the multi-encoder upgrade and
        // the image binding below.
        json_fields::requireDocumentObject(document, false);
        readJsonVersion(document);
        readVersion(document);
        // Expressive commands are appended to the list in file order.
        if (const nlohmann::json* commands = json_fields::readObject(document, "Expressive Commands"))
            readListSkippingGaps(*commands, "Expressive Commands", errors,
                                 [this](const nlohmann::json& value) { readExpressiveCommand(value); });
        // Each key entry names its own slot through "Key Index", so entries may come in any order,
        // and a later entry for the same index reads over the earlier one.
        if (const nlohmann::json* keys = json_fields::indexedObject(document, "Keys", errors))
            readListSkippingGaps(*keys, "Keys", errors,
                                 [this](const nlohmann::json& entry) { readKey(entry); });
        if (const nlohmann::json* list = json_fields::indexedObject(document, "MultiEncoders", errors))
            readListSkippingGaps(*list, "MultiEncoders", errors,
                                 [this](const nlohmann::json& entry) { readMultiEncoder(entry); });
        configuration.comments = json_fields::requiredText(document, "Comments");
        // Images in the older nested "SD Configuration" object are registered before the top-level
        // ones.
        if (const nlohmann::json* older = json_fields::readObject(document, "SD Configuration"))
            readImages(*older);
        readImages(document);
        if (const nlohmann::json* record = json_fields::readObject(document, "Vistrel Configuration"))
            appendPartError(errors, readVistrelConfiguration(configuration.vistrelConfiguration, *record));
        json_fields::readText(document, "Prefix", configuration.prefix);
        // Binding comes last, after every image list is registered and every definition is read.
        bindImages();
        return errors;
    }

  private:
    void readJsonVersion(const nlohmann::json& document) {
        const nlohmann::json* version = json_fields::member(document, "Json Version");
        // Only an integer member counts: a missing, fractional or non-numeric one leaves 0, and a
        // negative one becomes 0.
        if (version != nullptr && version->is_number_integer())
            jsonVersion = std::max(0, saturatedWholeNumber(*version));
    }

    void readVersion(const nlohmann::json& document) {
        const nlohmann::json* record = json_fields::readObject(document, "Tovenal Version");
        if (!record)
            return;
        VersionInfo version;
        version.fromJson(*record);
        // A file saved by a newer version is still read after the warning.
        if (!version.isNotNewerThanProgram()) {
            showMessageBox("Warning",
                           "The Stream Deck configuration file: %s\n\nwas saved with a newer version of "
                           "Tovenal.\n\nYou may need to upgrade to Tovenal version %s or above for this "
                           "configuration to work properly",
                           path.c_str(), version.toString().c_str());
        }
    }

    void readExpressiveCommand(const nlohmann::json& value) {
        ExpressiveCommand command;
        const std::string error = command.fromJson(value);
        // The command is kept even when it reported errors, under whatever name it read.
        if (!error.empty())
            errors += "Error in expressive command " + command.Name + ":\n" + error + "\n\n";
        configuration.expressiveCommands.push_back(std::move(command));
    }

    void readKey(const nlohmann::json& entry) {
        int index = 0;
        // An index outside the key range skips the entry without an error line.
        if (!entryIndex(entry, "Key Index", SDConfiguration::kKeyCount, index))
            return;
        SDKeyDefinition& key = configuration.keys[static_cast<std::size_t>(index)];
        // A missing "Key" member is read as JSON null rather than skipped.
        const std::string error = key.fromJson(memberOrNull(entry, "Key"));
        // The display name is set after fromJson, so every slot read from the file shows its index
        // here. rebuildNameMaps later sets it again only for unnamed slots.
        key.displayName = "Key " + std::to_string(index);
        if (!error.empty())
            errors += "Error in key definition " + std::to_string(index) + ":\n" + error + "\n\n";
    }

    void readMultiEncoder(const nlohmann::json& entry) {
        int index = 0;
        if (!entryIndex(entry, "Encoder Index", SDConfiguration::kMultiEncoderCount, index))
            return;
        SDMultiEncoder& multiEncoder = configuration.multiEncoders[static_cast<std::size_t>(index)];
        const std::string error = multiEncoder.fromJson(memberOrNull(entry, "Encoder"));
        multiEncoder.displayName = "Encoder " + std::to_string(index);
        if (!error.empty())
            errors += "Error in encoder definition " + std::to_string(index) + ":\n" + error + "\n\n";
        // A file without an integer "Json Version" reads as 0, so its dials get the
        // Single-to-Continuous change.
        if (jsonVersion == 0)
            upgradeSingleRotationCommands(multiEncoder);
    }

    void readImages(const nlohmann::json& parent) {
        const nlohmann::json* images = json_fields::readObject(parent, "Images");
        if (!images)
            return;
        KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
        readListSkippingGaps(*images, "Images", errors, [&manager](const nlohmann::json& value) {
            ImageReference image;
            readImageReference(image, value);
            // Each image read is registered with the KeyPadConfigurationManager singleton.
            registerImage(manager, image);
        });
    }

    void bindImages() {
        KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
        // Files older than kJsonVersion (2) first have their cached images matched to files.
        if (jsonVersion < SDConfiguration::kJsonVersion)
            matchCachedImagesToFiles(manager);
        // With no cached images there is nothing to bind, and matchImageReferences, which notes an
        // edit, is not called.
        if (manager.cachedImages.empty())
            return;
        const std::string lines = configuration.matchImageReferences();
        if (!lines.empty())
            errors += "[ERROR] Updating Images for Stream Deck Device Configuration\n\n" + lines;
    }

    SDConfiguration& configuration;
    // This is a reference: the reader lives only inside readDocument, while the caller's path is
    // alive.
    const std::string& path;
    std::string errors;
    int jsonVersion = 0;
};

void resetDeviceContexts() {
    // Contexts are reset only when the manager already exists; it is not created here.
    if (StreamDeckManager::exists())
        StreamDeckManager::getInstance()->resetAllDeviceContexts();
}

} // namespace

std::string SDLayoutItem::fromJson(const nlohmann::json& value) {
    // Text, UUID and test are cleared first, so a member without "BASE64" or "Logic Test" leaves
    // that part of the item empty.
    layoutText.clear();
    uuid.clear();
    logicTest.reset();
    std::string error;
    std::string base64;
    // Texts shorter than kShortestLayoutText (3) are ignored without an error.
    if (json_fields::readText(value, "BASE64", base64) && base64.size() >= SDLayoutItem::kShortestLayoutText)
        appendPartError(error, decodeLayout(*this, base64));
    if (const nlohmann::json* test = json_fields::readObject(value, "Logic Test"))
        appendPartError(error, readLogicTest(logicTest, *test));
    return error;
}

std::string SDConditionalLayouts::fromJson(const nlohmann::json& value) {
    // clear also empties the default item and the selection.
    clear();
    std::string error;
    readListSkippingGaps(value, "Layouts", error, [this, &error](const nlohmann::json& member) {
        SDLayoutItem item;
        appendPartError(error, item.fromJson(member));
        // Items with problems are still kept, in file order.
        items.push_back(std::move(item));
    });
    return error;
}

std::string SDKeyDefinition::fromJson(const nlohmann::json& value) {
    std::string error;
    try {
        readKeyDefinitionMembers(*this, value, error);
    } catch (const std::exception&) {
        error += kDefinitionReadFailed;
    }
    return error;
}

std::string SDEncoder::fromJson(const nlohmann::json& value) {
    // The two form readers set only what they find, so the encoder is cleared first.
    reset();
    encoderDataref.reset();
    functionName.clear();
    comments.clear();
    std::string error;
    try {
        const nlohmann::json* name = json_fields::member(value, "Function Name");
        // A string "Function Name" marks the current form; anything else, including a non-string
        // member, is read as the older key-shaped form.
        if (name != nullptr && name->is_string())
            readCurrentEncoderForm(*this, value, error);
        else
            readOlderEncoderForm(*this, value, error);
    } catch (const std::exception&) {
        error += kDefinitionReadFailed;
    }
    return error;
}

std::string SDMultiEncoder::fromJson(const nlohmann::json& value) {
    using namespace json_fields;
    reset(0);
    std::string error;
    try {
        name = json_fields::requiredText(value, "Name");
        readText(value, "Prefix", prefix);
        comments = json_fields::requiredText(value, "Comments");
        readText(value, "Tag", tag);
        // at throws when "Reset Time" is missing, which ends the read with kDefinitionReadFailed
        // after the name and comments have been set.
        resetTime = saturatedWholeNumber(value.at("Reset Time"));
        readFlag(value, "Use Primary Encoder Logic", usePrimaryEncoderLogic);
        const nlohmann::json* list = readObject(value, "SingleEncoders");
        // The reset encoders are replaced only when the list has entries, so an empty or missing
        // list keeps them.
        if (list != nullptr && !NumberedList(*list, "SingleEncoders").entries().empty()) {
            encoders.clear();
            readListSkippingGaps(*list, "SingleEncoders", error,
                                 [this, &error](const nlohmann::json& member) {
                                     // Each entry read appends a fresh encoder, so the count
                                     // follows the entries read.
                                     encoders.emplace_back();
                                     appendPartError(error, encoders.back().fromJson(member));
                                 });
        }
    } catch (const std::exception&) {
        error += kDefinitionReadFailed;
    }
    return error;
}

bool SDConfiguration::load(const std::string& path) {
    // Device contexts are reset before anything is read, even when the load then fails.
    resetDeviceContexts();
    std::string usedPath = path;
    if (usedPath.empty()) {
        usedPath = getAircraftStreamDeckFilePath();
        // Only an empty path records the aircraft's file path, while filePath follows every load.
        aircraftFilePath = usedPath;
    }
    filePath = usedPath;
    document.renew();
    const LogCaptureScope capture;
    std::string text;
    // A missing path is reported before any reading, leaving the definitions as they were.
    if (!pathTaken(usedPath)) {
        noteFileLoaded(usedPath);
        logMessage("[ERROR] Tovenal Stream Deck Configuration: %s does not exist", usedPath.c_str());
        showCapturedLog(kMissingFileTitle);
        return false;
    }
    FileStamp stamp;
    // The stamp is taken before the read, so noteFileRead pairs the text with the file state it
    // came from.
    readFileStamp(usedPath, stamp);
    // The read logged why it refused the file.
    if (!readTextFile(usedPath, text)) {
        noteFileDidNotLoad(usedPath);
        showCapturedLog(kMissingFileTitle);
        return false;
    }
    noteFileRead(usedPath, stamp, textDigest(text));
    // The reset happens only now, so a file that could not be read leaves the current definitions
    // in place.
    reset();
    unread.clear(); // what it holds from here on was read from a file
    std::string errors;
    // Watches the whole read; if it reports a cut, the file is noted as not loaded even though it
    // was read.
    const ListCutWatch cuts;
    try {
        const nlohmann::json document = nlohmann::json::parse(text);
        // Another kind's file; a document that is no object at all is named by the reader below.
        if (document.is_object() && !isStreamDeckDocument(document)) {
            keepUnreadFile(usedPath);
            logMessage(
                "[ERROR] Reading Stream Deck Configuration: %s\n[ERROR] Not a Stream Deck configuration",
                usedPath.c_str());
            showCapturedLog(kStreamDeckErrorsTitle);
            return false;
        }
        errors = readDocument(document, usedPath);
    } catch (const std::exception& error) {
        // A throw can leave a partial read, so the maps are rebuilt for what was read and the file
        // counts as not loaded.
        rebuildNameMaps();
        keepUnreadFile(usedPath);
        logMessage("[ERROR] Unexpected error Reading Tovenal Configuration: %s%s", usedPath.c_str(),
                   jsonErrorNote(error).c_str());
        showCapturedLog(kStreamDeckErrorsTitle);
        return false;
    }
    if (cuts.anyCut())
        noteFileDidNotLoad(usedPath);
    else
        noteFileLoaded(usedPath);
    rebuildNameMaps();
    // The comparison text is taken after the maps are rebuilt, so even a load with problems counts
    // as unchanged until it is edited.
    lastSavedText = comparisonText();
    if (!errors.empty()) {
        logMessage("[ERROR] Reading Stream Deck Configuration: %s\n%s", usedPath.c_str(),
                   withoutEmptyLines(errors).c_str());
        showCapturedLog(kStreamDeckErrorsTitle);
        // Returns false, but what was read stays loaded.
        return false;
    }
    return true;
}

std::string SDConfiguration::readDocument(const nlohmann::json& document, const std::string& path) {
    // The keypad part readers see today's format, so nothing in them is upgraded.
    const ReadingVersionScope keypadFormat(kKeypadJsonVersion);
    // This counts as an edit, so contexts that show the old document are known to be stale.
    noteEdit();
    return DocumentReader(*this, path).read(document);
}

void SDConfiguration::keepUnreadFile(const std::string& path) {
    noteFileDidNotLoad(path);
    // What failed to load counts as saved, so no unsaved change is flagged for it.
    lastSavedText = comparisonText();
}

bool SDConfiguration::loadForCurrentAircraft() {
    resetDeviceContexts();
    reset();
    unread.clear(); // the aircraft's files, or no file at all, from here on
    document.renew();
    aircraftFilePath = getAircraftStreamDeckFilePath();
    // A folder in its place is the aircraft's file that did not load, not a missing one.
    if (pathTaken(aircraftFilePath)) {
        loadedFromDefault = false;
        // An empty path makes load use the aircraft's path again.
        return load(std::string());
    }
    // A missing aircraft file is noted as loaded, because it is absent rather than failed.
    noteFileLoaded(aircraftFilePath);
    const std::string defaultPath = getPluginDirectory() + "Tovenal-SD.json";
    // The default is used only when it is a file, and a folder in its place is neither read nor
    // noted as loaded.
    if (fileExists(defaultPath)) {
        loadedFromDefault = true;
        return load(defaultPath);
    }
    if (!pathTaken(defaultPath)) {
        noteFileLoaded(defaultPath);
    }
    // With neither file present, the reset document becomes the saved state.
    lastSavedText = comparisonText();
    return true;
}
