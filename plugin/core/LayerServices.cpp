#include "plugin/core/LayerServices.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/core/CustomStrings.h"
#include "plugin/core/ExpressiveCommandLookup.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/ProgramLaunch.h"
#include "plugin/core/Speech.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/core/XTouchManagerView.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/devices/xtouch/XTouchServices.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/NumericBufferAccess.h"
#include "plugin/ui/ImGuiContextScope.h"
#include "plugin/ui/LogDisplayWidget.h"
#include "plugin/ui/MsgBoxWidget.h"

#include <string>
#include <utility>

namespace {

// Expressive commands read and empty the typed number through this.
void installNumericBufferAccess() {
    NumericBufferAccess access;
    access.read = [] { return std::string(getNumericBuffer()); };
    access.clear = [] {
        clearNumericBuffer();
        showNumericBuffer();
    };
    setNumericBufferAccess(std::move(access));
}

// The key model reads the click area and the custom strings from here; the answers left empty
// keep the model's defaults.
void installKeyModelServices() {
    KeyModelServices services;
    services.virtualClickArea = [] { return getVirtualClickArea(); };
    services.customString = [](int index) { return getCustomString(index); };
    services.runProgram = [](const std::string& commandLine) { runProgram(commandLine); };
    services.findExpressiveCommand = [](const std::string& name) { return findExpressiveCommand(name); };
    services.speakLater = [](const std::string& text) { setPendingSpeech(nullptr, text); };
    setKeyModelServices(std::move(services));
}

// A configuration may be loaded from inside another window's frame (the editors' file dialogs):
// whatever creates or deletes windows keeps the caller's ImGui context.
void installConfigurationServices() {
    ConfigurationServices services;
    services.closeVirtualDevices = [] {
        const ImGuiContextScope guiContext;
        closeVirtualDevices(false);
    };
    services.openVirtualDevices = [] {
        const ImGuiContextScope guiContext;
        openVirtualDevices(false);
    };
    services.refreshVirtualDeviceUnits = [] {
        const ImGuiContextScope guiContext;
        refreshVirtualDeviceUnits();
    };
    services.configurationChanged = [] {
        const ImGuiContextScope guiContext;
        notifyConfigurationChanged();
    };
    services.aircraftLoadStarting = [] {
        clearCustomStrings();
        clearLedStateTable();
    };
    services.isKeyEditorShown = [] {
        return KeyPadKeyEditWidget::exists() && KeyPadKeyEditWidget::getInstance()->IsShown();
    };
    services.showKeyEditor = [] {
        const ImGuiContextScope guiContext;
        KeyPadKeyEditWidget::getInstance()->SetShown(true);
    };
    setConfigurationServices(std::move(services));
}

// The X-Touch Mini buttons write the typed number; its AutoSave copies go with the others.
void installXTouchServices() {
    XTouchServices services;
    services.applyNumericInput = [](NewDataRef& dataref, const std::string& text) {
        applyNumericInput(dataref, text, nullptr);
    };
    setXTouchServices(std::move(services));
    EditedConfigurationHooks hooks;
    hooks.autoSaveXTouchDevices = [] {
        if (XTouchManager* manager = getXTouchManager()) {
            manager->autoSaveAll();
        }
    };
    setEditedConfigurationHooks(std::move(hooks));
    installXTouchDatarefView();
}

// Log lines and message boxes come from every layer; their windows come from here.
void installReportWindows() {
    setLogWindowOpener(openLogDisplayWidget);
    setMessageBoxOpener(openMsgBoxWidget);
}

} // namespace

void installLayerServices() {
    installReportWindows();
    installNumericBufferAccess();
    installKeyModelServices();
    installConfigurationServices();
    installXTouchServices();
}
