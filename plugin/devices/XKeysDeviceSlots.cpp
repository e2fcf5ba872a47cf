/*
 * Keeps the table of physical keypad slots and maps unit numbers to devices. openXKeysDevices
 * shuts down the keypads that are open, resets every slot and the missing-LED table, and
 * enumerates devices through piehid. It puts each usable keypad into the next free slot in
 * enumeration order, then opens each one and registers its data callback. getUnitDevice resolves a
 * unit in this order: a saved virtual window showing it, then either the slot index or the
 * hardware unit ID depending on useHardwareUnitId, and finally the dummy slot. Because of that
 * fallback, LED and key-state callers never get null. The slots and the missing-LED table are
 * function-local statics indexed by slot position.
 */
#include "plugin/devices/XKeysDeviceSlots.h"

#include "platform/piehid/PieHid.h"
#include "plugin/base/Logging.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <bitset>
#include <string>
#include <vector>

static_assert(kXKeysSourceCount == kXKeysSlotCount, "each keypad slot is a key source of its own");
static_assert(kVirtualKeypadSourceCount == kVirtualDeviceCount,
              "each virtual keypad is a key source of its own");

namespace {

constexpr int32_t kKeypadUsagePage = 12;
constexpr size_t kRecordTextSize = 128;

// The record's 16-bit text with its zero bytes dropped; bytes outside ASCII become '?', so the
// log line stays valid UTF-8.
std::string recordText(const char* field) {
    std::string text;
    // Scans at most kRecordTextSize bytes and keeps at most one less character, so a field that is
    // not zero-terminated is still bounded. For example, the bytes 'A',0,'B',0 give "AB".
    for (size_t i = 0; i < kRecordTextSize && text.size() < kRecordTextSize - 1; ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        if (byte != 0) {
            text += byte < 0x80 ? static_cast<char>(byte) : '?';
        }
    }
    return text;
}

bool isUsableKeypad(const XKeysDeviceInfo& record, const XKeysModel* model) {
    // A record takes a slot only when its usage page matches kKeypadUsagePage, it reports a
    // nonzero write length, and its product id is found in the model table.
    return record.usagePage == kKeypadUsagePage && record.writeLength > 0 && model != nullptr;
}

// What a keypad lacks of the LEDs a configuration lights: said once per configuration load.
struct MissingLedWarnings {
    // The configuration load this entry belongs to. missingLedWarnings resets the whole entry when
    // the load counter no longer matches.
    int load = -1;
    bool banks = false;
    // One bit per key already reported as having no LED in this load.
    std::bitset<kXKeysKeyCount> keys;
};

MissingLedWarnings* missingLedWarningTable() {
    // Indexed by slot position, in parallel with xkeysSlots().devices.
    static MissingLedWarnings warnings[kXKeysSlotCount];
    return warnings;
}

void clearSlots() {
    XKeysSlots& slots = xkeysSlots();
    slots.openCount = 0;
    for (XKeysDevice& device : slots.devices) {
        device = XKeysDevice{};
    }
    slots.dummy = XKeysDevice{};
    // Also resets each slot's warned flag, so the hardware-unit warning can be logged again after
    // each reopen.
    std::fill_n(missingLedWarningTable(), kXKeysSlotCount, MissingLedWarnings{});
}

// Every present keypad's callbacks end before any slot changes.
void shutDownPresentSlots() {
    XKeysSlots& slots = xkeysSlots();
    for (XKeysDevice& device : slots.devices) {
        if (device.present) {
            piehid::shutdown(device.handle);
        }
    }
    for (XKeysDevice& device : slots.devices) {
        device.present = false;
    }
    slots.openCount = 0;
}

void fillSlots(const std::vector<XKeysDeviceInfo>& records, int32_t count) {
    XKeysSlots& slots = xkeysSlots();
    int taken = 0;
    // Only records that pass the check take a slot, so slots stay packed. For example, with
    // records [unusable, keypad A, keypad B], A gets slot 0 and B gets slot 1. Every record is
    // logged, and keypads past the eighth are logged but skipped.
    for (int32_t i = 0; i < count; ++i) {
        const XKeysDeviceInfo& record = records[static_cast<size_t>(i)];
        logXKeysDeviceInfo(record);
        const XKeysModel* model = findXKeysModel(record.productId);
        if (!isUsableKeypad(record, model) || taken >= kXKeysSlotCount) {
            continue;
        }
        XKeysDevice& device = slots.devices[taken];
        device.handle = record.handle;
        device.present = true;
        device.model = model;
        device.hardwareUnitId = -1;
        logMessage("Found X-Keys Device: %s with %d buttons assigned to unit # %d", model->name,
                   model->keyCount, taken);
        // Only a warning: the keypad still takes its slot and is opened.
        if (!model->sendsKeyReports(record.productId)) {
            logMessage("[WARNING] The %s of unit # %d is in a mode that sends no keys (product id %d): its "
                       "keys do nothing here. The maker's mode switch sets it to a mode that sends them "
                       "(product id %s)",
                       model->name, taken, record.productId, keyReportingProductIds(*model).c_str());
        }
        ++taken;
    }
}

// A keypad that does not open stays unused: no LED output, no data callback.
void openSlot(int slot, XKeysDevice& device) {
    std::string cause;
    // On failure openCount is not raised, so getXKeysDeviceCount counts only keypads that actually
    // opened.
    if (piehid::open(device.handle, cause) != piehid::kSuccess) {
        logMessage("[ERROR] The %s of unit # %d cannot be opened (%s): its keys and lights do not work. "
                   "Give X-Plane access to the keypads as the keypad access section of Tovenal's README "
                   "says (the udev rule 70-xkeys.rules)",
                   device.displayName(), slot, cause.c_str());
        device.present = false;
        return;
    }
    // The LEDs are reset and the brightness and blink settings are written before the data
    // callback is registered. The callback is registered before the descriptor and key-report
    // requests go out, so their replies have a handler.
    device.allLedsOff();
    // The mask keeps only the low byte of the setting.
    device.setIntensity(GlobalSettings().ledBrightness & 0xFF);
    device.setBlinkRate(GlobalSettings().blinkFrequency & 0xFF);
    piehid::setDataCallback(device.handle, onXKeysData);
    device.requestDescriptor();
    // A key already down now (held through a plugin reload, or while X-Plane started) is no press.
    device.requestKeyReport();
    ++xkeysSlots().openCount;
}

bool showsUnit(const VirtualDeviceSettings& record, const VirtualDeviceSlot& slot, int unit) {
    // A window counts for a unit only when its settings record is saved, it has a window, and that
    // window currently shows the unit.
    return record.saved && slot.window != nullptr && slot.window->getUnit() == unit;
}

MissingLedWarnings& missingLedWarnings(const XKeysDevice& device) {
    // The table index is the device's position in the slot array; for example, &devices[3] selects
    // entry 3.
    MissingLedWarnings& slot = missingLedWarningTable()[&device - xkeysSlots().devices];
    // A changed configuration load counter clears every flag, which is what limits each warning to
    // once per load.
    if (slot.load != getConfigLoadCounter()) {
        slot = MissingLedWarnings{};
        slot.load = getConfigLoadCounter();
    }
    return slot;
}

// Hardware-ID mode without a keypad for the unit: said once per unit.
void warnMissingHardwareUnit(int unit) {
    // Units outside the slot range are dropped without a log.
    if (!isXKeysSlot(unit)) {
        return;
    }
    // The once-only flag is borrowed from the slot whose index equals the unit number, not from
    // any keypad carrying that hardware ID.
    XKeysDevice& flagHolder = xkeysSlots().devices[unit];
    if (!flagHolder.warned) {
        logMessage("Unable to find X-Key device with hardware Unit ID: %d", unit);
        flagHolder.warned = true;
    }
}

} // namespace

XKeysSlots& xkeysSlots() {
    static XKeysSlots slots;
    return slots;
}

bool isXKeysSlot(int slot) {
    return slot >= 0 && slot < kXKeysSlotCount;
}

int findXKeysSlotByHandle(int32_t handle) {
    const XKeysSlots& slots = xkeysSlots();
    for (int slot = 0; slot < kXKeysSlotCount; ++slot) {
        // The first in-use slot with the handle wins.
        if (slots.devices[slot].inUse() && slots.devices[slot].handle == handle) {
            return slot;
        }
    }
    return -1;
}

void openXKeysDevices() {
    // Callbacks are stopped before the slots are wiped. The event ring, the published shift states
    // and the X-Touch manager are reset before enumeration, so a failed enumeration leaves
    // everything empty with openCount 0.
    shutDownPresentSlots();
    clearSlots();
    keyEventRing().clear();
    publishUnitShiftStates();
    restartXTouchManager();
    std::vector<XKeysDeviceInfo> records(static_cast<size_t>(piehid::kMaxDevices));
    int32_t count = 0;
    if (piehid::enumerate(piehid::kVendorId, records.data(), &count) != piehid::kSuccess) {
        if (const char* notice = piehid::missingSupportNotice()) {
            logMessage("%s", notice);
        }
        return;
    }
    // The clamp keeps fillSlots inside the records buffer; a count of -1 becomes 0.
    fillSlots(records, std::clamp<int32_t>(count, 0, piehid::kMaxDevices));
    for (int slot = 0; slot < kXKeysSlotCount; ++slot) {
        XKeysDevice& device = xkeysSlots().devices[slot];
        if (device.present) {
            openSlot(slot, device);
        }
    }
}

void closeXKeysDevices() {
    // The LEDs are switched off while the handles are still open, before shutdown.
    allXKeysLedsOff();
    shutDownPresentSlots();
}

void logXKeysDeviceInfo(const XKeysDeviceInfo& record) {
    logMessage("X-Keys Device: UP: %d Usage: %d PID: %d Version: %d Handle: %d Manufacturer: %s, Product: %s",
               record.usagePage, record.usage, record.productId, record.version, record.handle,
               recordText(record.manufacturer).c_str(), recordText(record.product).c_str());
}

int getXKeysDeviceCount() {
    return xkeysSlots().openCount;
}

XKeysDevice* getXKeysDevice(int slot) {
    // An out-of-range slot gets the dummy, so the result is never null.
    return isXKeysSlot(slot) ? &xkeysSlots().devices[slot] : &xkeysSlots().dummy;
}

XKeysDevice* findXKeysDeviceByHardwareId(int id) {
    for (XKeysDevice& device : xkeysSlots().devices) {
        // Returns the first in-use slot whose unit ID matches, or null when none does.
        if (device.inUse() && device.unitId() == id) {
            return &device;
        }
    }
    return nullptr;
}

int getXKeysUnitNumber(int slot) {
    if (!isXKeysSlot(slot)) {
        return -1;
    }
    // Out-of-range slots give -1. Otherwise the result is the hardware unit ID in that mode, or
    // the slot index itself.
    return GlobalSettings().useHardwareUnitId ? xkeysSlots().devices[slot].unitId() : slot;
}

bool hasXKeysDevice(int unit) {
    if (GlobalSettings().useHardwareUnitId) {
        return findXKeysDeviceByHardwareId(unit) != nullptr;
    }
    return isXKeysSlot(unit) && xkeysSlots().devices[unit].inUse();
}

XKeysDevice* getUnitDevice(int unit) {
    // Virtual windows are checked first. A window showing unit 2 therefore takes that unit's LEDs
    // and key states even when a keypad is unit 2. The index i addresses both the window slots and
    // the settings records.
    for (size_t i = 0; i < virtualDeviceSlots().size(); ++i) {
        VirtualDeviceSlot& slot = virtualDeviceSlots()[i];
        if (showsUnit(GlobalSettings().virtualDevices[i], slot, unit)) {
            return &slot.device;
        }
    }
    if (!GlobalSettings().useHardwareUnitId) {
        return getXKeysDevice(unit);
    }
    if (XKeysDevice* device = findXKeysDeviceByHardwareId(unit)) {
        return device;
    }
    // In hardware-ID mode with no match, the caller gets the dummy after a one-time log.
    warnMissingHardwareUnit(unit);
    return &xkeysSlots().dummy;
}

void setXKeysLed(int unit, int key, int bank, int state) {
    XKeysDevice* device = getUnitDevice(unit);
    // A device not in use gets no LED write and no warning.
    if (!device->inUse()) {
        return;
    }
    const XKeysModel& model = *device->model;
    // An out-of-range bank is logged once per configuration load and nothing is written.
    if (bank < 0 || bank >= model.ledBanks) {
        MissingLedWarnings& warned = missingLedWarnings(*device);
        if (!warned.banks) {
            logMessage("%s does not have two banks of LEDs", model.name);
            warned.banks = true;
        }
        return;
    }
    // A negative index means the model has no LED for that key in that bank.
    const int index = model.ledIndex(bank, key);
    if (index < 0) {
        MissingLedWarnings& warned = missingLedWarnings(*device);
        // A key outside the bitset cannot be remembered, so it is logged on every call. The
        // message counts keys from 1, so key 4 is reported as LED # 5.
        const bool known = key >= 0 && key < kXKeysKeyCount && warned.keys.test(static_cast<size_t>(key));
        if (!known) {
            logMessage("%s does not have LED # %d", model.name, key + 1);
        }
        if (key >= 0 && key < kXKeysKeyCount) {
            warned.keys.set(static_cast<size_t>(key));
        }
        return;
    }
    device->setLed(index, state);
}

void setXKeysShiftIndicator(int on, int slot) {
    // Takes a slot index, not a unit number; out-of-range slots are ignored.
    if (isXKeysSlot(slot)) {
        xkeysSlots().devices[slot].setShiftIndicator(on);
    }
}

void allXKeysLedsOff() {
    // Covers all slots, present or not.
    for (XKeysDevice& device : xkeysSlots().devices) {
        device.allLedsOff();
    }
}

void setAllXKeysBlinkRate() {
    for (XKeysDevice& device : xkeysSlots().devices) {
        device.setBlinkRate(GlobalSettings().blinkFrequency & 0xFF);
    }
}

void setAllXKeysIntensity() {
    for (XKeysDevice& device : xkeysSlots().devices) {
        device.setIntensity(GlobalSettings().ledBrightness & 0xFF);
    }
}

void setXKeysHardwareUnitId(int slot, int id) {
    if (!isXKeysSlot(slot) || !xkeysSlots().devices[slot].inUse()) {
        return;
    }
    // Accepts IDs 0 to kXKeysSlotCount - 1; slots that are invalid or unused return earlier
    // without a log.
    if (id < 0 || id >= kXKeysSlotCount) {
        logMessage("[ERROR] A hardware unit ID must be 0 to 7, not %d", id);
        return;
    }
    XKeysDevice& device = xkeysSlots().devices[slot];
    device.storeUnitId(id);
    device.setUnitId(id);
}

void injectKeyEvent(int keypad, int unit, int key, int pressed) {
    // Every index is range-checked before anything is pushed, and pressed is reduced to 0 or 1.
    if (keypad < 0 || keypad >= kVirtualKeypadSourceCount || unit < 0 || unit >= kXKeysSlotCount || key < 0 ||
        key >= kXKeysKeyCount) {
        return;
    }
    const int state = pressed != 0 ? 1 : 0;
    // When the ring refuses the event, the key-state record is left unchanged, so the datarefs
    // only ever show events the ring accepted.
    if (!keyEventRing().push(virtualKeypadSource(keypad), unit, key, getUnitShiftState(unit), state)) {
        return;
    }
    // The block the key-state datarefs read for the unit: the window showing it, else its keypad.
    getUnitDevice(unit)->recordKeyChange(key, state);
}
