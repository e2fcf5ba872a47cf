#include "plugin/config/AircraftConfiguration.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/ConfiguredAircraft.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

bool keypadEditorUsed = false;
bool streamDeckEditorUsed = false;
bool xtouchEditorUsed = false;

namespace {

struct AircraftFileName {
    const char* prefix;
    const char* extension;
};

constexpr AircraftFileName kAircraftFileNames[] = {
    {"Tovenal_", ".csv"},
    {"X-Keys_", ".csv"},
    {"Tovenal_", ".ini"},
    {"X-Keys_", ".json"},
};

const char* const kStreamDeckChangedWarning = "You had made changes to the previous aircraft's Stream Deck "
                                              "configuration.\n\nIf the Auto Save setting is "
                                              "enabled there will be a dated saved version in the "
                                              "Tovenal/AutoSave folder.\nYou can use the clear and append "
                                              "file function to reload that saved file.";

EditedConfigurationHooks& editedConfigurationHooks() {
    static EditedConfigurationHooks hooks;
    return hooks;
}

void runHook(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

// The outcome of one aircraft load.
struct LoadOutcome {
    bool failed = false;
    int legacyKeyCount = 0;
};

std::string cutToPathBuffer(const std::string& path) {
    char buffer[kPathBufferSize];
    copyFilePath(path.c_str(), buffer);
    return buffer;
}

// Each on-screen keypad the legacy settings described becomes a layout of the configuration.
void addLegacyVirtualDeviceLayouts(KeyPadConfiguration& configuration) {
    for (int i = 0; i < kVirtualDeviceCount; ++i) {
        const VirtualDeviceSettings& settings = GlobalSettings().virtualDevices[static_cast<size_t>(i)];
        if (!settings.saved) {
            continue;
        }
        VirtualDeviceLayout layout;
        layout.Name = "Virtual Device " + std::to_string(i);
        layout.deviceType = settings.deviceType;
        layout.rows = settings.rows;
        layout.columns = settings.columns;
        layout.font = settings.fontIndex;
        layout.initialUnitNumber = settings.unit;
        configuration.virtualDeviceLayouts.push_back(layout);
    }
}

LoadOutcome convertLegacyFiles(KeyPadConfiguration& configuration, const std::string& legacyPath) {
    const std::string source = cutToPathBuffer(
        legacyPath.empty() ? getAircraftConfigurationPath(kLegacyKeyDefinitionFile) : legacyPath);
    // Converted from nothing, the saved JSON file would hide the legacy file for good: no save, and
    // the next load tries again. The check logs why it cannot be read.
    if (pathTaken(source) && !isReadableTextFile(source)) {
        return LoadOutcome{true, 0};
    }
    LoadOutcome outcome;
    bool wholeTree = true;
    const int keys = readLegacyKeyDefinitions(configuration, source, &wholeTree);
    outcome.failed = keys == -1;
    outcome.legacyKeyCount = outcome.failed ? 0 : keys;
    ReadSettings(getAircraftConfigurationPath(kLegacySettingsFile));
    addLegacyVirtualDeviceLayouts(configuration);
    ReadSettings(std::string());
    // Saved without some of its keys, the JSON file would hide the legacy files for good.
    if (!wholeTree) {
        logMessage("[ERROR] Not converted: the include files of %s were not all read; %s is not written, "
                   "and the next load converts the legacy files again",
                   source.c_str(), configuration.filePath.c_str());
        outcome = LoadOutcome{true, 0};
    } else if (!saveConvertedConfiguration(configuration).empty()) {
        outcome = LoadOutcome{true, 0}; // unsaved, the conversion would run again at every load
    }
    runConfigurationService(configurationServices().openVirtualDevices);
    return outcome;
}

// The default configuration appended in place of the aircraft's file is what the load read: no edit.
bool appendDefaultConfiguration(KeyPadConfiguration& configuration, const std::string& defaultPath) {
    configuration.includeMode = false;
    const bool loaded = loadKeyPadConfiguration(configuration, defaultPath);
    countAsUnedited(configuration);
    return loaded;
}

LoadOutcome loadConfigurationFiles(KeyPadConfiguration& configuration, const std::string& legacyPath,
                                   bool alreadyReset) {
    LoadOutcome outcome;
    const std::string defaultPath = getPluginDirectory() + "X-Keys.json";
    // Without an aircraft there is no file of its own, and none to convert and write.
    if (!configuredAircraftIsLoaded()) {
        if (fileExists(defaultPath)) {
            outcome.failed = !appendDefaultConfiguration(configuration, defaultPath);
        }
        configuration.openedPath = noAircraftFileName("X-Keys.json");
        return outcome;
    }
    // A folder or a pipe in its place is the aircraft's file that did not load, not a missing one.
    if (pathTaken(configuration.filePath)) {
        outcome.failed = !loadKeyPadConfiguration(configuration, std::string(), alreadyReset);
        return outcome;
    }
    noteFileLoaded(configuration.filePath);
    if (fileExists(defaultPath)) {
        logMessage("Did not find: %s", configuration.filePath.c_str());
        logMessage("Appending: %s", defaultPath.c_str());
        outcome.failed = !appendDefaultConfiguration(configuration, defaultPath);
    } else {
        if (!pathTaken(defaultPath)) {
            noteFileLoaded(defaultPath);
        }
        outcome = convertLegacyFiles(configuration, legacyPath);
    }
    return outcome;
}

// A reload, whoever asked, reads configuration 0 again and keeps the others open.
bool readsAgain(ConfigurationDrop drop) {
    return drop == ConfigurationDrop::AircraftChange || drop == ConfigurationDrop::Reload;
}

// The keypad configurations a drop takes: configuration 0 at a reload, all of them at disable and
// stop.
std::vector<KeyPadConfiguration*> droppedKeypadConfigurations(ConfigurationDrop drop) {
    std::vector<KeyPadConfiguration*> dropped;
    if (!KeyPadConfigurationManager::exists()) {
        return dropped;
    }
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    const int count =
        readsAgain(drop) ? std::min(1, manager.getConfigurationCount()) : manager.getConfigurationCount();
    for (int i = 0; i < count; ++i) {
        dropped.push_back(manager.getConfiguration(i));
    }
    return dropped;
}

// Configuration 0 is copied whenever it has keys, as the aircraft's own; every other open one with
// unsaved edits, also at a reload that keeps it open: its copy is the edits as they are now. One
// not read yet stands for nothing of its own.
void autoSaveKeypadConfigurations() {
    if (!KeyPadConfigurationManager::exists()) {
        return;
    }
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    for (int i = 0; i < manager.getConfigurationCount(); ++i) {
        KeyPadConfiguration& configuration = *manager.getConfiguration(i);
        if (!configuration.unread.isSet() && (i == 0 || hasUnsavedChanges(configuration))) {
            autoSaveIfChanged(configuration);
        }
    }
}

// The configurations the drop takes that were not read yet lose their edits here, each said in a
// line: what follows sees them unedited. The Stream Deck's and the X-Touch Minis' are read again
// after every drop, the enable's included.
void dropEditsOfUnreadConfigurations(ConfigurationDrop drop) {
    for (KeyPadConfiguration* configuration : droppedKeypadConfigurations(drop)) {
        dropEditsIfUnread(*configuration);
    }
    runHook(editedConfigurationHooks().dropUnreadStreamDeckEdits);
    runHook(editedConfigurationHooks().dropUnreadXTouchEdits);
}

// The box promises a dated copy when Auto Save is on: said only when one was written.
void autoSaveStreamDeckConfiguration(ConfigurationDrop drop, bool changed) {
    const EditedConfigurationHooks& hooks = editedConfigurationHooks();
    const bool copied = hooks.autoSaveStreamDeck && hooks.autoSaveStreamDeck();
    if (!changed) {
        return;
    }
    if (!copied) {
        logDroppedEdits(kStreamDeckConfiguration, hooks.streamDeckFile ? hooks.streamDeckFile() : "",
                        "no AutoSave copy was written");
    } else if (drop == ConfigurationDrop::AircraftChange || drop == ConfigurationDrop::PluginDisable) {
        queueMessageBox("Warning", kStreamDeckChangedWarning);
    }
}

// An AutoSave copy keeps a configuration's unsaved edits but not its own file: one still open with
// them is copied again when it goes.
bool keptConfigurationStillEdited(ConfigurationDrop drop) {
    if (!readsAgain(drop) || !KeyPadConfigurationManager::exists()) {
        return false;
    }
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    for (int i = 1; i < manager.getConfigurationCount(); ++i) {
        if (hasUnsavedChanges(*manager.getConfiguration(i))) {
            return true;
        }
    }
    return false;
}

void tellDropped(ConfigurationDrop drop, const std::string& what, const std::string& file) {
    if (drop == ConfigurationDrop::AircraftChange) {
        queueMessageBox("Warning", "The " + what + " " + file +
                                       "\n\nhad unsaved changes. The Auto Save setting is off: they were "
                                       "not saved.");
    } else {
        logDroppedEdits(what, file, "the Auto Save setting is off");
    }
}

// With AUTO_SAVE off: what goes with unsaved edits now.
void tellDroppedChanges(ConfigurationDrop drop, bool streamDeckChanged) {
    const EditedConfigurationHooks& hooks = editedConfigurationHooks();
    if (keypadEditorUsed) {
        for (KeyPadConfiguration* configuration : droppedKeypadConfigurations(drop)) {
            if (hasUnsavedChanges(*configuration)) {
                tellDropped(drop, kKeypadConfiguration, displayedFileName(*configuration));
            }
        }
    }
    if (drop == ConfigurationDrop::PluginDisable) {
        return; // the X-Touch Mini and Stream Deck configurations stay until the enable's load or the stop
    }
    if (xtouchEditorUsed && hooks.unsavedXTouchFiles) {
        for (const std::string& file : hooks.unsavedXTouchFiles()) {
            tellDropped(drop, kXTouchConfiguration, file);
        }
    }
    if (streamDeckChanged && (drop == ConfigurationDrop::PluginStop || drop == ConfigurationDrop::Reload)) {
        tellDropped(drop, kStreamDeckConfiguration, hooks.streamDeckFile ? hooks.streamDeckFile() : "");
    }
}

// What the editors used since the last check: copied with Auto Save on, else told dropped. The
// configurations not read yet were left unedited by the step before.
void autoSaveOrTellEditedConfigurations(ConfigurationDrop drop) {
    const EditedConfigurationHooks& hooks = editedConfigurationHooks();
    const bool streamDeckChanged =
        streamDeckEditorUsed && hooks.streamDeckChanged && hooks.streamDeckChanged();
    if (!GlobalSettings().autoSave) {
        if (streamDeckChanged &&
            (drop == ConfigurationDrop::AircraftChange || drop == ConfigurationDrop::PluginDisable)) {
            queueMessageBox("Warning", kStreamDeckChangedWarning);
        }
        tellDroppedChanges(drop, streamDeckChanged);
        // The keypad configurations it speaks of are gone; their successors start unedited.
        keypadEditorUsed = keypadEditorUsed && readsAgain(drop);
        return;
    }
    if (streamDeckEditorUsed) {
        autoSaveStreamDeckConfiguration(drop, streamDeckChanged);
        streamDeckEditorUsed = false;
    }
    if (keypadEditorUsed) {
        autoSaveKeypadConfigurations();
        keypadEditorUsed = keptConfigurationStillEdited(drop);
    }
    if (xtouchEditorUsed) {
        runHook(hooks.autoSaveXTouchDevices);
        xtouchEditorUsed = false;
    }
}

// The X-Touch Mini editor stays open and usable while the plugin is disabled: what was typed in it
// then is kept in a copy, as at the disable, before the enable's load reads its file again.
void copyXTouchEditsMadeWhileDisabled() {
    if (GlobalSettings().autoSave && xtouchEditorUsed) {
        runHook(editedConfigurationHooks().copyXTouchEditsNoCopyHolds);
        xtouchEditorUsed = false;
    }
}

} // namespace

namespace {

// Null for a kind that is none.
const AircraftFileName* aircraftFileName(int kind) {
    return kind < 0 || kind > kKeypadConfigurationFile ? nullptr : &kAircraftFileNames[kind];
}

} // namespace

std::string getAircraftConfigurationPath(int kind) {
    const AircraftFileName* name = aircraftFileName(kind);
    return name ? configuredAircraftFile(name->prefix, name->extension) : std::string();
}

std::string xplaneAircraftConfigurationPath(int kind) {
    const AircraftFileName* name = aircraftFileName(kind);
    return name ? xplaneAircraftFile(name->prefix, name->extension) : std::string();
}

void formatAircraftConfigurationPath(char* buffer, int kind) {
    copyFilePath(getAircraftConfigurationPath(kind).c_str(), buffer);
}

bool legacyKeyFileExists() {
    return fileExists(getAircraftConfigurationPath(kLegacyKeyDefinitionFile));
}

int loadAircraftConfiguration(const std::string& legacyPath, bool resetConfiguration) {
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getMainConfiguration();
    runConfigurationService(configurationServices().aircraftLoadStarting);
    if (resetConfiguration) {
        configuration.reset();
    }
    // From here it holds what the aircraft's files hold; a converted one is saved during the load.
    configuration.unread.clear();
    configuration.document.renew();
    const LoadOutcome outcome = loadConfigurationFiles(configuration, legacyPath, resetConfiguration);
    runConfigurationService(configurationServices().refreshVirtualDeviceUnits);
    incrementConfigLoadCounter();
    return outcome.failed ? -1 : outcome.legacyKeyCount;
}

void setEditedConfigurationHooks(EditedConfigurationHooks hooks) {
    editedConfigurationHooks() = std::move(hooks);
}

void autoSaveEditedConfigurations(ConfigurationDrop drop) {
    if (drop == ConfigurationDrop::PluginEnable) {
        copyXTouchEditsMadeWhileDisabled();
        return;
    }
    dropEditsOfUnreadConfigurations(drop);
    autoSaveOrTellEditedConfigurations(drop);
}
