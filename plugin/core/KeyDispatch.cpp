#include "plugin/core/KeyDispatch.h"

#include "common/Clock.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/Settings.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/VirtualDeviceWidget.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/PendingPress.h"

#include <cstring>

namespace {

constexpr int64_t kRepeatDelayMs = 500;
constexpr int kLedColours = 2;

int (&ledStateTable())[kKeyPadUnitCount][kLedColours][kKeyPadKeyCount] {
    static int table[kKeyPadUnitCount][kLedColours][kKeyPadKeyCount] = {};
    return table;
}

bool isValidEvent(const KeyEvent& event) {
    return event.unit >= 0 && event.unit < kKeyPadUnitCount && event.key >= 0 &&
           event.key < kKeyPadKeyCount && event.shift >= 0 && event.shift < kKeyPadLayerCount;
}

void fireHeldRepeatCommand() {
    const HeldRepeatCommand& held = heldRepeatCommand();
    if (held.command != nullptr && held.command->mode == kModeRepeat &&
        getElapsedMilliSeconds() - held.start > kRepeatDelayMs) {
        XPLMCommandOnce(held.command->handle);
    }
}

void releaseCommandSet(CommandSet& set) {
    for (KeyCommand& command : set.commands) {
        if (command.handle == nullptr || !command.active) {
            continue;
        }
        if (command.mode == kModeContinuous) {
            XPLMCommandEnd(command.handle);
        }
        heldRepeatCommand() = HeldRepeatCommand{};
        command.active = false;
    }
}

// Both shift layers: the shift may have changed while the key was held.
void releaseKey(KeyPadUnit& unit, int key) {
    for (int layer = 0; layer < 2; ++layer) {
        releaseCommandSet(unit.key(layer, key).defaultCommandSet);
        releaseCommandSet(unit.key(layer, key).trueCommandSet);
    }
}

void pressCommand(KeyCommand& command) {
    if (command.handle == nullptr) {
        return;
    }
    switch (command.mode) {
    case kModeContinuous:
        XPLMCommandBegin(command.handle);
        command.active = true;
        break;
    case kModeSystem:
        break;
    default:
        XPLMCommandOnce(command.handle);
        if (command.mode == kModeRepeat) {
            command.active = true;
            heldRepeatCommand() = HeldRepeatCommand{&command, getElapsedMilliSeconds()};
        }
        break;
    }
}

void pressKey(KeyPadKey& key, int unit, int keyIndex) {
    KeyPadKeyEditWidget::getInstance()->selectActiveKey(unit, keyIndex);
    for (KeyCommand& command : key.defaultCommandSet.commands) {
        pressCommand(command);
    }
}

} // namespace

void dispatchKeyEvent() {
    KeyEvent* event = popKeyEvent();
    fireHeldRepeatCommand();
    if (event == nullptr) {
        return;
    }
    if (isValidEvent(*event)) {
        KeyPadUnit& unit =
            KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().unit(event->unit);
        if (event->pressed == 0) {
            releaseKey(unit, event->key);
        } else {
            pressKey(unit.key(event->shift, event->key), event->unit, event->key);
        }
    }
    event->full.store(false, std::memory_order_release);
}

void updateKeyLeds(bool full) {
    if (!full) {
        return;
    }
    allXKeysLedsOff();
    clearLedStateTable();
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        setXKeysShiftIndicator(getUnitShiftState(unit), unit);
    }
}

int getLedState(int unit, int colour, int key) {
    if (unit < 0 || unit >= kKeyPadUnitCount || colour < 0 || colour >= kLedColours || key < 0 ||
        key >= kKeyPadKeyCount) {
        return 0;
    }
    return ledStateTable()[unit][colour][key];
}

void setLedState(int unit, int colour, int key, int state) {
    if (unit < 0 || unit >= kKeyPadUnitCount || colour < 0 || colour >= kLedColours || key < 0 ||
        key >= kKeyPadKeyCount) {
        return;
    }
    ledStateTable()[unit][colour][key] = state;
}

void clearLedStateTable() {
    std::memset(ledStateTable(), 0, sizeof(ledStateTable()));
}

void notifyConfigurationChanged() {
    updateKeyLeds(true);
    for (VirtualDeviceSettings& record : GlobalSettings().virtualDevices) {
        if (record.window != nullptr) {
            record.window->refreshUnits();
        }
    }
    incrementConfigLoadCounter();
}

void releaseHeldCommands() {
    releasePendingPresses();
    if (KeyPadConfigurationManager::exists()) {
        KeyPadConfigurationManager::getInstance()->releaseActiveCommands();
    }
    heldRepeatCommand() = HeldRepeatCommand{};
}
