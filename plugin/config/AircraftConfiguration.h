#pragma once
#include <string>

// Which keypad configuration the user's aircraft gets, and the unsaved-change check before the
// configurations are reloaded or the plugin shuts down.

enum AircraftFileKind {
    kLegacyNumericKeypadFile = 0,
    kLegacyKeyDefinitionFile = 1,
    kLegacySettingsFile = 2,
    kKeypadConfigurationFile = 3,
};

// The aircraft's folder, the kind's prefix, the aircraft name and the kind's extension.
std::string getAircraftConfigurationPath(int kind);

// Loads configuration 0 for the aircraft: its own JSON file, else the plugin's "X-Keys.json",
// else the legacy key definitions. -1 when the load failed, else the legacy key count.
int loadAircraftConfiguration(const std::string& legacyPath, bool resetConfiguration);

void autoSaveEditedConfigurations();
