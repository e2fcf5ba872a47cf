#include "plugin/devices/xtouch/XTouchManager.h"

#include "common/Clock.h"
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/UnloadedFiles.h"

#include <chrono>

namespace {

constexpr int64_t kFullRefreshPeriod = 1000;
constexpr auto kLedPeriod = std::chrono::milliseconds(10);

XTouchManager*& instance() {
    static XTouchManager* manager = nullptr;
    return manager;
}

bool isXTouchPort(const std::string& name) {
    return name.find(XTouchDevice::kPortNamePart) != std::string::npos;
}

} // namespace

XTouchManager::XTouchManager() = default;

XTouchManager::~XTouchManager() {
    stopFlag = true;
    if (ledThread_.joinable()) {
        ledThread_.join();
    }
    // Whatever a press began gets its end, also when the release never comes.
    letGoOfHeldInput();
    devices.clear();
}

void XTouchManager::letGoOfHeldInput() {
    // The presses end first; the ends they queue go with the queue, the begun commands end below.
    presses_.letGoOfAll(getElapsedMilliSeconds());
    std::vector<CommandHold> begun;
    begun.swap(begunHolds_);
    begun.clear();
    commandQueue.clear();
}

void XTouchManager::openDevices() {
    openedWithSupportDisabled = GlobalSettings().disableXTouch;
    if (const char* notice = midi::missingSupportNotice()) {
        logMessage("%s", notice);
    }
    try {
        std::unique_ptr<midi::Input> probe = midi::createInput("RtMidi Input Client", 100);
        const unsigned count = probe->portCount();
        for (unsigned port = 0; port < count; ++port) {
            const std::string name = probe->portName(port);
            if (!isXTouchPort(name)) {
                logMessage("Ignoring MIDI device %s", name.c_str());
            } else if (GlobalSettings().disableXTouch) {
                logMessage(
                    "X-Touch Mini Support has been disabled on the Tovenal settings page. MIDI device %s "
                    "will not be used",
                    name.c_str());
            } else {
                logMessage("Adding MIDI device %s", name.c_str());
                auto device = std::make_unique<XTouchDevice>(deviceCount());
                device->openPorts(deviceCount());
                devices.push_back(std::move(device));
            }
        }
    } catch (const std::exception& e) {
        logMessage("[ERROR] Listing MIDI devices: %s", e.what());
    }
    if (!devices.empty()) {
        startLedThread();
    }
}

int XTouchManager::listXTouchPorts(std::vector<std::string>& names) {
    names.clear();
    try {
        std::unique_ptr<midi::Input> probe = midi::createInput("RtMidi Input Client", 100);
        const unsigned count = probe->portCount();
        for (unsigned port = 0; port < count; ++port) {
            const std::string name = probe->portName(port);
            if (isXTouchPort(name)) {
                names.push_back(name);
            }
        }
    } catch (const std::exception& e) {
        logMessage("[ERROR] Listing MIDI devices: %s", e.what());
    }
    return static_cast<int>(names.size());
}

XTouchActivity XTouchManager::takeLastActivity() {
    const XTouchActivity activity = lastActivity;
    lastActivity = XTouchActivity();
    return activity;
}

bool XTouchManager::loadAll() {
    bool allLoaded = true;
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        allLoaded = device->reloadConfiguration() && allLoaded;
        device->allLedsOff();
    }
    return allLoaded;
}

void XTouchManager::saveAll(bool asDefault) {
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        device->save(asDefault);
    }
}

void XTouchManager::saveChanged() {
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        if (device->hasUnsavedChanges()) {
            device->save(false, WriteAsker::Plugin);
        }
    }
}

void XTouchManager::saveEdited() {
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        const std::string file = device->getConfigurationPath("json", false);
        // After Save as Default the default file is the current one: a Save makes the aircraft's
        // file current again, edited or not.
        const bool defaultIsCurrent = device->copyName() == device->getConfigurationPath("json", true);
        if (device->hasUnsavedChanges() || defaultIsCurrent || !pathTaken(file) || fileDidNotLoad(file)) {
            device->save(false);
        }
    }
}

void XTouchManager::autoSaveAll() {
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        device->autoSaveOnUnload();
    }
}

void XTouchManager::copyEditsNoCopyHolds() {
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        device->copyEditsNoCopyHolds();
    }
}

void XTouchManager::awaitFirstLoad() {
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        device->awaitFirstLoad();
    }
}

void XTouchManager::dropUnreadEdits() {
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        device->dropEditsIfUnread();
    }
}

std::vector<std::string> XTouchManager::unsavedFiles() {
    std::vector<std::string> files;
    for (const std::unique_ptr<XTouchDevice>& device : devices) {
        if (device->hasUnsavedChanges()) {
            files.push_back(device->copyName());
        }
    }
    return files;
}

void XTouchManager::startLedThread() {
    ledThread_ =
        std::thread([this] { guardVoidCallback("X-Touch Mini LED thread", [this] { ledThreadBody(); }); });
}

// The LED thread: changed LEDs and rings of every device every 10 ms; a device not in MC mode
// also gets everything once a second, timed per device.
void XTouchManager::ledThreadBody() {
    while (!stopFlag) {
        const int64_t now = getElapsedMilliSeconds();
        for (const std::unique_ptr<XTouchDevice>& device : devices) {
            if (now - device->lastFullRefresh <= kFullRefreshPeriod) {
                device->sendLeds(false);
            } else {
                device->lastFullRefresh = now;
                device->sendLeds(!device->mcMode);
            }
        }
        std::this_thread::sleep_for(kLedPeriod);
    }
}

XTouchManager* getXTouchManager() {
    return instance();
}

void restartXTouchManager() {
    deleteXTouchManager();
    instance() = new XTouchManager();
    instance()->openDevices();
}

void followXTouchSupportSetting() {
    if (instance() != nullptr && instance()->openedWithSupportDisabled != GlobalSettings().disableXTouch) {
        restartXTouchManager();
    }
}

void deleteXTouchManager() {
    delete instance();
    instance() = nullptr;
}
