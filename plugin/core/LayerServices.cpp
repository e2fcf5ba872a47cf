#include "plugin/core/LayerServices.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/config/ImageStore.h"
#include "plugin/core/CustomStrings.h"
#include "plugin/core/ExpressiveCommandLookup.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/HeldInput.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/core/KeyLeds.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/core/NumericWindow.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/ProgramLaunch.h"
#include "plugin/core/Speech.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/core/XTouchManagerView.h"
#include "plugin/devices/virtual/VirtualKeypadServices.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/devices/xtouch/XTouchServices.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/EditorServices.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/NumericBufferAccess.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "plugin/streamdeck/StreamDeckServices.h"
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
    services.isEditorOpen = [] { return isEditorOpen(); };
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
    services.showKeyEditor = [] { showConfigurationEditor(); };
    setConfigurationServices(std::move(services));
}

// The virtual keypads show the key LEDs and feed the click area and the typed number.
void installVirtualKeypadServices() {
    VirtualKeypadServices services;
    services.updateKeyLeds = [](bool full) { updateKeyLeds(full); };
    services.ledState = [](int unit, int colour, int key) { return getLedState(unit, colour, key); };
    services.blinkPhase = [] { return getLedBlinkState(); };
    services.setClickArea = [](int bits) { setVirtualClickArea(bits); };
    services.numericText = [] { return std::string(getNumericWindowText()); };
    services.skipEditorFrame = [] {
        if (KeyPadKeyEditWidget::exists()) {
            KeyPadKeyEditWidget::getInstance()->keyReplacedFromOutside();
        }
    };
    setVirtualKeypadServices(std::move(services));
}

// Null before the first frame made the manager: there is no Stream Deck document yet.
SDConfiguration* streamDeckConfiguration() {
    return StreamDeckManager::exists() ? &StreamDeckManager::getInstance()->getConfiguration() : nullptr;
}

// The image store reaches the Stream Deck document through these.
void installStreamDeckConfigurationHooks() {
    StreamDeckImageHooks imageHooks;
    imageHooks.matchImageReferences = [] {
        if (SDConfiguration* document = streamDeckConfiguration()) {
            const std::string errors = document->matchImageReferences();
            if (!errors.empty()) {
                logText(errors);
            }
        }
    };
    imageHooks.imagesReplaced = [] {
        if (StreamDeckManager::exists()) {
            StreamDeckManager::getInstance()->requestFullRefresh();
        }
    };
    setStreamDeckImageHooks(std::move(imageHooks));
}

// The X-Touch Mini buttons write the typed number.
void installXTouchServices() {
    XTouchServices services;
    services.applyNumericInput = [](NewDataRef& dataref, const std::string& text) {
        applyNumericInput(dataref, text, nullptr);
    };
    services.editorExists = [] { return isXTouchEditorOpen(); };
    setXTouchServices(std::move(services));
    installXTouchDatarefView();
}

// A Stream Deck key or touch strip takes the typed number like a keypad key.
void installStreamDeckServices() {
    StreamDeckServices services;
    services.numericBufferText = [] { return std::string(getNumericBuffer()); };
    services.applyNumericEntry = [](NumericDataref& dataref, NewDataRef* speechSource) {
        applyNumericInput(dataref, getNumericBuffer(), speechSource);
        clearNumericBuffer();
        setNumericWindowText("");
    };
    setStreamDeckServices(std::move(services));
}

// The unsaved-change check asks the Stream Deck document and the X-Touch Minis for unsaved edits
// and AutoSaves them.
void installEditedConfigurationHooks() {
    EditedConfigurationHooks hooks;
    hooks.streamDeckChanged = [] {
        SDConfiguration* document = streamDeckConfiguration();
        return document != nullptr && document->hasUnsavedChanges();
    };
    hooks.streamDeckFile = [] {
        SDConfiguration* document = streamDeckConfiguration();
        return document != nullptr ? document->displayedFileName() : std::string();
    };
    hooks.autoSaveStreamDeck = [] {
        SDConfiguration* document = streamDeckConfiguration();
        return document != nullptr && !document->unread.isSet() && document->save(std::string(), true);
    };
    hooks.dropUnreadStreamDeckEdits = [] {
        if (SDConfiguration* document = streamDeckConfiguration()) {
            document->dropEditsIfUnread();
        }
    };
    hooks.dropUnreadXTouchEdits = [] {
        if (XTouchManager* manager = getXTouchManager()) {
            manager->dropUnreadEdits();
        }
    };
    hooks.unsavedXTouchFiles = [] {
        XTouchManager* manager = getXTouchManager();
        return manager != nullptr ? manager->unsavedFiles() : std::vector<std::string>();
    };
    hooks.autoSaveXTouchDevices = [] {
        if (XTouchManager* manager = getXTouchManager()) {
            manager->autoSaveAll();
        }
    };
    hooks.copyXTouchEditsNoCopyHolds = [] {
        if (XTouchManager* manager = getXTouchManager()) {
            manager->copyEditsNoCopyHolds();
        }
    };
    setEditedConfigurationHooks(std::move(hooks));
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
    installVirtualKeypadServices();
    installStreamDeckConfigurationHooks();
    EditorServices editor;
    editor.collectExpressiveCommands = collectExpressiveCommands;
    editor.letGoOfHeldInput = letGoOfHeldInput;
    setEditorServices(std::move(editor));
    installXTouchServices();
    installStreamDeckServices();
    installEditedConfigurationHooks();
}
