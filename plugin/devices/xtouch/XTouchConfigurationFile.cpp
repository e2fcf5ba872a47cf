// Loading, saving, AutoSave copies and import of one device's configuration file. Main thread.
#include "plugin/base/JsonFileInput.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/base/VersionInfo.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/ConfiguredAircraft.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/devices/xtouch/XTouchDevice.h"
#include "plugin/devices/xtouch/XTouchFileNames.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/devices/xtouch/XTouchServices.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/NumberedList.h"

#include <filesystem>

namespace {

// The file's root object holds the content under this member, and the version member sits inside
// that content object: fileText puts it there and warnWhenNewer reads it back.
constexpr const char* kRootMember = "X-TOUCH-MINI CONFIGURATION";
constexpr const char* kXTouchDocument = "X-Touch Mini Configuration";
constexpr const char* kVersionMember = "Tovenal Version";

// This only warns. A file with no version member is not an error, and the read goes on whatever
// version it names.
void warnWhenNewer(const nlohmann::json& content, const std::string& path) {
    const nlohmann::json* version = json_fields::readObject(content, kVersionMember);
    if (version == nullptr) {
        return;
    }
    VersionInfo fileVersion;
    fileVersion.fromJson(*version);
    if (!fileVersion.isNotNewerThanProgram()) {
        queueMessageBox("Warning",
                        "The X-Touch configuration file: " + path +
                            "\n\nwas saved with a newer version of Tovenal.\n\nYou may need to upgrade "
                            "to Tovenal version " +
                            fileVersion.toString() + " or above for this configuration to work properly");
    }
}

// The device of the running manager whose configuration is that document, or null.
XTouchDevice* deviceHolding(std::uint64_t document) {
    // With no running manager there is no device to find, so the answer is null.
    if (XTouchManager* manager = getXTouchManager()) {
        for (const std::unique_ptr<XTouchDevice>& device : manager->devices) {
            // Devices without a configuration are skipped. Matching by document number rather than
            // by pointer is what lets a configuration that was replaced count as gone.
            if (device->configuration && device->configuration->document.get() == document) {
                return device.get();
            }
        }
    }
    return nullptr;
}

// The "Ok" of one device's box: that device's document into the file the box names, and no
// other; nothing once a reload or an import replaced the document.
void writeAskedConfiguration(std::uint64_t document, bool asDefault, const std::string& target) {
    XTouchDevice* device = deviceHolding(document);
    // The path is worked out again here, so a change of aircraft or of device numbering since the
    // box was asked also counts as the document being gone.
    if (device == nullptr || device->getConfigurationPath("json", asDefault) != target) {
        reportAskedDocumentGone(target);
        return;
    }
    device->writeConfiguration(asDefault);
}

int deviceCount() {
    const XTouchManager* manager = getXTouchManager();
    // With no manager, the count is taken as 1 when the file number is worked out.
    return manager != nullptr ? manager->deviceCount() : 1;
}

} // namespace

std::string XTouchDevice::getConfigurationPath(const char* extension, bool asDefault) const {
    const int number = xtouchFileNumber(deviceCount(), index, deviceId.load());
    if (asDefault) {
        return xtouchDefaultFile(getPluginDirectory(), number, extension);
    }
    // With no aircraft loaded the aircraft path is empty; writeConfiguration takes that empty path
    // to mean there is no file to save to.
    if (!configuredAircraftIsLoaded()) {
        return std::string();
    }
    return xtouchAircraftFile(configuredAircraftFolder(), number, configuredAircraftName(), extension);
}

// currentFilePath is set to the aircraft path even when the default file is what gets read, so
// copyName and later reports name the aircraft's file.
bool XTouchDevice::loadForAircraft() {
    const std::string path = getConfigurationPath("json", false);
    currentFilePath = path;
    // A folder in its place is the aircraft's file that did not load, not a missing one.
    if (pathTaken(path)) {
        return load(path);
    }
    // A missing aircraft file is noted as loaded, so it is not treated as a file that failed to
    // load; the default file then fills the configuration.
    noteFileLoaded(path);
    return load(getConfigurationPath("json", true));
}

// Returns true when nothing had to be read, either because there is no configuration or because no
// file is at the path, and otherwise only when the read gave no messages. The imported flag tells
// the caller whether the content was taken in completely.
bool XTouchDevice::load(const std::string& path, bool* imported) {
    if (imported != nullptr) {
        *imported = false;
    }
    if (!configuration) {
        return true;
    }
    // The document number is renewed first, so a box that was asked about the old document no
    // longer matches this one.
    configuration->document.renew();
    if (!pathTaken(path)) {
        noteFileLoaded(path);
        // A new configuration, edited by nobody yet.
        lastSavedText = configuration->toText();
        return true;
    }
    try {
        std::string text;
        FileStamp stamp;
        readFileStamp(path, stamp);
        // A file that cannot be read goes to the catch, the same way a parse failure does.
        if (!readTextFile(path, text)) {
            throw std::runtime_error("unreadable");
        }
        noteFileRead(path, stamp, textDigest(text));
        const nlohmann::json root = nlohmann::json::parse(text);
        // A root that is not an object, or that lacks the root member, leaves content null; the
        // read then gives one error message instead of reading anything.
        const nlohmann::json* content =
            root.is_object() ? json_fields::readObject(root, kRootMember) : nullptr;
        std::string messages;
        bool endedEarly = false;
        // The watch covers the whole read, so any list that is cut short during it keeps the file
        // counted as not loaded.
        const ListCutWatch cuts;
        if (content != nullptr) {
            warnWhenNewer(*content, path);
            messages = configuration->fromJson(*content, &endedEarly);
        } else {
            messages = "[ERROR] Unable to find X-TOUCH-MINI CONFIGURATION property";
        }
        if (!messages.empty()) {
            logMessage("[ERROR] Reading X-Touch Mini Configuration: %s\n%s", path.c_str(),
                       withoutEmptyLines(messages).c_str());
        }
        // Whatever was read, in part or in full, becomes the saved baseline, so a read with errors
        // does not show up as unsaved edits.
        lastSavedText = configuration->toText();
        if (imported != nullptr) {
            *imported = content != nullptr && !endedEarly;
        }
        // Only a complete read with no cut lists counts as loaded. Otherwise the file is noted as
        // not loaded, which makes wouldOverwriteUnreadFile ask before a later save replaces it.
        if (content != nullptr && !endedEarly && !cuts.anyCut()) {
            noteFileLoaded(path);
        } else {
            noteFileDidNotLoad(path);
        }
        // Only the messages decide the return value, so content that read to the end but gave
        // warnings still returns false.
        return messages.empty();
    } catch (const std::exception& error) {
        logMessage("[ERROR] Unexpected error Reading X-Touch Mini Configuration: %s%s", path.c_str(),
                   jsonErrorNote(error).c_str());
        // Nothing counts as changed, and a save asks before it replaces the file.
        lastSavedText = configuration->toText();
        noteFileDidNotLoad(path);
        return false;
    }
}

// Returns true only when the file was written. With asDefault set, the target is the default file
// in the plugin directory.
bool XTouchDevice::writeConfiguration(bool asDefault, WriteAsker asker) {
    if (!configuration) {
        return false;
    }
    const std::string path = getConfigurationPath("json", asDefault);
    if (path.empty()) {
        // No aircraft is loaded: there is no file to save to, which is no fault.
        if (!unread.refuseWrite(kXTouchConfiguration, copyName()).empty()) {
            return false;
        }
        // The warning is logged only when there are edits that would go unsaved.
        if (hasUnsavedChanges()) {
            logText("[WARNING] Not saved: no aircraft is loaded, so the X-Touch Mini configuration has no "
                    "aircraft file to be saved to; when one loads, its changes go to an AutoSave copy if "
                    "the Auto Save setting is on");
        }
        return false;
    }
    // The text is not built here; writePilotFile gets it from the fileText callback.
    PilotFileWrite write = writeOf(path, std::string());
    write.asker = asker;
    // writePilotFile may run this in place of the write. It writes an AutoSave copy and returns a
    // note that says where the edits were kept.
    write.instead = [this] {
        std::string copy;
        const FileWriteResult kept = writeCopy(&copy);
        return keptInCopyNote(kept, copy);
    };
    const FileWriteResult result = writePilotFile(write, [this] { return fileText(); });
    if (!result.written()) {
        reportFault(result, path, asker);
        return false;
    }
    currentFilePath = path;
    // The default file is not the aircraft's: the next Save and the close still write that one.
    if (!asDefault) {
        // Only an aircraft save moves the baseline, so edits saved to the default file still count
        // as unsaved for the aircraft's file.
        lastSavedText = configuration->toText();
    }
    return true;
}

// The result of the copy is reported as one line, and the return value tells whether the copy was
// written.
bool XTouchDevice::writeAutoSaveCopy() {
    if (!configuration) {
        return false;
    }
    std::string copy;
    const FileWriteResult result = writeCopy(&copy);
    reportedWriteLine(result, kXTouchDocument, copy);
    return result.written();
}

// copy receives the path of the copy. copiedText is updated only when the copy was written, so
// copyEditsNoCopyHolds can tell whether the current edits are already held in a copy.
FileWriteResult XTouchDevice::writeCopy(std::string* copy) {
    const FileWriteResult result = ::writeAutoSaveCopy(
        copyName(), writeOf(std::string(), "the AutoSave copy of " + copyName()),
        [this] { return fileText(); }, copy);
    if (result.written()) {
        copiedText = configuration->toText();
    }
    return result;
}
PilotFileWrite XTouchDevice::writeOf(const std::string& path, const std::string& named) const {
    PilotFileWrite write;
    write.path = path;
    write.unread = &unread;
    write.what = kXTouchConfiguration;
    write.named = named;
    return write;
}

std::string XTouchDevice::fileText() {
    nlohmann::json root;
    root[kRootMember] = configuration->toJson();
    // The version goes inside the content object, after toJson, so toText, which leaves it out,
    // can still be compared with lastSavedText.
    root[kRootMember][kVersionMember] = VersionInfo().toJson();
    return root.dump(4) + "\n";
}

// A result that did not fault reports nothing here. A save the pilot asked for gets a message box;
// any other asker gets an attempt at an AutoSave copy and one log line that names both the file
// and the copy.
void XTouchDevice::reportFault(const FileWriteResult& result, const std::string& path, WriteAsker asker) {
    if (!result.faulted()) {
        return; // the write said why
    }
    // In this branch no copy is written.
    if (asker == WriteAsker::Pilot) {
        queueMessageBox("Error Saving Configuration", reportedWriteLine(result, kXTouchDocument, path));
        return;
    }
    std::string copy;
    const FileWriteResult kept = writeCopy(&copy);
    reportedWriteLine(result, kXTouchDocument, path, keptInCopyNote(kept, copy));
}

// Does nothing without a configuration. When the target is a file that did not load, the write
// waits for the pilot's answer.
void XTouchDevice::save(bool asDefault, WriteAsker asker) {
    if (!configuration) {
        return;
    }
    if (wouldOverwriteUnreadFile(asDefault)) {
        const std::string target = getConfigurationPath("json", asDefault);
        // The document number and the target are captured by value, so an "Ok" writes only if this
        // device still holds the same document and the same path.
        const std::uint64_t document = configuration->document.get();
        askBeforeReplacingUnloadedFile(
            target, [document, asDefault, target] { writeAskedConfiguration(document, asDefault, target); });
        return;
    }
    writeConfiguration(asDefault, asker);
}

bool XTouchDevice::wouldOverwriteUnreadFile(bool asDefault) const {
    return configuration && fileDidNotLoad(getConfigurationPath("json", asDefault));
}

// Drops the undo copy and the unread state, then loads the aircraft's file or, if it is missing,
// the default file into a fresh configuration.
bool XTouchDevice::reloadConfiguration() {
    undoCopy.reset();
    configuration = std::make_unique<XTouchConfiguration>();
    unread.clear();
    return loadForAircraft();
}

// The configuration in use is set aside. Only an import whose content was found and read to the
// end keeps the new configuration, and the old one then becomes the undo copy. Otherwise the old
// configuration is put back, but load's messages still decide the return value.
bool XTouchDevice::importConfiguration(const std::string& path) {
    std::unique_ptr<XTouchConfiguration> previous = std::move(configuration);
    configuration = std::make_unique<XTouchConfiguration>();
    // What was imported counts as changed since the device's own file was read or saved.
    const std::string savedText = lastSavedText;
    bool imported = false;
    const bool loaded = load(path, &imported);
    lastSavedText = savedText;
    // Each import replaces the undo copy, so only the configuration from before the latest import
    // can be restored.
    if (imported) {
        undoCopy = std::move(previous);
    } else {
        configuration = std::move(previous);
    }
    return loaded;
}

// This is one undo step: the copy moves back and is then empty. lastSavedText is not touched, so
// the restored configuration is compared against the baseline from before the import.
void XTouchDevice::undoImport() {
    if (undoCopy) {
        configuration = std::move(undoCopy);
    }
}

// The comparison is between text forms, so any edit that changes the JSON counts, and an edit that
// is undone by hand stops counting.
bool XTouchDevice::hasUnsavedChanges() {
    return configuration && configuration->toText() != lastSavedText;
}

// Without a configuration, or while the unread state is set, no copy is written. Otherwise a copy
// is written whether or not there are changes, and the changes only decide what is said about it.
void XTouchDevice::autoSaveOnUnload() {
    if (!configuration || unread.isSet()) {
        return;
    }
    const XTouchServices& services = xtouchServices();
    const bool changed = hasUnsavedChanges();
    const std::string name = copyName();
    // The box promises the copy: asked for only once it was written.
    if (writeAutoSaveCopy()) {
        // The box appears only when there were changes and the editor service is present and
        // reports an editor.
        if (changed && services.editorExists && services.editorExists()) {
            queueMessageBox("Warning", "The previous X-Touch configuration: " + name +
                                           "\n\nhad unsaved changes. These changes were saved to a dated "
                                           "file in the Tovenal/AutoSave folder.");
        }
    } else if (changed) {
        logDroppedEdits(kXTouchConfiguration, name, "no AutoSave copy was written");
    }
}

// A copy is written only for unsaved edits that differ from the last copy, so repeated calls with
// the same edits write a single copy.
void XTouchDevice::copyEditsNoCopyHolds() {
    if (configuration && !unread.isSet() && hasUnsavedChanges() && configuration->toText() != copiedText) {
        writeAutoSaveCopy();
    }
}

void XTouchDevice::awaitFirstLoad() {
    // Edits left from before a disable go at the load, said then.
    unread.set(hasUnsavedChanges());
}

void XTouchDevice::dropEditsIfUnread() {
    // When the unread state drops the edits, the baseline moves to the current text so that they
    // stop counting as unsaved. It is told whether there are edits and whether the last copy
    // already holds them.
    if (unread.isSet() && unread.dropsEdits(kXTouchConfiguration, copyName(), hasUnsavedChanges(),
                                            configuration->toText() == copiedText)) {
        lastSavedText = configuration->toText();
    }
}

// The file it was read from or saved to, else the aircraft's; with no aircraft loaded, a name
// that says so.
std::string XTouchDevice::copyName() const {
    // The order is: the file last read or saved, then the aircraft's file, then a name built from
    // the default file's name.
    if (!currentFilePath.empty()) {
        return currentFilePath;
    }
    const std::string aircraftFile = getConfigurationPath("json", false);
    if (!aircraftFile.empty()) {
        return aircraftFile;
    }
    return noAircraftFileName(std::filesystem::path(getConfigurationPath("json", true)).filename().string());
}
