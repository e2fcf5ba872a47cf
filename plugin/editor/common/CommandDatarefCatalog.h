#pragma once
#include "plugin/base/LargeMemory.h"
#include "plugin/base/NameArena.h"
#include "plugin/base/PointerSet.h"
#include "plugin/editor/common/CatalogFiles.h"
#include "plugin/editor/common/KeptCommandFile.h"
#include "plugin/model/NewDataRef.h"

#include "XPLMUtilities.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Names are views into the catalog's name stores, each followed by a zero byte; they last until the
// next rebuild, as the entries do.
struct CatalogCommand {
    std::string_view name;
    std::string_view upperName; // for filtering
    XPLMCommandRef commandRef = nullptr;
};

// One listed dataref: its binding, kept small (a hundred thousand are listed), and what the change
// scan keeps of it.
struct CatalogDataref {
    std::string_view name;
    std::string_view upperName; // for filtering
    XPLMDataRef handle = nullptr;
    int typeBits = 0;
    int arraySize = 0;
    int index = 0; // the element a name in the lists gave in brackets
    bool scanChanged = false;
    bool scanPinned = false;
    int64_t scanChangeTime = 0;
    std::vector<float> scanBaseline;

    bool isArray() const;
    bool isByteArray() const;
    // The size now: byte arrays are asked again, as their text may have grown.
    int currentArraySize() const;
    // The element's value as a float (the one value when not an array).
    float floatAt(int element) const;
    // A binding of its own, for showing, copying and editing the value.
    NewDataRef binding() const;
};

// The X-Plane commands and datarefs of the running simulator, for the finder and the editors'
// name fields: from the dataref browser, else its last-run files, else X-Plane's own lists. While
// some holder tracks commands, the names of the commands X-Plane ends go into the history. Main
// thread only. Holders reach it through getInstance, never through a kept pointer: plugin stop
// destroys it before the windows go.
class CommandDatarefCatalog {
  public:
    static constexpr size_t kHistoryLimit = 1000;

    static CommandDatarefCatalog* getInstance();
    static bool exists();
    // Plugin stop: command tracking off, the catalog destroyed.
    static void destroyInstance();

    CommandDatarefCatalog(const CommandDatarefCatalog&) = delete;
    CommandDatarefCatalog& operator=(const CommandDatarefCatalog&) = delete;

    // Fresh lists; tracking stays on across it, on the new list. Listed datarefs are new objects:
    // the changed view is emptied and listGeneration moves on.
    void rebuildLists();
    void startCommandTracking();
    void stopCommandTracking();
    void clearCommandHistory() { commandHistory.clear(); }

    void scanDatarefChanges();
    void resetChangeScan(bool clearPins);
    void pauseScan();
    void continueScan() { scanPaused = false; }
    const std::vector<CatalogDataref*>& shownDatarefs() const;
    bool isDeprecated(const std::string& name) const;
    // The listed dataref of that name, or none.
    CatalogDataref* findDataref(std::string_view name);
    // Moves on with every rebuild; a holder of a listed dataref looks it up again when it moved.
    uint64_t listGeneration() const { return generation; }
    bool isTrackingRegistered() const { return trackingRegistered; }
    int getTrackingCount() const { return trackingCount; }

    std::vector<std::string> commandHistory;
    LargeVector<CatalogCommand> commands;
    bool showChangesOnly = false;
    bool scanPaused = false;
    int64_t pauseTime = 0;
    float minChange = 0.999f;
    float maxChange = 1.001f;
    std::string greaterThanText;
    std::string lessThanText;
    uint32_t keepSeconds = 30;
    uint32_t maxArraySize = 20;
    LargeVector<CatalogDataref> datarefs;

  private:
    CommandDatarefCatalog() = default;
    ~CommandDatarefCatalog();

    void loadDataRefsFile();
    void listBrowserCommands();
    void listBrowserDatarefs();
    void readCommandFile();
    void addCommandFileLines();
    void readDatarefFileOrList();
    void listDataRefsFileNames();
    void addCommand(std::string_view name);
    void addDataref(std::string_view name);
    // Binds the name; false, and nothing listed, when X-Plane has no good dataref of that name.
    // foundBefore, when given, holds the handle a look-up of this name found before, and keeps it.
    bool listDataref(std::string_view name, XPLMDataRef* foundBefore = nullptr);
    bool bindEntry(CatalogDataref& entry, std::string_view name, XPLMDataRef* foundBefore);
    void refreshAllDatarefsView();
    void recordHistory(std::string_view name);
    void keepPausedChangesListed(int64_t now);
    bool changedEnough(float baseline, float value) const;
    bool compareWithBaseline(CatalogDataref& entry, int64_t now);
    static void takeBaseline(CatalogDataref& entry);
    static int commandActivity(XPLMCommandRef command, XPLMCommandPhase phase, void* refcon);

    std::vector<CatalogDataref*> allDatarefsView;
    std::vector<CatalogDataref*> changedDatarefsView;
    int trackingCount = 0;
    DataRefsList dataRefsList; // read once
    LargeVector<XPLMDataRef> dataRefsFileHandles; // of its entries, null until found
    bool trackingRegistered = false;
    uint64_t generation = 0;
    NameArena names; // of the listed datarefs and the browser's commands
    KeptCommandFile commandFile;
    // What the rebuild under way listed, so nothing is listed twice.
    PointerSet listedCommands;
    std::unordered_set<std::string_view> listedDatarefNames;
};
