#include "plugin/core/KeyDispatch.h"

#include "common/Clock.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/core/ExpressiveCommandLookup.h"
#include "plugin/core/HeldKeyPresses.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/ProgramLaunch.h"
#include "plugin/core/Speech.h"
#include "plugin/core/VirtualDevices.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/PendingPress.h"

#include <vector>

namespace {

// Where a press runs: the device that made it, and the unit, shift and key it maps to now.
struct KeyAddress {
    int source;
    int unit;
    int shift;
    int key;
};

bool isValidAddress(const KeyAddress& address) {
    return address.unit >= 0 && address.unit < kKeyPadUnitCount && address.key >= 0 &&
           address.key < kKeyPadKeyCount && address.shift >= 0 && address.shift < kKeyPadLayerCount;
}

// ---- press ----

// Only an existing editor follows presses: building a window and its catalog would stall the press.
void selectInEditor(const KeyAddress& address) {
    if (KeyPadKeyEditWidget::exists()) {
        KeyPadKeyEditWidget::getInstance()->selectActiveKey(address.unit, address.key);
    }
}

CommandSet& chooseCommandSet(KeyPadKey& key) {
    if (key.useConditionalCommands &&
        key.commandLogicTest.evaluateWithClickArea(&key.logicDataref, getVirtualClickArea())) {
        return key.trueCommandSet;
    }
    return key.defaultCommandSet;
}

// Continuous and Repeat commands are held by the key's press record: one already held by another
// press is not begun (nor fired) a second time.
void pressCommand(const KeyCommand& command, const KeyAddress& address) {
    if (command.handle == nullptr) {
        if (command.mode == kModeSystem && !command.name.empty()) {
            runProgram(command.name);
        }
        return;
    }
    switch (command.mode) {
    case kModeContinuous:
        holdKeyCommand(address.source, address.key, command.handle, CommandHold::kContinuous);
        break;
    case kModeRepeat:
        holdKeyCommand(address.source, address.key, command.handle, CommandHold::kRepeat);
        break;
    case kModeSystem:
        break;
    default:
        XPLMCommandOnce(command.handle);
        break;
    }
}

void runPressCommands(KeyPadKey& key, const KeyAddress& address) {
    selectInEditor(address);
    CommandSet& set = chooseCommandSet(key);
    for (size_t i = 0; i < set.commands.size(); ++i) {
        pressCommand(set.commands[i], address);
        if (i == 0 && GlobalSettings().enableCommandSpeech) {
            speakFromSpeechSet(nullptr, set.speechSet, &key.logicDataref, nullptr);
        }
    }
}

bool hasTypedNumber() {
    return getNumericBuffer()[0] != '\0';
}

void runNumericEntry(KeyPadKey& key, const KeyAddress& address) {
    if (hasTypedNumber() && !key.numericDataref.isWritable()) {
        showMessageBox("Error",
                       "The numeric dataref for key %d on unit %d in shift state %d is a read-only dataref",
                       address.key, address.unit, address.shift);
        return;
    }
    NewDataRef* speechSource = key.logicDataref.isValid() ? &key.logicDataref : nullptr;
    applyNumericInput(key.numericDataref, getNumericBuffer(), speechSource);
    clearNumericBuffer();
    showNumericText("");
}

void pressKey(KeyPadKey& key, const KeyAddress& address) {
    const bool numericKey = key.numericDataref.isValid();
    if (!(hasTypedNumber() && numericKey)) {
        runPressCommands(key, address);
    }
    if (numericKey) {
        runNumericEntry(key, address);
    }
}

// ---- expressive commands ----

bool isNamedExpressive(const KeyCommand& command) {
    return command.mode == kModeExpressive && !command.name.empty();
}

void pressExpressiveCommands(KeyPadKey& key, const KeyAddress& address) {
    selectInEditor(address);
    for (KeyCommand& command : chooseCommandSet(key).commands) {
        if (!isNamedExpressive(command)) {
            continue;
        }
        ExpressiveCommand* expressive = findExpressiveCommand(command.name);
        if (expressive == nullptr) {
            showMessageBox("Error", "Unable to find the expressive command: %s", command.name.c_str());
            continue;
        }
        expressive->evaluateHalf(true);
        if (expressive->DualTrigger) {
            recordDualTriggerPress(address.source, address.key, *expressive);
        }
    }
}

// Whatever else pressed them (the editor's Try), in the configuration they were pressed in.
void letGoOfTriedExpressiveCommands() {
    std::vector<ExpressiveCommand*> commands;
    collectOpenExpressiveCommands(commands);
    for (ExpressiveCommand* command : commands) {
        command->releaseTry();
    }
}

void dispatchPress(const KeyAddress& address) {
    if (!isValidAddress(address)) {
        return;
    }
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    KeyPadKey& key = configuration.unit(address.unit).key(address.shift, address.key);
    recordKeyPress(address.source, address.key);
    pressKey(key, address);
    pressExpressiveCommands(key, address);
}

// A release ends its own press, found by the device and key that made it: the unit it maps to
// now may differ (hardware IDs changed while it was held).
void dispatch(const KeyEvent& event) {
    if (event.pressed != 0) {
        dispatchPress(KeyAddress{event.source, event.unit, event.shift, event.key});
    } else {
        releaseKeyPress(event.source, event.key);
    }
}

// Releases the full ring kept aside, each once the events before it have run.
void dispatchOverflowReleases() {
    OverflowRelease release;
    while (takeOverflowKeyRelease(release)) {
        releaseKeyPress(release.source, release.key);
    }
}

// The ring entry is freed even when its key's commands throw, so the ring never stalls.
class FreeEntryAtEnd {
  public:
    explicit FreeEntryAtEnd(KeyEvent& event) : event_(event) {}
    ~FreeEntryAtEnd() { event_.full.store(false, std::memory_order_release); }
    FreeEntryAtEnd(const FreeEntryAtEnd&) = delete;
    FreeEntryAtEnd& operator=(const FreeEntryAtEnd&) = delete;

  private:
    KeyEvent& event_;
};

} // namespace

void dispatchKeyEvent() {
    publishUnitShiftStates();
    releaseUnpluggedXKeys();
    dispatchOverflowReleases();
    KeyEvent* event = popKeyEvent();
    fireDueRepeat(getElapsedMilliSeconds());
    if (event == nullptr) {
        return;
    }
    const FreeEntryAtEnd freeEntry(*event);
    dispatch(*event);
}

void notifyConfigurationChanged() {
    updateKeyLeds(true);
    refreshVirtualDeviceUnits();
    incrementConfigLoadCounter();
}

void letGoOfHeldKeys() {
    letGoOfKeyPresses();
    letGoOfPendingPresses(); // a Stream Deck press runs its own Dual Trigger releases
    letGoOfTriedExpressiveCommands();
}
