#pragma once
#include "plugin/base/FileGate.h"
#include "plugin/base/PluginSettings.h"

#include <cstdint>
#include <string>
#include <vector>

// The settings record's two files: the current configuration's ".ini" file and the global
// "Tovenal.ini".

// Defaults, then the per-configuration file (the given path, else the current configuration's)
// and the global file; a missing per-configuration file is created with the defaults. A file
// larger than any settings file (64 KB) is not read, keeps its defaults and is never written,
// with an "[ERROR] " line once a load; each read logs a screenful of a file's problem lines at
// most. A file that is there but cannot be read (a link that leads nowhere, no read permission, a
// folder) is named with its cause once a load and never written.
void ReadSettings(const std::string& path);
// The LOAD_DELAY of the aircraft X-Plane has loaded now, which the reload after it waits: the one in
// force while its settings are the ones read, else the one its settings file holds (the default
// when it has none, or when no aircraft is loaded).
int aircraftLoadDelay();
// The configurations' load is done: a settings file that cannot be read, or a link leading out of
// X-Plane's folder that was not written through, is named again at the next.
void settingsLoadFinished();
// The global file alone, over the values in the record, without logging its problems: what the
// plugin's start needs before the first full read (whether the X-Touch Minis may be opened).
void ReadGlobalSettings();
// Both files, each whatever became of the other; an empty path means the per-configuration path
// last read or written. A file that cannot be read, or is too large to read, is left as it is; so
// is one changed on disk since the plugin last read or wrote it, unless the pilot asked for this
// write (see FileGate.h): the file on disk wins, and the next load reads it. Returns the line of
// each file not written. The pilot's write (the Settings window's Save) logs each of them; the
// plugin's own logs a failed write once until the file is written again and leaves a file its
// reads name unsaid.
std::vector<std::string> WriteSettings(const std::string& path, WriteAsker asker = WriteAsker::Plugin);
// Which read the record holds, renewed by every ReadSettings: a window holding copies of values
// sees that they were read again, e.g. another aircraft's at a reload.
std::uint64_t settingsReading();

// The two readers on a file's text, over the values already in the record.
void readConfigurationSettingsText(const std::string& text);
void readGlobalSettingsText(const std::string& text);

// The per-configuration settings path last read or written.
std::string getLastSettingsPath();
// The file name's extension replaced by ".ini"; empty when the file name has no extension.
std::string settingsPathFor(const std::string& configurationPath);
// The settings path of the current keypad configuration.
std::string currentConfigurationSettingsPath();
std::string globalSettingsPath();
