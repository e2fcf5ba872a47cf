#pragma once
#include <string>
#include <vector>

class KeyPadConfiguration;

// The Include Files tab's actions on a configuration's include list, without drawing. Main
// thread only.

// Appends the name and merges the file of that name in the plugin's "include/" folder at once;
// its read errors reach the log window, and the name stays listed either way. A name that is not
// a plain file name is refused with an "[ERROR] " line. False when nothing was added.
bool addIncludeFile(KeyPadConfiguration& configuration, const std::string& name);
// Removes the name (the ones after it move up); what the file merged stays until a reload.
void removeIncludeFile(KeyPadConfiguration& configuration, int index);
// The name has no file among those found in the include folder (exact comparison).
bool isIncludeFileMissing(const std::string& name, const std::vector<std::string>& available);
bool isIncludeFileListed(const KeyPadConfiguration& configuration, const std::string& name);
