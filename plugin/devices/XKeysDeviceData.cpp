#include "platform/piehid/PieHid.h"
#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/XKeysDeviceSlots.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <algorithm>
#include <atomic>

// The keypads' data reports, on the HID library's thread: key changes into the ring, descriptor
// replies into the slots' hardware unit ids. Nothing here allocates or reads the configuration.

namespace {

// Byte 2 of a key report: bit 0 is the program switch, bit 1 marks a report made on request.
constexpr uint8_t kLastKeyDataCode = 3;
constexpr uint8_t kDescriptorReply = 214;
constexpr int32_t kUnitIdByte = 1;
constexpr int32_t kCodeByte = 2;
constexpr int32_t kFirstKeyByte = 3;
constexpr int32_t kFirmwareByte = 11;
constexpr int kMaxKeyBytes = 16;

std::atomic<int> publishedShifts[kXKeysSlotCount];

void takeDescriptorReply(int slot, const uint8_t* report, int32_t length) {
    XKeysDevice& device = xkeysSlots().devices[slot];
    const unsigned id = report[kUnitIdByte];
    if (id >= static_cast<unsigned>(kXKeysSlotCount)) {
        logMessage("Invalid hawardware unit id %d on %s", static_cast<int>(id), device.displayName());
    } else {
        const auto unit = static_cast<int>(id);
        const XKeysDevice* holder = findXKeysDeviceByHardwareId(unit);
        if (holder != nullptr && holder != &device) {
            logMessage("WARNING: Hardware unit ID %d is already assigned to device %s", unit,
                       holder->displayName());
        }
        device.setUnitId(unit);
        logMessage("Device %d: %s is now associated with hardware unit id: %d", slot, device.displayName(),
                   unit);
    }
    if (length > kFirmwareByte) {
        logMessage("Device %d is at firmware version %u", slot, static_cast<unsigned>(report[kFirmwareByte]));
    }
}

// Each key bit that differs from the stored state is one event, its source the slot. A press the
// full ring cannot take (a release it keeps aside), or a press of a keypad whose unit is not known
// yet, is dropped; the stored state takes it either way, so it is not reported again. A release
// needs no unit: it ends the press its slot and key made. Keys whose byte the report does not
// reach keep their state; bits that are no keys (a jog or a shuttle) are never read. The first
// report after the opening, the one asked for there or a key report the keypad sent before it
// answered, only tells which keys are down already: those are no presses, and their releases end
// nothing.
void takeKeyData(int slot, const uint8_t* report, int32_t length) {
    XKeysDevice& device = xkeysSlots().devices[slot];
    const bool statesOnly = !device.keyStatesKnown;
    device.keyStatesKnown = true;
    const XKeysModel& model = *device.model;
    const int keyBytes = std::min(kMaxKeyBytes, static_cast<int>(length - kFirstKeyByte));
    const int unit = getXKeysUnitNumber(slot);
    const bool unitKnown = unit >= 0 && unit < kXKeysSlotCount;
    for (int key = 0; key < std::min(model.keyCount, 8 * kMaxKeyBytes); ++key) {
        const XKeysKeyBit at = model.keyBit(key);
        if (at.byte >= keyBytes || !model.isKey(key)) {
            continue;
        }
        const auto state = static_cast<uint8_t>((report[kFirstKeyByte + at.byte] >> at.bit) & 1);
        if (state == device.keyState(key)) {
            continue;
        }
        if (!statesOnly && (unitKnown || state == 0) &&
            keyEventRing().push(slot, unit, key, publishedUnitShiftState(unit), state)) {
            device.recordKeyChange(key, state);
        }
        device.setKeyState(key, state);
    }
}

// The keys it holds are the main thread's to release, once it has shut the keypad down.
void takeReadFailure(int32_t handle) {
    const int slot = findXKeysSlotByHandle(handle);
    if (slot >= 0) {
        xkeysSlots().devices[slot].markUnplugged();
    }
}

void takeReport(const uint8_t* report, int32_t length, int32_t handle) {
    if (length == piehid::kReadFailed) {
        takeReadFailure(handle);
        return;
    }
    if (report == nullptr || length <= kCodeByte) {
        logMessage("[WARNING] Got an X-Keys data report of %d bytes, too short to read", length);
        return;
    }
    const uint8_t code = report[kCodeByte];
    if (code > kLastKeyDataCode && code != kDescriptorReply) {
        logMessage("Got an unrecognized X-Keys data report code: %u", static_cast<unsigned>(code));
        return;
    }
    const int slot = findXKeysSlotByHandle(handle);
    if (slot < 0) {
        return;
    }
    if (code == kDescriptorReply) {
        takeDescriptorReply(slot, report, length);
    } else {
        takeKeyData(slot, report, length);
    }
}

} // namespace

void publishUnitShiftStates() {
    for (int unit = 0; unit < kXKeysSlotCount; ++unit) {
        publishedShifts[unit].store(KeyPadConfigurationManager::exists() ? getUnitShiftState(unit) : 0);
    }
}

int publishedUnitShiftState(int unit) {
    return unit >= 0 && unit < kXKeysSlotCount ? publishedShifts[unit].load() : 0;
}

int32_t onXKeysData(const uint8_t* report, int32_t length, int32_t handle) {
    guardVoidCallback("onXKeysData", [&] { takeReport(report, length, handle); });
    return 1;
}
