/*
 * Builds and holds the one catalog of X-Plane commands and datarefs the editor lists. getInstance
 * creates it on first use and fills it through rebuildLists, which asks the dataref browser for
 * its lists and, when either comes back empty, adds names from the browser's last-run files or
 * X-Plane's Commands.txt and DataRefs.txt. Entry names are string_views into the catalog's name
 * store, so the store is cleared only together with every list that points into it. Command
 * tracking registers one handler per command, with the command's index as its reference, and a
 * count lets several users share it.
 */
#include "plugin/editor/common/CommandDatarefCatalog.h"

#include "common/Clock.h"
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/TextFileLines.h"
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/CatalogFiles.h"

#include "XPLMDataAccess.h"


namespace {

// One pointer slot in a function-local static, shared by getInstance, destroyInstance and the
// command callback.
CommandDatarefCatalog*& instance() {
    static CommandDatarefCatalog* catalog = nullptr;
    return catalog;
}

std::string systemPath() {
    char path[2048] = {};
    XPLMGetSystemPath(path);
    return path;
}

// The preferences folder: X-Plane's preferences file path without its file name.
std::string preferencesFolder() {
    char path[2048] = {};
    XPLMGetPrefsPath(path);
    // Cuts the file name off the preferences path in place, leaving its folder.
    XPLMExtractFileAndPath(path);
    std::string folder = path;
    // A trailing slash is added so file names can be appended directly.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string xplanePluginsFolder() {
    return systemPath() + "Resources/plugins/";
}

void collectListName(void* reference, const char* name) {
    if (reference != nullptr && name != nullptr) {
        // The reference is the vector askBrowser passes along with its request.
        static_cast<std::vector<std::string>*>(reference)->emplace_back(name);
    }
}

std::vector<std::string> askBrowser(int32_t kind) {
    std::vector<std::string> names;
    DataRefToolRequest request;
    request.kind = kind;
    request.reference = &names;
    request.callback = collectListName;
    // A negative result is a failed query: any names gathered before it are dropped, so a failure
    // reads as an empty list.
    if (queryDataRefTool(request) < 0) {
        names.clear();
    }
    return names;
}

// Each name of a list file, read in pieces through the safe read (a pipe or a device in place of
// a list never blocks X-Plane); false when it could not be opened or failed midway.
template <typename EachName> bool readNameFile(const std::string& path, EachName&& each) {
    TextFileReader file(path);
    forEachLine(file, [&each](std::string_view line) {
        const std::string_view name = catalogLineName(line);
        if (!name.empty()) {
            each(name);
        }
    });
    // Names already handed to each before a failure are not taken back here; the caller rolls them
    // back.
    return file.isOpen() && !file.failed();
}

} // namespace

bool CatalogDataref::isArray() const {
    return NewDataRef::isArrayType(typeBits);
}

bool CatalogDataref::isByteArray() const {
    return (typeBits & NewDataRef::TypeByteArray) != 0;
}

int CatalogDataref::currentArraySize() const {
    // A byte array's size is read from the dataref each time; other arrays keep the size found
    // when bound.
    return isByteArray() ? NewDataRef::arraySizeOf(handle, typeBits) : arraySize;
}

float CatalogDataref::floatAt(int element) const {
    return NewDataRef::readFloat(handle, typeBits, element);
}

NewDataRef CatalogDataref::binding() const {
    return NewDataRef::boundTo(std::string(name), handle, typeBits, arraySize, index);
}

CommandDatarefCatalog* CommandDatarefCatalog::getInstance() {
    if (instance() == nullptr) {
        instance() = new CommandDatarefCatalog();
        instance()->rebuildLists();
    }
    return instance();
}

bool CommandDatarefCatalog::exists() {
    return instance() != nullptr;
}

void CommandDatarefCatalog::destroyInstance() {
    CommandDatarefCatalog* catalog = instance();
    if (catalog == nullptr) {
        return;
    }
    // The count is forced to 1 so stopCommandTracking unregisters the handlers however many users
    // hold tracking, before the catalog is deleted.
    if (catalog->trackingCount > 0) {
        catalog->trackingCount = 1;
        catalog->stopCommandTracking();
    }
    instance() = nullptr;
    delete catalog;
}

CommandDatarefCatalog::~CommandDatarefCatalog() = default;

void CommandDatarefCatalog::rebuildLists() {
    // Tracking stops during a rebuild because each handler was registered with an index into
    // commands, which is about to change; it restarts on the new list and the old count is
    // restored.
    const int heldTracking = trackingCount;
    if (heldTracking > 0) {
        trackingCount = 1;
        stopCommandTracking();
    }
    commands.clear();
    changedDatarefsView.clear();
    allDatarefsView.clear();
    datarefs.clear();
    // The name store is cleared only after every list holding views into it.
    names.clear();
    ++generation;
    loadDataRefsFile();
    listBrowserCommands();
    listBrowserDatarefs();
    // The browser's lists are used alone only when both are non-empty; otherwise the files are
    // read and add to whatever the browser gave.
    if (!commands.empty() && !datarefs.empty()) {
        logMessage("Retrieved Command and Dataref lists from modern datareftool API");
    } else {
        readCommandFile();
        readDatarefFileOrList();
    }
    // The duplicate sets are emptied after the rebuild, so they only guard against repeats within
    // one rebuild.
    listedCommands.clear();
    listedDatarefNames.clear();
    if (heldTracking > 0) {
        startCommandTracking();
        trackingCount = heldTracking;
    }
    // The all-datarefs view is rebuilt last because it holds pointers into datarefs, which the
    // listing above may have moved.
    refreshAllDatarefsView();
}

void CommandDatarefCatalog::loadDataRefsFile() {
    // DataRefs.txt is read once for the catalog's life; later rebuilds reuse the list and its
    // cached handles.
    if (!dataRefsList.empty()) {
        return;
    }
    int version = 0;
    XPLMGetVersions(&version, nullptr, nullptr);
    TextFileReader file(xplanePluginsFolder() + "DataRefs.txt");
    forEachLine(file, [this, version](std::string_view line) { dataRefsList.addLine(line, version); });
    // The cached handles are indexed by entry position, so they are dropped whenever the list is
    // read again.
    dataRefsFileHandles.clear();
    // A read that failed midway leaves an empty list: no deprecation marks and no DataRefs.txt
    // names.
    if (file.failed()) {
        dataRefsList.clear();
    } else {
        dataRefsList.finish();
    }
}

void CommandDatarefCatalog::listBrowserCommands() {
    for (const std::string& name : askBrowser(kDataRefToolCommands)) {
        addCommand(name);
    }
}

void CommandDatarefCatalog::listBrowserDatarefs() {
    for (const std::string& name : askBrowser(kDataRefToolDataRefs)) {
        addDataref(name);
    }
}

// The browser's last-run list when there is one to read, else X-Plane's Commands.txt. A file that
// fails midway gives nothing, as one that cannot be read.
void CommandDatarefCatalog::readCommandFile() {
    const std::string lastRun = preferencesFolder() + "drt_last_run_commandrefs.txt";
    const bool lastRunListed = fileExists(lastRun);
    if (lastRunListed) {
        logMessage("Retrieving Command and Dataref lists from the datareftool last run files");
        commandFile.refresh(lastRun);
    }
    // Commands.txt is read when there is no last-run file or the last-run file could not be read.
    if (!lastRunListed || commandFile.unread()) {
        logMessage("Retrieving Command and Dataref lists from X-Plane commands.txt and datarefs.txt");
        commandFile.refresh(xplanePluginsFolder() + "Commands.txt");
    }
    addCommandFileLines();
}

void CommandDatarefCatalog::addCommandFileLines() {
    // Reserves for every line being a new command, the most this read can add.
    const size_t most = commands.size() + commandFile.lineCount();
    commands.reserve(most);
    listedCommands.reserve(most);
    commandFile.forEachCommand([this](const KeptCommandFile::Line& line) {
        // Commands are told apart by handle, so one already listed from the browser is not added
        // twice.
        if (listedCommands.insert(line.command)) {
            commands.push_back({line.name, line.upperName, line.command});
        }
    });
}

void CommandDatarefCatalog::readDatarefFileOrList() {
    const std::string lastRun = preferencesFolder() + "drt_last_run_datarefs.txt";
    if (!fileExists(lastRun)) {
        listDataRefsFileNames();
        return;
    }
    // A list that cannot be read, or fails midway, gives nothing: DataRefs.txt stands in for it.
    const size_t listedBefore = datarefs.size();
    // The name set is copied so a failed read can be rolled back to it.
    const std::unordered_set<std::string_view> namesBefore = listedDatarefNames;
    if (!readNameFile(lastRun, [this](std::string_view name) { addDataref(name); })) {
        // Only entries added by the failed read are removed; names it put in the store stay there.
        datarefs.erase(datarefs.begin() + static_cast<std::ptrdiff_t>(listedBefore), datarefs.end());
        listedDatarefNames = namesBefore;
        listDataRefsFileNames();
    }
}

// DataRefs.txt names each dataref once, and none of them is the ground status; only the browser's
// names, listed before, can come again. X-Plane keeps a dataref's handle for its whole run (one whose
// plugin went only stops being good), so a name found once is not looked up again.
void CommandDatarefCatalog::listDataRefsFileNames() {
    const LargeVector<DataRefsList::Entry>& entries = dataRefsList.entries();
    // One cached handle per list entry, null until first looked up.
    dataRefsFileHandles.resize(entries.size(), nullptr);
    datarefs.reserve(datarefs.size() + entries.size());
    const bool browserListedSome = !listedDatarefNames.empty();
    for (size_t i = 0; i < entries.size(); ++i) {
        const DataRefsList::Entry& entry = entries[i];
        // Deprecated entries are skipped, and when the browser listed nothing the name-set lookup
        // is skipped too.
        if (!entry.deprecated && (!browserListedSome || listedDatarefNames.count(entry.name) == 0)) {
            listDataref(entry.name, &dataRefsFileHandles[i]);
        }
    }
}

// X-Plane gives one handle a name, so the handle tells a command listed before.
void CommandDatarefCatalog::addCommand(std::string_view name) {
    const std::string_view kept = names.add(name);
    XPLMCommandRef command = XPLMFindCommand(kept.data());
    // An unknown command, or a handle already listed, is skipped; its name stays in the store.
    if (command == nullptr || !listedCommands.insert(command)) {
        return;
    }
    commands.push_back({kept, names.addUpperCase(kept), command});
}

void CommandDatarefCatalog::addDataref(std::string_view name) {
    if (isGroundStatusName(name) || dataRefsList.isDeprecated(name)) {
        return;
    }
    if (listedDatarefNames.count(name) == 0 && listDataref(name)) {
        const std::string_view listed = datarefs.back().name;
        // A name bound through the full binding may be stored under the name that binding gives;
        // when that differs from the one asked for, the asked name is stored too, so the same
        // request is later recognized.
        listedDatarefNames.insert(listed == name ? listed : names.add(name));
    }
}

bool CommandDatarefCatalog::listDataref(std::string_view name, XPLMDataRef* foundBefore) {
    // The entry is added first so bindEntry fills it in place; a failed binding removes it,
    // leaving datarefs as it was.
    CatalogDataref& entry = datarefs.emplace_back();
    if (!bindEntry(entry, name, foundBefore)) {
        datarefs.pop_back();
        return false;
    }
    return true;
}

// A plain name, as nearly all are, is looked up as it stands; one with an element in brackets or
// longer than a dataref field goes through the full binding, which reads or cuts it.
bool CommandDatarefCatalog::bindEntry(CatalogDataref& entry, std::string_view name, XPLMDataRef* foundBefore) {
    if (name.size() > NewDataRef::kMaxTextLength || name.find('[') != std::string_view::npos) {
        NewDataRef dataref;
        dataref.bindByName(std::string(name));
        entry.name = names.add(dataref.getName());
        entry.handle = dataref.getHandle();
        entry.typeBits = dataref.getTypeBits();
        entry.arraySize = dataref.getArraySize();
        entry.index = dataref.getIndex();
    } else {
        // A DataRefs.txt name (the one caller that keeps handles) lives in the list's own store.
        entry.name = foundBefore != nullptr ? name : names.add(name);
        // A handle cached from an earlier rebuild is reused; otherwise the name is looked up and
        // the result, found or null, is written back to the cache.
        entry.handle = foundBefore != nullptr && *foundBefore != nullptr ? *foundBefore
                                                                         : XPLMFindDataRef(entry.name.data());
        if (foundBefore != nullptr) {
            *foundBefore = entry.handle;
        }
        if (entry.handle != nullptr) {
            entry.typeBits = XPLMGetDataRefTypes(entry.handle);
            entry.arraySize = NewDataRef::arraySizeOf(entry.handle, entry.typeBits);
        }
    }
    // An unfound handle or one X-Plane no longer calls good is not listed, though the handle stays
    // cached.
    if (entry.handle == nullptr || XPLMIsDataRefGood(entry.handle) == 0) {
        return false;
    }
    // An upper-case copy of the name is kept in the store beside it.
    entry.upperName = names.addUpperCase(entry.name);
    return true;
}

void CommandDatarefCatalog::refreshAllDatarefsView() {
    allDatarefsView.clear();
    allDatarefsView.reserve(datarefs.size());
    for (CatalogDataref& entry : datarefs) {
        allDatarefsView.push_back(&entry);
    }
}

bool CommandDatarefCatalog::isDeprecated(const std::string& name) const {
    return dataRefsList.isDeprecated(name);
}

// A linear search by exact name; the first match is returned.
CatalogDataref* CommandDatarefCatalog::findDataref(std::string_view name) {
    for (CatalogDataref& entry : datarefs) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

const std::vector<CatalogDataref*>& CommandDatarefCatalog::shownDatarefs() const {
    return showChangesOnly ? changedDatarefsView : allDatarefsView;
}

void CommandDatarefCatalog::startCommandTracking() {
    // Handlers are registered only on the first start; later starts only raise the count.
    if (!trackingRegistered) {
        for (size_t i = 0; i < commands.size(); ++i) {
            XPLMRegisterCommandHandler(commands[i].commandRef, commandActivity, 0,
                                       reinterpret_cast<void*>(i));
        }
        trackingRegistered = true;
    }
    ++trackingCount;
}

void CommandDatarefCatalog::stopCommandTracking() {
    // Unregistering uses the same index references as registration, and the history is emptied
    // with the last user.
    if (trackingCount == 1) {
        for (size_t i = 0; i < commands.size(); ++i) {
            XPLMUnregisterCommandHandler(commands[i].commandRef, commandActivity, 0,
                                         reinterpret_cast<void*>(i));
        }
        commandHistory.clear();
        trackingRegistered = false;
    }
    if (trackingCount > 0) {
        --trackingCount;
    }
}

void CommandDatarefCatalog::recordHistory(std::string_view name) {
    commandHistory.emplace_back(name);
    // Only the newest kHistoryLimit names are kept; the oldest are dropped from the front.
    if (commandHistory.size() > kHistoryLimit) {
        commandHistory.erase(commandHistory.begin(),
                             commandHistory.begin() +
                                 static_cast<long>(commandHistory.size() - kHistoryLimit));
    }
}

int CommandDatarefCatalog::commandActivity(XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
    guardVoidCallback("Command history", [&] {
        CommandDatarefCatalog* catalog = instance();
        const auto index = reinterpret_cast<size_t>(refcon);
        // The index is checked against the current commands before use, and only the end phase is
        // recorded, so one press of a command logs once.
        if (catalog != nullptr && index < catalog->commands.size() && phase == xplm_CommandEnd) {
            catalog->recordHistory(catalog->commands[index].name);
        }
    });
    // Returning 1 lets the command go on to X-Plane and other handlers; this handler only watches.
    return 1;
}
