#include "plugin/editor/common/CommandDatarefCatalog.h"

#include "common/Clock.h"
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/TextFileLines.h"
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/CatalogFiles.h"

#include "XPLMDataAccess.h"


namespace {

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
    XPLMExtractFileAndPath(path);
    std::string folder = path;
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
        static_cast<std::vector<std::string>*>(reference)->emplace_back(name);
    }
}

std::vector<std::string> askBrowser(int32_t kind) {
    std::vector<std::string> names;
    DataRefToolRequest request;
    request.kind = kind;
    request.reference = &names;
    request.callback = collectListName;
    if (queryDataRefTool(request) < 0) {
        names.clear();
    }
    return names;
}

// Each name of a list file, read in pieces through the safe read (a pipe or a device in place of
// a list never blocks X-Plane); false when the read failed midway.
template <typename EachName> bool readNameFile(const std::string& path, EachName&& each) {
    TextFileReader file(path);
    forEachLine(file, [&each](std::string_view line) {
        const std::string_view name = catalogLineName(line);
        if (!name.empty()) {
            each(name);
        }
    });
    return !file.failed();
}

} // namespace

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
    if (catalog->trackingCount > 0) {
        catalog->trackingCount = 1;
        catalog->stopCommandTracking();
    }
    instance() = nullptr;
    delete catalog;
}

CommandDatarefCatalog::~CommandDatarefCatalog() = default;

void CommandDatarefCatalog::rebuildLists() {
    const int heldTracking = trackingCount;
    if (heldTracking > 0) {
        trackingCount = 1;
        stopCommandTracking();
    }
    commands.clear();
    changedDatarefsView.clear();
    allDatarefsView.clear();
    datarefs.clear();
    ++generation;
    loadDataRefsFile();
    listBrowserCommands();
    listBrowserDatarefs();
    if (!commands.empty() && !datarefs.empty()) {
        logMessage("Retrieved Command and Dataref lists from modern datareftool API");
    } else {
        readCommandFile();
        readDatarefFileOrList();
    }
    listedCommands.clear();
    listedDatarefNames.clear();
    if (heldTracking > 0) {
        startCommandTracking();
        trackingCount = heldTracking;
    }
    refreshAllDatarefsView();
}

void CommandDatarefCatalog::loadDataRefsFile() {
    if (!dataRefsList.empty()) {
        return;
    }
    int version = 0;
    XPLMGetVersions(&version, nullptr, nullptr);
    TextFileReader file(xplanePluginsFolder() + "DataRefs.txt");
    forEachLine(file, [this, version](std::string_view line) { dataRefsList.addLine(line, version); });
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

// A file that fails midway gives nothing, as one that cannot be read; no list comes after it.
void CommandDatarefCatalog::readCommandFile() {
    std::string path = preferencesFolder() + "drt_last_run_commandrefs.txt";
    if (fileExists(path)) {
        logMessage("Retrieving Command and Dataref lists from the datareftool last run files");
    } else {
        logMessage("Retrieving Command and Dataref lists from X-Plane commands.txt and datarefs.txt");
        path = xplanePluginsFolder() + "Commands.txt";
    }
    const size_t listedBefore = commands.size();
    if (!readNameFile(path, [this](std::string_view name) { addCommand(name); })) {
        commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(listedBefore), commands.end());
    }
}

void CommandDatarefCatalog::readDatarefFileOrList() {
    const std::string lastRun = preferencesFolder() + "drt_last_run_datarefs.txt";
    if (!fileExists(lastRun)) {
        listDataRefsFileNames();
        return;
    }
    const size_t listedBefore = datarefs.size();
    if (!readNameFile(lastRun, [this](std::string_view name) { addDataref(name); })) {
        datarefs.erase(datarefs.begin() + static_cast<std::ptrdiff_t>(listedBefore), datarefs.end());
    }
}

// DataRefs.txt names each dataref once, and none of them is the ground status; only the browser's
// names, listed before, can come again.
void CommandDatarefCatalog::listDataRefsFileNames() {
    datarefs.reserve(datarefs.size() + dataRefsList.entries().size());
    const bool browserListedSome = !listedDatarefNames.empty();
    for (const DataRefsList::Entry& entry : dataRefsList.entries()) {
        if (!entry.deprecated && (!browserListedSome || listedDatarefNames.count(entry.name) == 0)) {
            listDataref(entry.name);
        }
    }
}

// X-Plane gives one handle a name, so the handle tells a command listed before.
void CommandDatarefCatalog::addCommand(std::string_view name) {
    std::string text(name);
    XPLMCommandRef command = XPLMFindCommand(text.c_str());
    if (command == nullptr || !listedCommands.insert(command).second) {
        return;
    }
    std::string upper = toUpperString(text.c_str());
    commands.push_back({std::move(text), std::move(upper), command});
}

void CommandDatarefCatalog::addDataref(std::string_view name) {
    if (isGroundStatusName(name) || dataRefsList.isDeprecated(name)) {
        return;
    }
    std::string text(name);
    if (listedDatarefNames.count(text) == 0 && listDataref(text)) {
        listedDatarefNames.insert(std::move(text));
    }
}

bool CommandDatarefCatalog::listDataref(const std::string& name) {
    CatalogDataref& entry = datarefs.emplace_back();
    entry.dataref.bindByName(name);
    if (!entry.dataref.isValid() || XPLMIsDataRefGood(entry.dataref.getHandle()) == 0) {
        datarefs.pop_back();
        return false;
    }
    entry.upperName = toUpperString(entry.dataref.getName().c_str());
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

CatalogDataref* CommandDatarefCatalog::findDataref(const std::string& name) {
    for (CatalogDataref& entry : datarefs) {
        if (entry.dataref.getName() == name) {
            return &entry;
        }
    }
    return nullptr;
}

const std::vector<CatalogDataref*>& CommandDatarefCatalog::shownDatarefs() const {
    return showChangesOnly ? changedDatarefsView : allDatarefsView;
}

void CommandDatarefCatalog::startCommandTracking() {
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

void CommandDatarefCatalog::recordHistory(const std::string& name) {
    commandHistory.push_back(name);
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
        if (catalog != nullptr && index < catalog->commands.size() && phase == xplm_CommandEnd) {
            catalog->recordHistory(catalog->commands[index].name);
        }
    });
    return 1;
}
