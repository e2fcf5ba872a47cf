// Writing the Stream Deck configuration file: the record objects, the document and its saves.
#include "common/Base64.h"
#include "common/Md5.h"
#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/base/VersionInfo.h"
#include "plugin/config/ColorJson.h"
#include "plugin/config/CommandJson.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/ConfiguredAircraft.h"
#include "plugin/config/KeyJson.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/LabelJson.h"
#include "plugin/config/LogicTestJson.h"
#include "plugin/config/VistrelJson.h"
#include "plugin/model/JsonLists.h"
#include "plugin/streamdeck/SDConfiguration.h"

#include <system_error>

namespace {

// Builds the members that a key record and an encoder's "Tap Touch" record share.
// SDKeyDefinition::toJson returns this record unchanged, while SDEncoder::toJson adds "Layouts" to
// it.
nlohmann::json writeKeyMembers(SDKeyDefinition& key) {
    nlohmann::json record;
    record["Name"] = key.name;
    record["Prefix"] = key.prefix;
    record["Comments"] = key.comments;
    record["Tag"] = key.tag;
    record["Logic Dataref"] = key.logicDataref.toJson();
    record["Numeric Dataref"] = writeNumericDataref(key.numericDataref);
    record["Conditional Commands"] = writeConditionalCommandSet(key.conditionalCommands);
    record["Conditional Lines"] = writeConditionalLines(key.conditionalLines);
    record["Conditional Backgrounds"] = writeColorSet(key.backgrounds);
    return record;
}

// Definitions with content, each as {indexName: i, objectName: object}, numbered in order.
template <typename Definition>
nlohmann::json writeDefinitions(std::vector<Definition>& definitions, const char* indexName,
                                const char* objectName) {
    nlohmann::json list;
    std::size_t written = 0;
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (!definitions[i].hasContent()) {
            continue;
        }
        // Entries are numbered by a running count of written entries, and the vector index goes
        // under indexName. For example, content at positions 0 and 3 gives "0" {index 0} and "1"
        // {index 3}. With no content at all the list stays a null json, which putWhenNotNull
        // leaves out.
        nlohmann::json& entry = list[std::to_string(written++)];
        entry[indexName] = i;
        entry[objectName] = definitions[i].toJson();
    }
    return list;
}

// The stored images that are in use, in the order of their keys.
nlohmann::json writeImages(const SDConfiguration& configuration) {
    // The references are keyed in a std::map, so they come out in key order. Only those with a use
    // count above zero are written, numbered consecutively from "0".
    std::map<std::string, ImageReference> images;
    configuration.collectImageReferences(images);
    nlohmann::json list;
    std::size_t written = 0;
    for (const auto& entry : images) {
        if (entry.second.useCount > 0) {
            list[std::to_string(written++)] = writeImageReference(entry.second, true);
        }
    }
    return list;
}

// Each expressive command is written through its own toJson by way of writeIndexedList.
nlohmann::json writeExpressiveCommands(std::list<ExpressiveCommand>& commands) {
    return writeIndexedList(commands, [](ExpressiveCommand& command) { return command.toJson(); });
}

// A null value, such as a list that got no entries, leaves the member absent instead of writing
// null. The value is taken by copy so it can be moved into the document.
void putWhenNotNull(nlohmann::json& document, const char* name, nlohmann::json value) {
    if (!value.is_null()) {
        document[name] = std::move(value);
    }
}

// The text is on a single line with no indentation and non-ASCII characters kept. Invalid UTF-8 is
// replaced instead of making dump throw, so building comparison text or fingerprints cannot fail
// on bad text.
std::string compactText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Each definition with content adds a line made of the label, its vector index and its compact
// JSON, such as "\nKey 3: {...}". When fingerprints are refreshed, the MD5 digests exactly that
// text. Definitions without content add no text, but their fingerprints are still refreshed
// through updateFingerprint.
template <typename Definition>
void appendDefinitionTexts(std::vector<Definition>& definitions, const char* label, bool refreshFingerprints,
                           std::string& text) {
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        Definition& definition = definitions[i];
        if (definition.hasContent()) {
            const std::string definitionText = compactText(definition.toJson());
            text += label + std::to_string(i) + ": " + definitionText;
            if (refreshFingerprints) {
                definition.fingerprint = md5Hex(definitionText);
            }
        } else if (refreshFingerprints) {
            definition.updateFingerprint();
        }
    }
}

} // namespace

nlohmann::json SDLayoutItem::toJson() {
    nlohmann::json record;
    // A layout text shorter than kShortestLayoutText is stored as an empty string instead of being
    // base64-encoded.
    record["BASE64"] =
        layoutText.size() < SDLayoutItem::kShortestLayoutText ? std::string() : base64Encode(layoutText);
    record["Logic Test"] = writeLogicTest(logicTest);
    return record;
}

nlohmann::json SDConditionalLayouts::toJson() {
    return writeIndexedList(items, [](SDLayoutItem& item) { return item.toJson(); });
}

nlohmann::json SDKeyDefinition::toJson() {
    return writeKeyMembers(*this);
}

nlohmann::json SDEncoder::toJson() {
    // Emptying the rotation commands changes the encoder itself, so the object in memory matches
    // what is written. This is also why toJson is not const.
    if (useEncoderDataref) {
        emptyRotationCommands();
    }
    nlohmann::json record;
    record["Function Name"] = functionName;
    record["Comments"] = comments;
    record["Use Encoder Dataref"] = useEncoderDataref;
    record["Encoder Dataref Reverse"] = encoderDatarefReverse;
    record["Encoder Dataref"] = writeNumericDataref(encoderDataref);
    record["Encoder Logic Dataref"] = encoderLogicDataref.toJson();
    record["Clockwise Command"] = writeKeyCommand(clockwiseCommand);
    record["Counterclockwise Command"] = writeKeyCommand(counterclockwiseCommand);
    record["Dial Press Commands"] = writeConditionalCommandSet(dialPressCommands);
    // "Tap Touch" nests the touch key's shared members with this encoder's layouts added.
    nlohmann::json tapTouch = writeKeyMembers(touchTapKey);
    tapTouch["Layouts"] = layouts.toJson();
    record["Tap Touch"] = std::move(tapTouch);
    return record;
}

// displayName, fingerprint, currentEncoder and lastActivity are not written. Only the stored
// members and each encoder's record under "SingleEncoders" are.
nlohmann::json SDMultiEncoder::toJson() {
    nlohmann::json record;
    record["Name"] = name;
    record["Prefix"] = prefix;
    record["Comments"] = comments;
    record["Tag"] = tag;
    record["Reset Time"] = resetTime;
    record["Use Primary Encoder Logic"] = usePrimaryEncoderLogic;
    record["SingleEncoders"] =
        writeIndexedList(encoders, [](SDEncoder& encoder) { return encoder.toJson(); });
    return record;
}

nlohmann::json SDConfiguration::toJson(bool omitDate) {
    // The root members come first. "Keys" and "MultiEncoders" are added only when at least one
    // definition has content.
    nlohmann::json document = rootMembersToJson(omitDate);
    putWhenNotNull(document, "Keys", writeDefinitions(keys, "Key Index", "Key"));
    putWhenNotNull(document, "MultiEncoders", writeDefinitions(multiEncoders, "Encoder Index", "Encoder"));
    return document;
}

nlohmann::json SDConfiguration::rootMembersToJson(bool omitDate) {
    // omitDate drops "Last Saved Date", so a comparison text built with it set stays the same for
    // the same content, whatever the time.
    nlohmann::json document = nlohmann::json::object();
    if (!omitDate) {
        document["Last Saved Date"] = getTimeStamp();
    }
    document["Json Version"] = kJsonVersion;
    document["Tovenal Version"] = VersionInfo().toJson();
    putWhenNotNull(document, "Expressive Commands", writeExpressiveCommands(expressiveCommands));
    document["Vistrel Configuration"] = writeVistrelConfiguration(vistrelConfiguration);
    document["Comments"] = comments;
    document["Prefix"] = prefix;
    putWhenNotNull(document, "Images", writeImages(*this));
    return document;
}

std::string SDConfiguration::toJsonText(bool omitDate) {
    return configurationDocumentText(toJson(omitDate), true, lastSavedText.size() * 2);
}

// Unlike a load, this leaves every fingerprint as it is. The text is what lastSavedText and
// copiedText hold, so comparing against them shows edits.
std::string SDConfiguration::comparisonText() {
    return buildComparisonText(false);
}

// The definitions with content follow the other members one per line, each as its compact JSON
// text, which is also what its fingerprint digests: a load serialises every definition once.
std::string SDConfiguration::buildComparisonText(bool refreshFingerprints) {
    // Root members are built with the date omitted. Expressive commands appear only inside them,
    // so their fingerprints are refreshed separately below.
    std::string text = compactText(rootMembersToJson(true));
    appendDefinitionTexts(keys, "\nKey ", refreshFingerprints, text);
    appendDefinitionTexts(multiEncoders, "\nEncoder ", refreshFingerprints, text);
    if (refreshFingerprints) {
        for (ExpressiveCommand& command : expressiveCommands) {
            command.updateFingerprint();
        }
    }
    return text;
}

bool SDConfiguration::save(const std::string& path, bool autoSave) {
    // An empty path means the aircraft's Stream Deck file, which is itself empty when no aircraft
    // is loaded.
    const std::string target = path.empty() ? getAircraftStreamDeckFilePath() : path;
    // An auto-save ignores target and goes straight to the auto-save copy, ahead of the refusal
    // check.
    if (autoSave) {
        return writeAutoSaveCopy();
    }
    // Refused before a Save would take the aircraft's file as its own.
    if (!unread.refuseWrite(kStreamDeckConfiguration, target.empty() ? displayedFileName() : target)
             .empty()) {
        return false;
    }
    if (target.empty()) {
        // No aircraft is loaded: there is no file to save to, which is no fault.
        logText(
            "[WARNING] Not saved: no aircraft is loaded, so the Stream Deck configuration has no aircraft "
            "file to be saved to");
        return false;
    }
    // Only a save to the aircraft's own file makes that file the configuration's file. These
    // members are set before the write is attempted.
    if (path.empty()) {
        aircraftFilePath = target;
        loadedFromDefault = false;
    }
    return writeFile(target);
}

bool SDConfiguration::saveAsDefault() {
    // The path is non-empty, so aircraftFilePath and loadedFromDefault are left untouched.
    return save(getPluginDirectory() + "Tovenal-SD.json", false);
}

PilotFileWrite SDConfiguration::writeOf(const std::string& target, const std::string& named) const {
    // The request holds a pointer to this configuration's unread member, so it must not outlive
    // the configuration. named stays empty for ordinary saves.
    PilotFileWrite write;
    write.path = target;
    write.asker = WriteAsker::Pilot;
    write.unread = &unread;
    write.what = kStreamDeckConfiguration;
    write.named = named;
    return write;
}

namespace {

constexpr const char* kStreamDeckDocument = "Tovenal Stream Deck Configuration";

} // namespace

bool SDConfiguration::writeFile(const std::string& target) {
    std::string savedComparisonText;
    // The comparison text is built inside the same callback as the written text, so both reflect
    // one state. lastSavedText is replaced only on success, which leaves a failed save still
    // showing unsaved edits.
    const FileWriteResult result =
        writePilotFile(writeOf(target, std::string()), [this, &savedComparisonText] {
            std::string text = configurationDocumentText(toJson(false), false, lastSavedText.size() * 2);
            savedComparisonText = buildComparisonText(false);
            return text;
        });
    reportedWriteLine(result, kStreamDeckDocument, target);
    if (result.written()) {
        lastSavedText = std::move(savedComparisonText);
    }
    return result.written();
}

bool SDConfiguration::writeAutoSaveCopy() {
    // Nothing is copied when no load is pending and there is nothing to keep.
    if (!unread.isSet() && !hasContent()) {
        return false;
    }
    // Read while no aircraft was loaded, it has no aircraft file to be named after.
    const std::string named =
        aircraftFilePath.empty() ? noAircraftFileName("Tovenal-SD.json") : aircraftFilePath;
    std::string copy;
    // copy receives the path of the copy actually written, which the report line then names.
    const FileWriteResult result = ::writeAutoSaveCopy(
        named, writeOf(std::string(), "the AutoSave copy of " + displayedFileName()),
        [this] { return configurationDocumentText(toJson(false), false, lastSavedText.size() * 2); }, &copy);
    reportedWriteLine(result, kStreamDeckDocument, copy);
    if (result.written()) {
        // copiedText lets dropEditsIfUnread tell whether the current edits are already kept in an
        // auto-save copy.
        copiedText = comparisonText();
    }
    return result.written();
}

std::string SDConfiguration::displayedFileName() const {
    // The file read from comes first, then the aircraft's file, then the name used when no
    // aircraft is loaded.
    if (!filePath.empty()) {
        return filePath;
    }
    const std::string aircraftFile = getAircraftStreamDeckFilePath();
    return aircraftFile.empty() ? noAircraftFileName("Tovenal-SD.json") : aircraftFile;
}

void SDConfiguration::awaitFirstLoad() {
    // Its comparison text stays: edits left from before a disable go at the load, said then.
    unread.set(hasUnsavedChanges());
}

void SDConfiguration::dropEditsIfUnread() {
    // Nothing is done unless a first load is still pending.
    if (!unread.isSet()) {
        return;
    }
    const std::string text = comparisonText();
    // The current edits are passed as unsaved when they differ from lastSavedText, and as already
    // copied when they equal copiedText. When dropsEdits agrees, the current text becomes
    // lastSavedText so that it counts as saved.
    if (unread.dropsEdits(kStreamDeckConfiguration, displayedFileName(), text != lastSavedText,
                          text == copiedText)) {
        lastSavedText = text;
    }
}
