#include "plugin/config/AircraftConfiguration.h"

#include "plugin/core/KeyDispatch.h"
#include "plugin/core/Logging.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/Utilities.h"
#include "plugin/model/KeyPadConfigurationManager.h"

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

int loadAircraftConfiguration(const std::string&, bool resetConfiguration) {
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getMainConfiguration();
    if (resetConfiguration) {
        configuration.reset();
    }
    clearLedStateTable();
    const std::string defaultPath = getPluginDirectory() + "X-Keys.json";
    if (!fileExists(configuration.filePath) && fileExists(defaultPath)) {
        logMessage("Did not find: %s", configuration.filePath.c_str());
        logMessage("Appending: %s", defaultPath.c_str());
    }
    incrementConfigLoadCounter();
    return 0;
}

void autoSaveEditedConfigurations() {}
