#pragma once
#include <string>
#include <vector>

// The keypad editor's file actions on the open configurations, without drawing: what the File
// menu, its popups and the window's close hook do. Each one that replaces, clears or drops a
// configuration first lets go of what every device holds, as a reload does: no freed command fires,
// and a release that comes later runs nothing. Main thread only.

// "New": an empty configuration without a path, made current.
void newEditorConfiguration();
// "Clear": an AutoSave copy, then the current configuration emptied (its paths stay).
void clearEditorConfiguration();
// "Yes" of "Confirm Revert": the current configuration read again from its own file.
void revertEditorConfiguration();
// "Close": false when the current configuration has unsaved changes and the user must confirm;
// else closes it (never the main one) and returns true.
bool closeEditorConfigurationUnlessChanged();
// "Yes" of "Confirm Close", and "Close" without changes: configuration 0 becomes current.
void closeEditorConfiguration();
// "Active Configuration": the configuration at the index becomes current.
void chooseEditorConfiguration(int index);
// A file chosen in the Open dialog: opened as a new current configuration, or with append on,
// added to the current one. Held commands end first either way.
void openEditorConfigurationFile(const std::string& path, bool append);

// "Save As" and "Save As Default Configuration": the save, then the on-screen keypads opened again
// from what was saved; a save refused for a configuration not read yet changes nothing.
void saveEditorConfigurationAs(const std::string& path);

// The items of "Active Configuration": each file path, or "New File " and the index.
std::vector<std::string> activeConfigurationLabels();
// The "Warning" texts the closed window shows, one per configuration with unsaved changes; one not
// read yet says it is still loading, as nothing in it can be saved.
std::vector<std::string> unsavedConfigurationWarnings();
