#pragma once
#include "plugin/model/KeyPadConfiguration.h"

#include <string>

class KeyPadConfigurationManager;

// Include files: JSON configurations in the plugin's "include/" folder whose keys, formulas and
// expressive commands a configuration merges after its own file.

// True for a plain file name of the include folder: not empty, no '/' or '\', no "..".
bool isPlainIncludeName(const std::string& name);

// Loads a JSON configuration file into the configuration in include mode and recounts its keys;
// the result of the read. What it merges counts as unsaved (the snapshot stays).
bool loadIncludeFile(KeyPadConfiguration& configuration, const std::string& path);

// Merges the configuration's include files (unless Disable Includes is set), keeping the overlay
// layers of Overlay Mode units right; a name that is not a plain file name is refused with an
// "[ERROR] " line. Run after a normal read of the configuration's own file, whose snapshot stays:
// what the include files change counts as unsaved.
void loadIncludes(KeyPadConfiguration& configuration);

// The names of the ".JSON" files directly in the include folder, in name order, offered for
// selection.
void listIncludeFiles(KeyPadConfigurationManager& manager);
