#include "plugin/editor/common/CommandDatarefCatalog.h"

#include "common/Clock.h"
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/CatalogFiles.h"

#include "XPLMDataAccess.h"

#include <sstream>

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

// Through the safe read: a pipe or a device in place of a list never blocks X-Plane.
std::istringstream readListFile(const std::string& path) {
    std::string text;
    readTextFile(path, text);
    return std::istringstream(std::move(text));
}

template <typename EachName> void readNameFile(const std::string& path, EachName&& each) {
    std::istringstream in = readListFile(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::string name = catalogLineName(line);
        if (!name.empty()) {
            each(name);
        }
    }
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
        readDatarefFileOrMap();
    }
    listedCommandNames.clear();
    listedDatarefNames.clear();
    if (heldTracking > 0) {
        startCommandTracking();
        trackingCount = heldTracking;
    }
    refreshAllDatarefsView();
}

void CommandDatarefCatalog::loadDataRefsFile() {
    if (!deprecatedDatarefs.empty()) {
        return;
    }
    int version = 0;
    XPLMGetVersions(&version, nullptr, nullptr);
    std::istringstream in = readListFile(xplanePluginsFolder() + "DataRefs.txt");
    readDataRefsList(in, version, deprecatedDatarefs);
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

void CommandDatarefCatalog::readCommandFile() {
    const std::string lastRun = preferencesFolder() + "drt_last_run_commandrefs.txt";
    if (fileExists(lastRun)) {
        logMessage("Retrieving Command and Dataref lists from the datareftool last run files");
        readNameFile(lastRun, [this](const std::string& name) { addCommand(name); });
        return;
    }
    logMessage("Retrieving Command and Dataref lists from X-Plane commands.txt and datarefs.txt");
    readNameFile(xplanePluginsFolder() + "Commands.txt",
                 [this](const std::string& name) { addCommand(name); });
}

void CommandDatarefCatalog::readDatarefFileOrMap() {
    const std::string lastRun = preferencesFolder() + "drt_last_run_datarefs.txt";
    if (fileExists(lastRun)) {
        readNameFile(lastRun, [this](const std::string& name) { addDataref(name); });
        return;
    }
    for (const auto& [name, deprecated] : deprecatedDatarefs) {
        if (!deprecated) {
            addDataref(name);
        }
    }
}

void CommandDatarefCatalog::addCommand(const std::string& name) {
    if (listedCommandNames.count(name) != 0) {
        return;
    }
    XPLMCommandRef command = XPLMFindCommand(name.c_str());
    if (command == nullptr) {
        return;
    }
    listedCommandNames.insert(name);
    commands.push_back({name, toUpperString(name.c_str()), command});
}

void CommandDatarefCatalog::addDataref(const std::string& name) {
    if (isGroundStatusName(name) || isDeprecated(name) || listedDatarefNames.count(name) != 0) {
        return;
    }
    CatalogDataref entry;
    entry.dataref.bindByName(name);
    if (!entry.dataref.isValid() || XPLMIsDataRefGood(entry.dataref.getHandle()) == 0) {
        return;
    }
    listedDatarefNames.insert(name);
    entry.upperName = toUpperString(entry.dataref.getName().c_str());
    datarefs.push_back(std::move(entry));
}

void CommandDatarefCatalog::refreshAllDatarefsView() {
    allDatarefsView.clear();
    allDatarefsView.reserve(datarefs.size());
    for (CatalogDataref& entry : datarefs) {
        allDatarefsView.push_back(&entry);
    }
}

bool CommandDatarefCatalog::isDeprecated(const std::string& name) const {
    const auto found = deprecatedDatarefs.find(name);
    return found != deprecatedDatarefs.end() && found->second;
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
