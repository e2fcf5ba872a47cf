#include "plugin/config/AircraftConfiguration.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/config/UnloadedFiles.h"
#include "plugin/model/KeyPadConfigurationManager.h"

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

LoadOutcome loadConfigurationFiles(KeyPadConfiguration& configuration, const std::string& legacyPath) {
    LoadOutcome outcome;
    const std::string defaultPath = getPluginDirectory() + "X-Keys.json";
    // A folder or a pipe in its place is the aircraft's file that did not load, not a missing one.
    if (pathTaken(configuration.filePath)) {
        outcome.failed = !loadKeyPadConfiguration(configuration);
        return outcome;
    }
    noteNoFileAt(configuration.filePath);
    if (fileExists(defaultPath)) {
        logMessage("Did not find: %s", configuration.filePath.c_str());
        logMessage("Appending: %s", defaultPath.c_str());
        configuration.includeMode = false;
        outcome.failed = !loadKeyPadConfiguration(configuration, defaultPath);
    } else {
        if (!pathTaken(defaultPath)) {
            noteNoFileAt(defaultPath);
        }
        outcome = convertLegacyFiles(configuration, legacyPath);
    }
    return outcome;
}

void autoSaveKeypadConfiguration() {
    if (!KeyPadConfigurationManager::exists()) {
        return;
    }
    KeyPadConfiguration* main = KeyPadConfigurationManager::getInstance()->getConfiguration(0);
    if (main != nullptr) {
        autoSaveIfChanged(*main);
    }
}

void runHook(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

} // namespace

std::string getAircraftConfigurationPath(int kind) {
    if (kind < 0 || kind > kKeypadConfigurationFile) {
        return std::string();
    }
    char folder[kPathBufferSize] = "";
    getAircraftPath(folder);
    const AircraftFileName& name = kAircraftFileNames[kind];
    return std::string(folder) + name.prefix + getAircraftName() + name.extension;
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
    configuration.document.renew();
    const LoadOutcome outcome = loadConfigurationFiles(configuration, legacyPath);
    runConfigurationService(configurationServices().refreshVirtualDeviceUnits);
    incrementConfigLoadCounter();
    return outcome.failed ? -1 : outcome.legacyKeyCount;
}

void setEditedConfigurationHooks(EditedConfigurationHooks hooks) {
    editedConfigurationHooks() = std::move(hooks);
}

void autoSaveEditedConfigurations() {
    const EditedConfigurationHooks& hooks = editedConfigurationHooks();
    if (streamDeckEditorUsed && hooks.streamDeckChanged && hooks.streamDeckChanged()) {
        queueMessageBox("Warning", kStreamDeckChangedWarning);
    }
    if (!GlobalSettings().autoSave) {
        return;
    }
    if (streamDeckEditorUsed) {
        runHook(hooks.autoSaveStreamDeck);
        streamDeckEditorUsed = false;
    }
    if (keypadEditorUsed) {
        autoSaveKeypadConfiguration();
        keypadEditorUsed = false;
    }
    if (xtouchEditorUsed) {
        runHook(hooks.autoSaveXTouchDevices);
        xtouchEditorUsed = false;
    }
}
