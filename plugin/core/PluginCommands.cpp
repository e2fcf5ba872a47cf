/*
 * Defines the plugin's 100 X-Plane commands and runs them. pluginCommandName maps each index to a
 * name and description by range. registerPluginCommands creates every command and attaches
 * onPluginCommand with the index as its refcon. onPluginCommand turns that refcon back into an
 * index and routes it through runPluginCommand and runBeginPhase to the keypad, shift,
 * virtual-device, editor, teleporter or legacy-slot action. Handles live in one static array
 * shared by registration, unregistration and getPluginCommand, and the global shift state is one
 * static int that toggleGlobalShift copies onto every unit.
 */
#include "plugin/core/PluginCommands.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/core/LegacyNumericSlots.h"
#include "plugin/core/Teleporter.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <array>
#include <cstdint>

namespace {

// Prepended to every command name, so index 14 is registered and announced as this prefix followed
// by Toggle_Shift.
const char* const kPrefix = "QNT/Tovenal/";

std::array<XPLMCommandRef, kPluginCommandCount>& commandHandles() {
    // Zero-initialised, so an index whose command was never created, or whose creation returned
    // null, reads back as nullptr; unregistering does not clear the entries.
    static std::array<XPLMCommandRef, kPluginCommandCount> handles{};
    return handles;
}

int& globalShiftState() {
    // Toggles keep this at 0 or 1; setGlobalShiftState stores whatever it is given.
    static int state = 0;
    return state;
}

PluginCommandName named(const std::string& name, const std::string& description) {
    return {kPrefix + name, description};
}

// Indices 0..9 become Keypad_0..Keypad_9; 10..13 index kEdits from 0, so 13 gives
// Keypad_BackSpace. Callers pass only 0..13.
PluginCommandName keypadCommandName(int index) {
    static const char* const kEdits[][2] = {
        {"Keypad_Decimal", "Adds . to the number string"},
        {"Keypad_Minus", "Adds - to the number string"},
        {"Keypad_Clear", "Clears the number string"},
        {"Keypad_BackSpace", "Removes the last character entered from the number string"},
    };
    if (index < 10) {
        const std::string digit = std::to_string(index);
        return named("Keypad_" + digit, "Adds " + digit + " to the number string");
    }
    return named(kEdits[index - 10][0], kEdits[index - 10][1]);
}

// Covers 14..35. Indices 14..19 index kAll from 0, so 16 gives Reload_Configuration, matching
// kReloadConfigurationCommand. Indices 20..27 are Next for devices 0..7, and 28..35 are Previous
// for devices 0..7; for example, 30 gives Virtual_Device_Previous_2.
PluginCommandName virtualDeviceCommandName(int index) {
    if (index < 20) {
        static const char* const kAll[][2] = {
            {"Toggle_Shift", "Toggles the X-Keys shift state globally"},
            {"Momentary_Shift", "Momentarily changes the X-Keys shift state globally"},
            {"Reload_Configuration", "Reload the configuration file"},
            {"Toggle_Virtual_Device_Visability", "Toggles the visability of all Virtual Device Window"},
            {"Virtual_Device_Next_Unit", "Selects the next unit on all open virtual devices"},
            {"Virtual_Device_Previous_Unit", "Selects the previous unit on all open virtual devices"},
        };
        return named(kAll[index - 14][0], kAll[index - 14][1]);
    }
    if (index < 28) {
        const std::string n = std::to_string(index - 20);
        return named("Virtual_Device_Next_" + n, "Selects the next unit on virtual device " + n);
    }
    const std::string n = std::to_string(index - 28);
    return named("Virtual_Device_Previous_" + n, "Selects the previous unit on virtual device " + n);
}

// Covers 36..49. Indices 39..46 are per-unit shift toggles for units 0..7, 36..38 are the three
// editors and 47..49 are the teleporter entries; 48 gives kTeleporter[1], Clear_Teleporter.
PluginCommandName toolCommandName(int index) {
    if (index >= 39 && index <= 46) {
        const std::string n = std::to_string(index - 39);
        return named("Toggle_Shift_Unit_" + n, "Toggles the Shift State on Unit " + n);
    }
    static const char* const kEditors[][2] = {
        {"Toggle_XKeys_Editor", "Toggles Visability of the X-Keys Configuration Editor"},
        {"Toggle_XTouch_Editor", "Toggles Visability of the X-Touch Configuration Editor"},
        {"Toggle_StreamDeck_Editor", "Toggles Visability of the Stream Deck Configuration Editor"},
    };
    static const char* const kTeleporter[][2] = {
        {"Teleport_by_Bearing", "Teleports your aircraft to a new location and elevation based on a bearing"},
        {"Clear_Teleporter", "Clears the Teleporter parameters"},
        {"Teleport_by_Icao",
         "Teleports your aircraft to a new location and elevation based on an ICAO point"},
    };
    if (index < 39) {
        return named(kEditors[index - 36][0], kEditors[index - 36][1]);
    }
    return named(kTeleporter[index - 47][0], kTeleporter[index - 47][1]);
}

enum CommandIndex {
    kKeypadMinus = 11,
    kKeypadClear = 12,
    kKeypadBackSpace = 13,
    kToggleShift = 14,
    kMomentaryShift = 15,
    kToggleVirtualDevices = 17,
    kNextUnitAll = 18,
    kPreviousUnitAll = 19,
    kNextUnitFirst = 20,
    kPreviousUnitFirst = 28,
    kToggleKeypadEditor = 36,
    kToggleXTouchEditor = 37,
    kToggleStreamDeckEditor = 38,
    kToggleShiftUnitFirst = 39,
    kTeleportByBearing = 47,
    kClearTeleporter = 48,
    kTeleportByIcao = 49,
    kSetSimVariableFirst = 50,
};

// exists() is checked first, so the edit widget is only asked for when it has already been made.
// If it is absent or hidden, the configuration editor is shown instead.
void toggleKeypadEditor() {
    if (KeyPadKeyEditWidget::exists() && KeyPadKeyEditWidget::getInstance()->IsShown()) {
        KeyPadKeyEditWidget::getInstance()->SetShown(false);
    } else {
        showConfigurationEditor();
    }
}

// Flips only this unit's shift and leaves the global state alone. If unit 3 is toggled to 1 while
// the global state is 0, the next global toggle sets every unit, unit 3 included, to 1.
void toggleUnitShift(int unit) {
    KeyPadUnit& record = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().unit(unit);
    record.currentShift = record.currentShift == 0 ? 1 : 0;
    updateKeyLeds(true);
}

// A typed number stays when the slot refused it; otherwise it is used up.
void writeSetSimVariable(int slot) {
    // While a legacy write is active the slot is not written at all and the typed number is kept;
    // in every case the buffer is redisplayed.
    if (!isLegacyWriteActive() && !keepsTypedText(writeLegacySlot(slot, getNumericBuffer()))) {
        clearNumericBuffer();
    }
    showNumericBuffer();
}

// Index 0..11 appends the kNumericCharacters entry at that same index, 12 clears and 13 removes
// the last character; callers pass only 0..13.
void runNumericKeypad(int index) {
    if (index <= kKeypadMinus) {
        appendNumericCharacter(kNumericCharacters[index]);
    } else if (index == kKeypadClear) {
        clearNumericBuffer();
    } else {
        removeLastNumericCharacter();
    }
    showNumericBuffer();
}

void runVirtualDeviceCommand(int index) {
    if (index == kToggleVirtualDevices) {
        toggleVirtualDevices();
    } else if (index == kNextUnitAll || index == kPreviousUnitAll) {
        stepVirtualDeviceUnit(index == kPreviousUnitAll, -1);
    } else if (index < kPreviousUnitFirst) {
        stepVirtualDeviceUnit(false, index - kNextUnitFirst);
    } else {
        stepVirtualDeviceUnit(true, index - kPreviousUnitFirst);
    }
}

// Commands 36 to 49; each shows the (unchanged) typed number afterwards.
void runToolCommand(int index) {
    switch (index) {
    case kToggleKeypadEditor:
        toggleKeypadEditor();
        break;
    case kToggleXTouchEditor:
        toggleXTouchEditor();
        break;
    case kToggleStreamDeckEditor:
        toggleStreamDeckEditor();
        break;
    case kTeleportByBearing:
        teleportByBearing();
        break;
    case kClearTeleporter:
        clearTeleporter();
        break;
    case kTeleportByIcao:
        requestTeleportToIcao();
        break;
    default:
        // Only 39..46 fall through to here, giving units 0..7.
        toggleUnitShift(index - kToggleShiftUnitFirst);
        break;
    }
    showNumericBuffer();
}

// The range checks rely on ascending order: each branch assumes earlier ones took the lower
// indices. For example, 17..35 reach runVirtualDeviceCommand only because 14..16 were handled
// first.
void runBeginPhase(int index) {
    if (index <= kKeypadBackSpace) {
        runNumericKeypad(index);
    } else if (index == kToggleShift || index == kMomentaryShift) {
        toggleGlobalShift();
    } else if (index == kReloadConfigurationCommand) {
        reloadConfigurationsWhenSafe();
    } else if (index < kToggleKeypadEditor) {
        runVirtualDeviceCommand(index);
    } else if (index < kSetSimVariableFirst) {
        runToolCommand(index);
    } else {
        // Command 50 is named Set_Sim_Variable_1 but writes slot 0, and command 99 writes slot 49.
        writeSetSimVariable(index - kSetSimVariableFirst);
    }
}

// Only the begin phase acts; Momentary_Shift also acts on its end, so the other shift holds
// while its key is down.
int runPluginCommand(int index, XPLMCommandPhase phase) {
    // Every path returns 1, which lets X-Plane and other handlers go on processing the command.
    if (index < 0 || index >= kPluginCommandCount) {
        return 1;
    }
    if (phase == xplm_CommandBegin) {
        runBeginPhase(index);
    } else if (phase == xplm_CommandEnd && index == kMomentaryShift) {
        toggleGlobalShift();
    }
    return 1;
}

} // namespace

// Out-of-range indices get an empty name and description.
PluginCommandName pluginCommandName(int index) {
    if (index < 0 || index >= kPluginCommandCount) {
        return {};
    }
    if (index < 14) {
        return keypadCommandName(index);
    }
    if (index < 36) {
        return virtualDeviceCommandName(index);
    }
    if (index < kNamedPluginCommandCount) {
        return toolCommandName(index);
    }
    // Indices 50..99 carry suffixes 1..50, one higher than the slot they write.
    const std::string n = std::to_string(index - 49);
    return {kPrefix + std::string("Set_Sim_Variable_") + n, "Sets Tovenal Sim Dataref " + n};
}

void registerPluginCommands() {
    for (int i = 0; i < kPluginCommandCount; ++i) {
        const PluginCommandName command = pluginCommandName(i);
        // Under the XPLM API, creating a name that already exists returns the existing command, so
        // a second run after unregisterPluginCommands gets the same handles back.
        XPLMCommandRef handle = XPLMCreateCommand(command.name.c_str(), command.description.c_str());
        commandHandles()[static_cast<size_t>(i)] = handle;
        if (handle != nullptr) {
            // The index travels as the refcon, cast through intptr_t. The 0 registers the handler
            // to run after X-Plane's own processing.
            XPLMRegisterCommandHandler(handle, onPluginCommand, 0,
                                       reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
        // Announced even when creation returned null.
        announceToDatarefBrowser(command.name.c_str());
    }
}

void unregisterPluginCommands() {
    for (int i = 0; i < kPluginCommandCount; ++i) {
        XPLMCommandRef handle = commandHandles()[static_cast<size_t>(i)];
        if (handle != nullptr) {
            // XPLM matches a handler on its callback, before flag and refcon together, so these
            // must be the values given at registration.
            XPLMUnregisterCommandHandler(handle, onPluginCommand, 0,
                                         reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
    }
}

XPLMCommandRef getPluginCommand(int index) {
    if (index < 0 || index >= kPluginCommandCount) {
        return nullptr;
    }
    return commandHandles()[static_cast<size_t>(index)];
}

int onPluginCommand(XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
    // Reverses the cast made in registerPluginCommands; runPluginCommand then rejects any index
    // outside 0..99.
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(refcon));
    return guardCallback(
        "onPluginCommand", [&] { return runPluginCommand(index, phase); }, 1);
}

int getGlobalShiftState() {
    return globalShiftState();
}

void setGlobalShiftState(int state) {
    globalShiftState() = state;
}

void toggleGlobalShift() {
    // Every unit takes the new global value, overwriting any per-unit toggle, and then all LEDs
    // are refreshed once.
    globalShiftState() = globalShiftState() == 0 ? 1 : 0;
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        configuration.unit(unit).currentShift = globalShiftState();
    }
    updateKeyLeds(true);
}
