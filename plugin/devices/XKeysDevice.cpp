/*
 * Holds one X-keys slot's shared state and sends its output reports. Fields the data thread writes
 * are read and written through acquire/release atomic builtins. The per-key accessors skip
 * out-of-range keys on writes and read them as 0. Every output method funnels into sendReport,
 * which builds a fixed-size report from a command byte and two argument bytes and retries while
 * the keypad answers busy.
 */
#include "plugin/devices/XKeysDevice.h"

#include "platform/piehid/PieHid.h"
#include "plugin/base/Logging.h"

namespace {

// A keypad that answers busy this often in a row loses the report rather than stall the frame.
constexpr int kMaxWriteTries = 100;

// Command bytes that go into byte 1 of an output report; bytes 2 and 3 carry the command's
// arguments.
enum Command : uint8_t {
    kBlinkRate = 0xB4,
    kSetLed = 0xB5,
    kSetBank = 0xB6,
    kShiftIndicator = 0xBA,
    kIntensity = 0xBB,
    kStoreUnitId = 0xBD,
    kRequestDescriptor = 0xD6,
    kRequestKeyReport = 0xB1,
};

constexpr uint8_t kShiftOn = 0x80;
constexpr uint8_t kShiftOff = 0x40;

bool validKey(int key) {
    return key >= 0 && key < kXKeysKeyCount;
}

// Acquire loads pair with the release stores below, so a reader that sees a new value also sees
// the writes made before it.
template <typename T> T loadShared(const T& value) {
    return __atomic_load_n(&value, __ATOMIC_ACQUIRE);
}

template <typename T> void storeShared(T& target, T value) {
    __atomic_store_n(&target, value, __ATOMIC_RELEASE);
}

} // namespace

const char* XKeysDevice::displayName() const {
    return model != nullptr ? model->name : "";
}

bool XKeysDevice::inUse() const {
    return present && !unplugged();
}

// Nothing here clears the flag, so once set the slot stays out of use and sendReport stops
// sending.
bool XKeysDevice::unplugged() const {
    return loadShared(readsFailed);
}

void XKeysDevice::markUnplugged() {
    storeShared(readsFailed, true);
}

int32_t XKeysDevice::unitId() const {
    return loadShared(hardwareUnitId);
}

void XKeysDevice::setUnitId(int32_t id) {
    storeShared(hardwareUnitId, id);
}

int32_t XKeysDevice::pressedFlag(int key) const {
    return validKey(key) ? loadShared(pressedFlags[key]) : 0;
}

int32_t XKeysDevice::latchedFlag(int key) const {
    return validKey(key) ? loadShared(latchedFlags[key]) : 0;
}

void XKeysDevice::setPressedFlag(int key, int32_t value) {
    if (validKey(key)) {
        storeShared(pressedFlags[key], value);
    }
}

void XKeysDevice::setLatchedFlag(int key, int32_t value) {
    if (validKey(key)) {
        storeShared(latchedFlags[key], value);
    }
}

uint8_t XKeysDevice::keyState(int key) const {
    return validKey(key) ? loadShared(keyStates[key]) : 0;
}

void XKeysDevice::setKeyState(int key, uint8_t state) {
    if (validKey(key)) {
        storeShared(keyStates[key], state);
    }
}

// A release clears only the pressed flag and leaves the latch. For example, pressing then
// releasing key 5 leaves pressed 0 and latched 1.
void XKeysDevice::recordKeyChange(int key, int pressed) {
    if (pressed != 0) {
        setLatchedFlag(key, 1);
    }
    setPressedFlag(key, pressed != 0 ? 1 : 0);
}

void XKeysDevice::allLedsOff() {
    sendReport(kSetBank, 0, 0);
    sendReport(kSetBank, 1, 0);
}

void XKeysDevice::allLedsOn() {
    sendReport(kSetBank, 0, 255);
    sendReport(kSetBank, 1, 255);
}

// Only the low byte is sent, and it goes in both argument bytes; 300 becomes 44.
void XKeysDevice::setIntensity(int value) {
    const auto intensity = static_cast<uint8_t>(value & 0xFF);
    sendReport(kIntensity, intensity, intensity);
}

void XKeysDevice::setBlinkRate(int value) {
    sendReport(kBlinkRate, static_cast<uint8_t>(value & 0xFF), 0);
}

void XKeysDevice::setShiftIndicator(int on) {
    sendReport(kShiftIndicator, on != 0 ? kShiftOn : kShiftOff, 0);
}

void XKeysDevice::requestDescriptor() {
    sendReport(kRequestDescriptor, 0, 0);
}

void XKeysDevice::requestKeyReport() {
    sendReport(kRequestKeyReport, 0, 0);
}

void XKeysDevice::setLed(int index, int state) {
    sendReport(kSetLed, static_cast<uint8_t>(index & 0xFF), static_cast<uint8_t>(state & 0xFF));
}

void XKeysDevice::storeUnitId(int id) {
    sendReport(kStoreUnitId, static_cast<uint8_t>(id & 0xFF), 0);
}

void XKeysDevice::sendReport(uint8_t command, uint8_t first, uint8_t second) {
    // A slot without a keypad, or with an unplugged one, sends nothing and logs nothing.
    if (!inUse()) {
        return;
    }
    // Byte 0 and every byte after byte 3 stay zero.
    uint8_t report[piehid::kOutputReportSize] = {};
    report[1] = command;
    report[2] = first;
    report[3] = second;
    // Any answer other than busy ends the loop, whether success or failure. Only 100 busy answers
    // in a row reach the warning.
    for (int tries = 0; tries < kMaxWriteTries; ++tries) {
        if (piehid::writeReport(handle, report) != piehid::kWriteBusy) {
            return;
        }
    }
    logMessage("[WARNING] X-Keys device %s stayed busy for %d tries; output report 0x%02X was dropped",
               displayName(), kMaxWriteTries, command);
}
