#pragma once
#include <functional>
#include <string>
#include <vector>

// Which keypad configuration the user's aircraft gets, and the unsaved-change check before the
// configurations are reloaded or the plugin shuts down.

enum AircraftFileKind {
    kLegacyNumericKeypadFile = 0,
    kLegacyKeyDefinitionFile = 1,
    kLegacySettingsFile = 2,
    kKeypadConfigurationFile = 3,
};

// The aircraft's folder, the kind's prefix, the aircraft name (the aircraft file's name up to its
// first '.') and the kind's extension.
std::string getAircraftConfigurationPath(int kind);
// The same for the aircraft X-Plane has loaded now (see xplaneAircraftFile).
std::string xplaneAircraftConfigurationPath(int kind);
// The same into a path buffer of kPathBufferSize bytes.
void formatAircraftConfigurationPath(char* buffer, int kind);
// The aircraft has a legacy key-definition file, readable or not; it is looked up, never opened.
bool legacyKeyFileExists();

// Loads configuration 0 for the aircraft (its paths already set to the aircraft's JSON file):
// that file, else the plugin's "X-Keys.json" appended to it, else the legacy key definitions
// (from legacyPath, or the aircraft's own) converted and saved as the aircraft's JSON file.
// -1 when the load failed, else the legacy key count (0 after a JSON load).
int loadAircraftConfiguration(const std::string& legacyPath, bool resetConfiguration);

// Raised by the editors on every frame they draw: their configurations may have been edited.
extern bool keypadEditorUsed;
extern bool streamDeckEditorUsed;
extern bool xtouchEditorUsed;

// What the Stream Deck and X-Touch Mini code contribute to the check below; they install these.
struct EditedConfigurationHooks {
    std::function<bool()> streamDeckChanged; // its comparison text differs from the last saved one
    std::function<std::string()> streamDeckFile;
    // True when a copy was written.
    std::function<bool()> autoSaveStreamDeck;
    // The files of the X-Touch Mini configurations that differ from what was last saved.
    std::function<std::vector<std::string>()> unsavedXTouchFiles;
    std::function<void()> autoSaveXTouchDevices;
    std::function<void()> copyXTouchEditsNoCopyHolds;
    // Edits made to a configuration not read yet (see UnreadMark.h) are dropped, each
    // said in a line: it then counts as unedited.
    std::function<void()> dropUnreadStreamDeckEdits;
    std::function<void()> dropUnreadXTouchEdits;
};
void setEditedConfigurationHooks(EditedConfigurationHooks hooks);

// When configurations an editor may have changed go, and which go then.
enum class ConfigurationDrop {
    AircraftChange, // all are read again for the aircraft loaded now (keypad: configuration 0)
    Reload,         // the same, asked for by the pilot: edits lost with Auto Save off are told in
                    // lines, not boxes; with it on, the keypad and X-Touch Mini copies still get theirs
    PluginDisable,  // every open keypad configuration
    PluginStop,     // the X-Touch Mini and Stream Deck configurations, and any keypad one left
    PluginEnable,   // none: the X-Touch Mini editor, open across the disable, is copied as at the
                    // disable, and its edits go at the enable's load (see UnreadMark.h)
};

// Warns about unsaved Stream Deck edits before they go to another aircraft or the disable and,
// with AUTO_SAVE on, writes AutoSave copies of what the editors used since the last check (every
// keypad configuration with unsaved edits, and configuration 0), clearing their flags; the keypad's
// stays while a configuration kept open still has unsaved edits, for the next check to copy again.
// A box promises a copy only when one was written; edits no copy keeps are named in a
// "[WARNING] " line. With AUTO_SAVE off nothing is written and the flags stay (the keypad's only at
// an aircraft change or reload); what goes unsaved is told: a "Warning" box at an aircraft change, a
// "[WARNING] " line at a reload, the disable and the stop. Configurations not read yet are never
// copied: their edits are dropped with a line.
void autoSaveEditedConfigurations(ConfigurationDrop drop);
