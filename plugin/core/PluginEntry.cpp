#include "plugin/core/PluginEntry.h"

#include "common/Clock.h"
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MainThread.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/base/VersionInfo.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ImageStore.h"
#include "plugin/config/ImageTextures.h"
#include "plugin/config/LegacyKeyFile.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/core/CustomStrings.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/HeldInput.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/core/LayerServices.h"
#include "plugin/core/LegacyNumericSlots.h"
#include "plugin/core/NumericWindow.h"
#include "plugin/core/PluginCommands.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/PluginMenu.h"
#include "plugin/core/Speech.h"
#include "plugin/core/Teleporter.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/CommandDatarefCatalog.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "plugin/ui/ImgWindow.h"

#include "XPLMDataAccess.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

const char* const kPluginName = "Tovenal";
const char* const kPluginSignature = "QNT.Tovenal";
const char* const kPluginDescription =
    "A plugin that allows you to set X-Plane numeric datarefs using a numeric keypad";

namespace {

// X-Plane's name, signature and description buffers hold 256 bytes.
constexpr size_t kInfoBufferSize = 256;

// Taken when the library loads; the numeric-entry window times its notes from it.
const int64_t libraryLoadTime = getElapsedMilliSeconds();

void resetKeypadConfiguration() {
    KeyPadConfigurationManager::getInstance()->getMainConfiguration().reset();
}

// The keypad configurations and their pictures, which the disable gives back. A window X-Plane
// still draws after the disable (an on-screen keypad's last frame, the Settings window's Save) may
// make a manager again: the stop, once every window is gone, gives back whatever is there then.
void releaseKeypadConfigurations() {
    if (KeyPadConfigurationManager::exists()) {
        releaseImageStore(*KeyPadConfigurationManager::getInstance()); // its textures go with it
    }
    KeyPadConfigurationManager::destroyInstance();
}

int startPlugin(char* name, char* signature, char* description) {
    recordMainThread();
    openLog();
    std::snprintf(name, kInfoBufferSize, "%s", kPluginName);
    std::snprintf(signature, kInfoBufferSize, "%s", kPluginSignature);
    std::snprintf(description, kInfoBufferSize, "%s", kPluginDescription);
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    setLogName(kPluginName);
    clearPendingSpeech();
    clearNumericBuffer();
    installLayerServices();
    setLegacyKeyDefinitionReader(loadLegacyXKeysCsv);
    installLegacySlotStore();
    setUnitSelector(0);
    ResetSettings();
    // A user who switched X-Touch support off has another program using the device: it is not
    // opened even once.
    ReadGlobalSettings();
    resetVirtualDeviceSlots();
    resetKeypadConfiguration();
    clearSharedValues();
    clearCustomStrings();
    clearTeleporter();
    setGlobalShiftState(0);
    openXKeysDevices();
    createPluginMenu();
    registerPluginDatarefs();
    findAircraftPositionDatarefs();
    resetFrameLoop();
    XPLMRegisterFlightLoopCallback(mainFlightLoop, -1.0f, nullptr);
    logMessage("Initialization complete for version %s", buildRunningVersionText().c_str());
    return 1;
}

void receiveMessage(int message, void* param) {
    const bool userAircraftLoaded =
        message == XPLM_MSG_PLANE_LOADED && reinterpret_cast<intptr_t>(param) == 0;
    if (userAircraftLoaded || message == XPLM_MSG_ENTERED_VR || message == XPLM_MSG_EXITING_VR) {
        startReloadStateMachine();
    }
}

void enablePlugin() {
    dropInputSentWhileDisabled();
    if (StreamDeckManager::exists()) {
        StreamDeckManager::getInstance()->holdReconnections(false);
    }
    registerPluginCommands();
    // Disable destroyed the configuration manager; its successor needs the image folder and the
    // include list that the first frame prepared for it, and the aircraft's configurations, which
    // the first frame asked for.
    if (hasRunFirstFrame()) {
        prepareConfigurationFiles();
        autoSaveEditedConfigurations(ConfigurationDrop::PluginEnable);
        awaitFirstLoadOfEveryConfiguration();
        startReloadStateMachine();
    }
}

void disablePlugin() {
    logMessage("Tovenal is disabling");
    letGoOfHeldInput();
    if (StreamDeckManager::exists()) {
        StreamDeckManager::getInstance()->holdReconnections(true);
    }
    dropRequestedReload();
    // Before the first frame no settings were read for a configuration: there is nothing to
    // write, and no settings file to write it to.
    if (hasRunFirstFrame()) {
        closeVirtualDevices(false);
    }
    autoSaveEditedConfigurations(ConfigurationDrop::PluginDisable);
    unregisterPluginCommands();
    KeyPadKeyEditWidget::destroyInstance();
    SDEditWidget::destroyInstance();
    releaseKeypadConfigurations();
    destroyMessageBoxQueue();
}

void stopPlugin() {
    logMessage("Tovenal is stopping");
    XPLMUnregisterFlightLoopCallback(mainFlightLoop, nullptr);
    autoSaveEditedConfigurations(ConfigurationDrop::PluginStop);
    deleteXTouchManager();
    unregisterLegacySlotCommands();
    unregisterPluginDatarefs();
    destroyPluginMenu();
    closeXKeysDevices();
    CommandDatarefCatalog::destroyInstance();
    StreamDeckManager::destroyInstance();
    // Windows still open (message boxes, the log window, the numeric window) go with the plugin.
    destroyNumericWindow();
    ImgWindow::DestroyAllWindows();
    releaseKeypadConfigurations();
    stopImageDecoding();      // no thread of ours outlives the library
    destroyMessageBoxQueue(); // a box asked for after Disable
    closeLog();               // the threads that log have ended
}

} // namespace

std::string buildRunningVersionText() {
    return VersionInfo().toString();
}

int64_t getLibraryLoadTime() {
    return libraryLoadTime;
}

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    guardVoidCallback("XPluginStart", [&] { startPlugin(outName, outSignature, outDescription); });
    return 1;
}

PLUGIN_API int XPluginEnable(void) {
    guardVoidCallback("XPluginEnable", enablePlugin);
    return 1;
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int inMessage, void* inParam) {
    guardVoidCallback("XPluginReceiveMessage", [&] { receiveMessage(inMessage, inParam); });
}

PLUGIN_API void XPluginDisable(void) {
    guardVoidCallback("XPluginDisable", disablePlugin);
}

PLUGIN_API void XPluginStop(void) {
    guardVoidCallback("XPluginStop", stopPlugin);
}
