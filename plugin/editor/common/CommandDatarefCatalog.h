#pragma once
#include "plugin/editor/common/CatalogFiles.h"
#include "plugin/model/NewDataRef.h"

#include "XPLMUtilities.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct CatalogCommand {
    std::string name;
    std::string upperName; // for filtering
    XPLMCommandRef commandRef = nullptr;
};

// One listed dataref with what the change scan keeps of it.
struct CatalogDataref {
    NewDataRef dataref;
    std::string upperName;
    bool scanChanged = false;
    bool scanPinned = false;
    std::vector<float> scanBaseline;
    int64_t scanChangeTime = 0;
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
    CatalogDataref* findDataref(const std::string& name);
    // Moves on with every rebuild; a holder of a listed dataref looks it up again when it moved.
    uint64_t listGeneration() const { return generation; }
    bool isTrackingRegistered() const { return trackingRegistered; }
    int getTrackingCount() const { return trackingCount; }

    std::vector<std::string> commandHistory;
    std::vector<CatalogCommand> commands;
    bool showChangesOnly = false;
    bool scanPaused = false;
    int64_t pauseTime = 0;
    float minChange = 0.999f;
    float maxChange = 1.001f;
    std::string greaterThanText;
    std::string lessThanText;
    uint32_t keepSeconds = 30;
    uint32_t maxArraySize = 20;
    std::vector<CatalogDataref> datarefs;

  private:
    CommandDatarefCatalog() = default;
    ~CommandDatarefCatalog();

    void loadDataRefsFile();
    void listBrowserCommands();
    void listBrowserDatarefs();
    void readCommandFile();
    void readDatarefFileOrList();
    void listDataRefsFileNames();
    void addCommand(std::string_view name);
    void addDataref(std::string_view name);
    // Binds the name; false, and nothing listed, when X-Plane has no good dataref of that name.
    bool listDataref(const std::string& name);
    void refreshAllDatarefsView();
    void recordHistory(const std::string& name);
    void keepPausedChangesListed(int64_t now);
    bool changedEnough(float baseline, float value) const;
    bool compareWithBaseline(CatalogDataref& entry, int64_t now);
    static void takeBaseline(CatalogDataref& entry);
    static int commandActivity(XPLMCommandRef command, XPLMCommandPhase phase, void* refcon);

    std::vector<CatalogDataref*> allDatarefsView;
    std::vector<CatalogDataref*> changedDatarefsView;
    int trackingCount = 0;
    DataRefsList dataRefsList; // read once
    bool trackingRegistered = false;
    uint64_t generation = 0;
    // What the rebuild under way listed, so nothing is listed twice.
    std::unordered_set<XPLMCommandRef> listedCommands;
    std::unordered_set<std::string> listedDatarefNames;
};
