#pragma once
#include "plugin/model/KeyPadConfiguration.h"

#include <functional>
#include <string>

// The file operations on the open keypad configurations that the editor's file dialogs ask for:
// open another file as a further configuration, append a file to the current one, clear it. And
// what a plugin start prepares for every configuration load.

enum ConfigurationFileType {
    kOtherFileType = 0,
    kMissingFileType = 1,   // missing or unreadable
    kLegacyCsvFileType = 2, // first line holds "Bank 1 Blink"
    kJsonFileType = 3,      // "{" on the first line, "Tovenal Configuration" on the second
};
ConfigurationFileType sniffConfigurationFileType(const std::string& path);

// Opens a JSON configuration file as a new configuration that becomes current; other files are
// refused with a box "Error".
void openConfiguration(const std::string& path);
// Reads a JSON configuration (in append mode) or a legacy key-definition file into the current
// configuration; other files are refused with a box "Error".
void appendConfigurationFile(const std::string& path);
// Empties the current configuration; its paths stay.
void clearCurrentConfiguration();
// Writes the outgoing configuration's settings, makes the index current and reads its settings;
// an index outside the list is ignored.
void switchToConfiguration(int index);

// The reader of legacy key-definition CSV files, which the legacy-format code installs: reads the
// file into the configuration and returns -1 when the read failed, else the number of keys read;
// `wholeTree`, when given, is set false when include files that are there were not read.
using LegacyKeyDefinitionReader =
    std::function<int(KeyPadConfiguration& configuration, const std::string& path, bool* wholeTree)>;
void setLegacyKeyDefinitionReader(LegacyKeyDefinitionReader reader);
// 0 while no reader is installed.
int readLegacyKeyDefinitions(KeyPadConfiguration& configuration, const std::string& path,
                             bool* wholeTree = nullptr);

// Gives the keypad reader its image-store and include-file steps.
void installKeypadLoadSteps();
// The load steps, the image folder scan and the include-file listing of a new manager.
void prepareConfigurationFiles();
