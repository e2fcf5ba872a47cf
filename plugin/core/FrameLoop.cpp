#include "plugin/core/FrameLoop.h"

#include "common/Clock.h"
#include "platform/os/Program.h"
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/ConfiguredAircraft.h"
#include "plugin/config/ImageStore.h"
#include "plugin/config/ImageTextures.h"
#include "plugin/config/LegacyKeypadCsv.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/core/FormulaPublication.h"
#include "plugin/core/HeldInput.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/core/PluginCommands.h"
#include "plugin/core/Speech.h"
#include "plugin/core/Teleporter.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/PendingPress.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "plugin/ui/ImgWindow.h"

#include "XPLMPlugin.h"

#include <string>

namespace {

constexpr int kAnnounceNameMessage = 0x1000000;
constexpr int64_t kLedRefreshPeriodMs = 150;
constexpr int64_t kProgramReapPeriodMs = 1000;
const char* const kConfigurationErrorsTitle = "Error(s) in the Tovenal configuration files";

struct FrameLoopState {
    int reloadState = kReloadIdle;
    int64_t reloadStamp = 0;
    int64_t reloadDelayMs = 0; // the aircraft's, taken as the delay begins
    bool firstFrameDone = false;
    bool reloadRequested = false;
    bool frameRunning = false;
    bool blinkPhase = false;
    int64_t lastBlinkToggle = 0;
    int64_t lastLedRefresh = 0;
    int64_t lastProgramReap = 0;
};

FrameLoopState& state() {
    static FrameLoopState s;
    return s;
}

void advanceBlinkPhase(int64_t now) {
    FrameLoopState& s = state();
    if (now - s.lastBlinkToggle > blinkPeriodMs(GlobalSettings().blinkFrequency)) {
        s.lastBlinkToggle = now;
        s.blinkPhase = !s.blinkPhase;
    }
}

// The configurations read from here on are those of the aircraft X-Plane has loaded now; the ones
// still held keep using their own aircraft's files until then.
void adoptXPlaneAircraft() {
    takeAircraftFromXPlane();
    KeyPadConfigurationManager::getInstance()->getMainConfiguration().setPath(
        getAircraftConfigurationPath(kKeypadConfigurationFile));
}

void announceOwnNames() {
    if (XPLMFindPluginBySignature(kDataRefToolSignature) == XPLM_NO_PLUGIN_ID) {
        return;
    }
    for (int n = 1; n <= 50; ++n) {
        announceToDatarefBrowser(("QNT/Tovenal/Set_Sim_Variable_" + std::to_string(n)).c_str());
    }
    for (int n = 0; n < 50; ++n) {
        announceToDatarefBrowser(("QNT/Tovenal/custom_string_" + std::to_string(n)).c_str());
    }
}

void runFirstFrame() {
    FrameLoopState& s = state();
    announceOwnNames();
    prepareConfigurationFiles();
    adoptXPlaneAircraft();
    awaitFirstLoadOfEveryConfiguration();
    ReadSettings(std::string());
    s.firstFrameDone = true;
    s.reloadState = kReloadRequested;
}

void finishDelayedReload() {
    ReadSettings(std::string());
    setGlobalShiftState(0);
    autoSaveEditedConfigurations(ConfigurationDrop::AircraftChange);
    reloadAllConfigurations();
    setAllXKeysIntensity();
    setAllXKeysBlinkRate();
    updateKeyLeds(true);
    state().reloadState = kReloadIdle;
}

// False when the rest of the frame is skipped.
bool advanceReloadStateMachine(int64_t now) {
    FrameLoopState& s = state();
    if (s.reloadState == kReloadRequested) {
        closeVirtualDevices(false);
        s.reloadStamp = now;
        s.reloadDelayMs = static_cast<int64_t>(aircraftLoadDelay()) * 1000;
        s.reloadState = kReloadWaiting;
        return false;
    }
    if (s.reloadState == kReloadWaiting) {
        if (s.reloadDelayMs > 0 && now - s.reloadStamp <= s.reloadDelayMs) {
            return false;
        }
        finishDelayedReload();
    }
    return true;
}

void refreshLedsWhenDue(int64_t now) {
    FrameLoopState& s = state();
    if (now - s.lastLedRefresh >= kLedRefreshPeriodMs) {
        s.lastLedRefresh = now;
        updateKeyLeds(false);
    }
}

// Marks the frame as running for as long as it runs, whichever way it leaves.
class FrameRunningScope {
  public:
    FrameRunningScope() { state().frameRunning = true; }
    ~FrameRunningScope() { state().frameRunning = false; }
    FrameRunningScope(const FrameRunningScope&) = delete;
    FrameRunningScope& operator=(const FrameRunningScope&) = delete;
};

// Programs started by keys are not waited for; once a second the ended ones are reaped, so none
// stays a zombie until the next start.
void reapProgramsWhenDue(int64_t now) {
    FrameLoopState& s = state();
    if (now - s.lastProgramReap >= kProgramReapPeriodMs) {
        s.lastProgramReap = now;
        os::reapFinishedPrograms();
    }
}

// A reload the pilot asked for keeps unsaved edits as an aircraft change does.
void reloadKeepingEdits() {
    autoSaveEditedConfigurations(ConfigurationDrop::Reload);
    reloadAllConfigurations();
}

// A request made in the frame gap a load delay was asked in goes with it, whichever came first: the
// load after the delay reads everything.
void runRequestedReload() {
    FrameLoopState& s = state();
    if (s.reloadRequested) {
        s.reloadRequested = false;
        if (s.reloadState != kReloadRequested) {
            reloadKeepingEdits();
        }
    }
}

void runFrame() {
    FrameLoopState& s = state();
    const FrameRunningScope running;
    writeQueuedLogLines();
    pumpSpeechQueue();
    if (hasPendingMessageBoxes()) {
        ensureMessageBoxFlightLoop();
    }
    const int64_t now = getElapsedMilliSeconds();
    if (StreamDeckManager::exists()) {
        // The link's heartbeat goes on through the load delay, but not through a stall of X-Plane.
        StreamDeckManager::getInstance()->noteFrame(now);
    }
    advanceBlinkPhase(now);
    if (!s.firstFrameDone) {
        runFirstFrame();
    }
    // Asked for while a window drew, after the last frame.
    runRequestedReload();
    uploadDecodedImages(*KeyPadConfigurationManager::getInstance());
    runPendingTeleport();
    if (!advanceReloadStateMachine(now)) {
        // No key event is dispatched during the delay, nor kept for the configurations it waits for.
        dropQueuedDeviceInput();
        return;
    }
    speakPendingSpeech();
    StreamDeckManager::getInstance()->poll();
    dispatchKeyEvent();
    refreshLedsWhenDue(now);
    if (XTouchManager* xtouch = getXTouchManager()) {
        xtouch->update();
    }
    publishFormulaResults(KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().formulas);
    runRequestedReload();
    processPendingPresses();
    reapProgramsWhenDue(now);
}

} // namespace

float mainFlightLoop(float, float, int, void*) {
    guardVoidCallback("mainFlightLoop", runFrame);
    return -1.0f;
}

void resetFrameLoop() {
    state() = FrameLoopState{};
    forgetConfiguredAircraft();
}

void startReloadStateMachine() {
    // A key held now is not held by the configurations read after the delay.
    letGoOfHeldInput();
    // A reload asked for before goes with the delay: the next frame finds the delay asked for.
    state().reloadState = kReloadRequested;
}

int getReloadState() {
    return state().reloadState;
}

bool hasRunFirstFrame() {
    return state().firstFrameDone;
}

void awaitFirstLoadOfEveryConfiguration() {
    KeyPadConfiguration& keypad = KeyPadConfigurationManager::getInstance()->getMainConfiguration();
    // Named after the aircraft's file, as its lines say.
    keypad.setPath(getAircraftConfigurationPath(kKeypadConfigurationFile));
    awaitFirstLoad(keypad);
    StreamDeckManager::getInstance()->getConfiguration().awaitFirstLoad();
    if (XTouchManager* xtouch = getXTouchManager()) {
        xtouch->awaitFirstLoad();
    }
}

void reloadAllConfigurations() {
    letGoOfHeldInput();
    // A field still being typed in, in an editor or a settings window, would write its old text
    // into what is read now.
    ImgWindow::DropActiveFields();
    // The editor's pages point into the configurations about to be read again.
    if (KeyPadKeyEditWidget::exists()) {
        KeyPadKeyEditWidget::getInstance()->configurationsReloaded();
    }
    closeEditorFileDialogs();
    WriteSettings(std::string());
    closeVirtualDevices(false);
    switchToConfiguration(0);
    adoptXPlaneAircraft();
    ReadSettings(std::string());
    followXTouchSupportSetting();
    setLogCapture(1);
    const int legacyResult = loadLegacyKeypadCsv();
    const int keypadResult = loadAircraftConfiguration(std::string(), true);
    updateKeyLeds(true);
    clearVirtualDeviceKeyStates();
    XTouchManager* xtouch = getXTouchManager();
    const bool xtouchLoaded = xtouch == nullptr || xtouch->loadAll();
    const bool streamDeckLoaded =
        StreamDeckManager::getInstance()->getConfiguration().loadForCurrentAircraft();
    if (legacyResult == -1 || keypadResult == -1 || !xtouchLoaded || !streamDeckLoaded) {
        showCapturedLog(kConfigurationErrorsTitle);
    }
    setLogCapture(0);
    settingsLoadFinished();
}

void reloadImageCache() {
    rebuildImageCache(*KeyPadConfigurationManager::getInstance());
}

void requestConfigurationReload() {
    state().reloadRequested = true;
}

void reloadConfigurationsWhenSafe() {
    // Never at once: the frame and the windows drawing go on with what they hold now, and a key
    // that repeats or a script asks many times before a frame reads the files once.
    requestConfigurationReload();
}

void dropRequestedReload() {
    state().reloadRequested = false;
}

bool getLedBlinkState() {
    return state().blinkPhase;
}

int64_t blinkPeriodMs(int blinkFrequency) {
    return static_cast<int64_t>(static_cast<float>(blinkFrequency) / 255.0f * 900.0f) + 100;
}

void announceToDatarefBrowser(const char* name) {
    const XPLMPluginID browser = XPLMFindPluginBySignature(kDataRefToolSignature);
    if (browser != XPLM_NO_PLUGIN_ID) {
        XPLMSendMessageToPlugin(browser, kAnnounceNameMessage, const_cast<char*>(name));
    }
}
