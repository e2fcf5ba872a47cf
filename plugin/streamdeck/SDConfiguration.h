#pragma once
#include "plugin/base/DocumentSerial.h"
#include "plugin/config/PilotFileWrite.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/ImageReference.h"
#include "plugin/model/UnreadMark.h"
#include "plugin/model/VistrelConfiguration.h"
#include "plugin/streamdeck/SDEncoder.h"
#include "plugin/streamdeck/SDKeyDefinition.h"
#include "plugin/streamdeck/SDPresses.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

// The path of the aircraft's own Stream Deck file: its folder, "Tovenal-SD_", its name, ".json".
std::string getAircraftStreamDeckFilePath();

// The Stream Deck configuration: 512 key definitions and 64 multi-encoders that Stream Deck
// keys and dials bind to by name, with their expressive commands, stored per aircraft, and the
// presses made on them, one record per place pressed. Main thread only. The lists keep their
// size; an edit may move a definition to another slot, so a held dial's record keeps what its
// press needs and finds the dial by its name.
class SDConfiguration {
  public:
    static constexpr int kKeyCount = 512;
    static constexpr int kMultiEncoderCount = 64;
    static constexpr int kJsonVersion = 2;

    SDConfiguration();
    SDConfiguration(const SDConfiguration&) = delete;
    SDConfiguration& operator=(const SDConfiguration&) = delete;

    // Every press made on the document ended, then every definition emptied in place; the
    // paths, the saved text and loadedFromDefault stay.
    void reset();
    // Every press made on the document's definitions ends once.
    void letGoOfPresses() { presses.letGoOfAll(); }
    bool hasContent() const;

    // Maps each name to its first definition; unnamed definitions get their display names.
    void rebuildNameMaps();
    void applyNamePrefix(const std::string& prefix);
    void removeNamePrefix(const std::string& prefix);

    // Binds the background images to the image store; the error lines, "" when all were found.
    std::string matchImageReferences();
    void collectImageReferences(std::map<std::string, ImageReference>& images) const;
    void updateFingerprints();

    // The file (see SDConfigurationReader.cpp and SDConfigurationWriter.cpp).
    nlohmann::json toJson(bool omitDate);
    // The indented text, as saved.
    std::string toJsonText(bool omitDate);
    // The text compared for unsaved changes: the document without its date, compact, since a
    // load takes it of every file.
    std::string comparisonText();
    // The same, refreshing every fingerprint from the texts it made when asked.
    std::string buildComparisonText(bool refreshFingerprints);
    bool hasUnsavedChanges() { return comparisonText() != lastSavedText; }

    // Resets and reads the file (the aircraft's own when the path is empty). Problems are logged
    // and shown in the log window; false when the file is missing or had any problem.
    bool load(const std::string& path);
    // Reads a parsed file into the document (reset before); returns the problems found. JSON
    // errors outside the record readers pass to the caller, with what was read kept.
    std::string readDocument(const nlohmann::json& document, const std::string& path);
    // The aircraft's file, else the plugin's "Tovenal-SD.json", else an empty document.
    bool loadForCurrentAircraft();
    // Writes the document whole to the path (the aircraft's own when empty), or with autoSave a
    // dated copy into the plugin's "AutoSave/" folder. True when a file was written.
    bool save(const std::string& path, bool autoSave);
    bool saveAsDefault();
    // Until the first load it stands in for the aircraft's file (see UnreadMark.h): no save or copy
    // is written, and edits made to it then are dropped with a line.
    void awaitFirstLoad();
    void dropEditsIfUnread();
    // Its file; else the aircraft's; with no aircraft loaded, a name that says so.
    std::string displayedFileName() const;

    // Merges another Stream Deck file by definition name; false after the "Append Results" box.
    bool append(const std::string& path);

    int findKey(const std::string& keyName) const;
    int findMultiEncoder(const std::string& multiEncoderName) const;
    // The definition bound to the name, or null.
    SDKeyDefinition* keyNamed(const std::string& keyName);
    SDMultiEncoder* multiEncoderNamed(const std::string& multiEncoderName);

    // Every frame: long dial presses, the records of presses that ended, and the return to the
    // primary encoder, at most every 60 ms.
    void tick();

    // Counts the changes of names, image references and whole documents (edits outside an open
    // editor go through these), so that what a context shows is known to be stale after one.
    uint64_t getRevision() const { return revision; }
    void noteEdit() { ++revision; }

    std::string comments;
    std::string prefix;
    std::vector<SDKeyDefinition> keys;
    std::vector<SDMultiEncoder> multiEncoders;
    std::list<ExpressiveCommand> expressiveCommands; // a list, so lookups may keep pointers
    VistrelConfiguration vistrelConfiguration;
    std::map<std::string, int> keyIndexByName;
    std::map<std::string, int> multiEncoderIndexByName;
    std::map<std::string, int> prefixesInUse;
    std::string filePath;
    std::string lastSavedText; // the comparison text of the last load or save
    std::string copiedText;    // the comparison text of its last AutoSave copy
    int selectedKey = 0;
    int selectedMultiEncoder = 0;
    bool loadedFromDefault = false;
    int64_t lastTick = 0;
    std::string aircraftFilePath;
    DocumentSerial document; // renewed by every load
    UnreadMark unread;
    SDPresses presses;

  private:
    uint64_t revision = 1;

    // After a failed load: nothing counts as changed, and the file is remembered.
    void keepUnreadFile(const std::string& path);
    // Every member of the file but the definitions.
    nlohmann::json rootMembersToJson(bool omitDate);
    // The file the pilot asked for: what it holds from here on counts as saved.
    bool writeFile(const std::string& target);
    // A dated copy, which leaves what counts as saved as it was.
    bool writeAutoSaveCopy();
    PilotFileWrite writeOf(const std::string& target, const std::string& named) const;
    void appendKey(const SDKeyDefinition& key, std::string& results);
    void appendMultiEncoder(const SDMultiEncoder& multiEncoder, std::string& results);
};
