#pragma once
#include "plugin/model/KeyPadConfiguration.h"

#include <string>

// Saving keypad configurations: the configuration's own file, Save and Save As from the editor,
// and time-stamped AutoSave copies in the plugin's "AutoSave/" folder. Files are written whole
// or not at all; the comparison snapshot follows only a successful write of the configuration's
// own file.

// Writes the configuration to its file path. Returns "" on success, else the reason (also
// logged): "File path is empty", a text that cannot be written as JSON, or a failed write, all of
// which leave the old file and the snapshot as they were.
std::string saveConfiguration(KeyPadConfiguration& configuration);
// The same for the configuration the plugin converted on its own: a link on the path that leads
// outside the X-Plane folder is refused.
std::string saveConvertedConfiguration(KeyPadConfiguration& configuration);

// Save (empty path) or Save As the current configuration; a failure opens the box "Error Saving
// Configuration". Onto a file that did not load, a "Warning" box asks first. Save As from configuration 0
// saves a new copy of it, which becomes current. A configuration not read yet is refused with a "[WARNING] "
// line, and a write that failed is said in the box: false then, and nothing else changed (a failed Save As
// leaves the editor on its own file and writes no settings file beside the target).
bool saveCurrentConfiguration(const std::string& path);

// The plugin's AutoSave folder, made when missing; "" when it cannot be made or is a link leading
// outside X-Plane's folder, with the "[ERROR] " line, logged, in error.
std::string createdAutoSaveFolder(std::string& error);
// The AutoSave copy's file name: the time stamp, "_" and the opened path with every ':', '\' and
// '/' turned into '_'. A name that would pass the file system's 255 bytes keeps the end of that
// path (its file name) after a digest of the whole path, so copies of different paths stay apart.
std::string autoSaveFileName(const std::string& timeStamp, const std::string& openedPath);
// The path of a new AutoSave copy in the folder: named as above for this second, with "-2", "-3"
// and so on after the time stamp when copies of this second are there already, so that no copy
// replaces an earlier one.
std::string newAutoSavePath(const std::string& folder, const std::string& openedPath);

// Writes a copy named by the time stamp and the opened path into "AutoSave/" (created when
// missing), when some unit has a key with content. Returns the error text ("" also when nothing
// needed writing). The configuration's own path and snapshot stay.
std::string autoSaveConfiguration(KeyPadConfiguration& configuration);

// The AutoSave copy, with a "Warning" box telling where unsaved changes went (only when the copy
// was written; when writing it failed, the box "Error Saving Configuration" instead, and when there
// was nothing to copy, a line saying the changes were dropped).
std::string autoSaveIfChanged(KeyPadConfiguration& configuration);

// Its file; without one, the name its copies carry when it was read while no aircraft was loaded,
// else "New" (made by File > New).
std::string displayedFileName(const KeyPadConfiguration& configuration);

// The comparison text differs from the snapshot taken at the last load or save.
bool hasUnsavedChanges(KeyPadConfiguration& configuration);
// What it holds now is what the comparison starts from: a new configuration, edited by nobody.
void countAsUnedited(KeyPadConfiguration& configuration);

// What the lines about each kind of configuration call it.
extern const char* const kKeypadConfiguration;
extern const char* const kStreamDeckConfiguration;
extern const char* const kXTouchConfiguration;
// It stands in for the aircraft's file until a load reads it (see UnreadMark.h); nothing in it
// counts as edited yet.
void awaitFirstLoad(KeyPadConfiguration& configuration);
// Edits made to it while it stands in go, said in a line.
void dropEditsIfUnread(KeyPadConfiguration& configuration);
