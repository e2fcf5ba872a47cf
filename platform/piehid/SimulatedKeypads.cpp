#include "platform/piehid/SimulatedKeypads.h"

#include "platform/piehid/DeviceRecord.h"
#include "plugin/devices/XKeysDeviceModel.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <utility>

namespace piehid {
namespace {

constexpr int32_t kFirstHandle = 100;
constexpr size_t kKeyBytes = 16;
constexpr int kMaxKeys = static_cast<int>(kKeyBytes * 8);
constexpr uint8_t kProgramSwitchBit = 1;
constexpr uint8_t kOnRequestBit = 2; // a key report the keypad sent when asked for one
// The XK-68 Jog's bits in the key bytes: jog clockwise, counter-clockwise, shuttle at rest.
constexpr size_t kJogClockwiseByte = 3;
constexpr size_t kJogCounterClockwiseByte = 4;
constexpr size_t kShuttleAtRestByte = 5;
constexpr int kJogShuttleBit = 7;
constexpr int kShuttleLimit = 7;
constexpr uint8_t kDescriptorCode = 214;
constexpr int kDataUsagePage = 12;
constexpr int kKeyboardUsagePage = 1;
constexpr int kKeyboardUsage = 6;
constexpr int32_t kKeyboardWriteLength = 2;

enum Command : uint8_t {
    kSetLed = 0xB5,
    kSetBank = 0xB6,
    kSetIntensity = 0xBB,
    kSetBlinkRate = 0xB4,
    kSetShiftIndicator = 0xBA,
    kSetUnitId = 0xBD,
    kRequestDescriptor = 0xD6,
    kRequestKeyReport = 0xB1,
};

bool sameName(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

const XKeysModel* findModelByName(const std::string& name) {
    for (int row = 0; row < kXKeysModelCount; ++row) {
        if (sameName(name, xkeysModels()[row].name)) {
            return &xkeysModels()[row];
        }
    }
    return nullptr;
}

// A keypad of no known model numbers its keys as most do, eight to a key byte.
XKeysKeyBit keyBit(const XKeysModel* model, int key) {
    return model != nullptr ? model->makerKeyBit(key) : XKeysKeyBit{key / 8, key % 8};
}

bool isStick(const XKeysModel* model) {
    return model != nullptr && model->isStick();
}

bool hasJogShuttle(const XKeysModel* model) {
    return model != nullptr && model->controls == XKeysControls::kJogShuttle;
}

int32_t dataHandle(size_t number) {
    return kFirstHandle + static_cast<int32_t>(2 * number);
}

std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

} // namespace

SimulatedKeypads& SimulatedKeypads::instance() {
    static SimulatedKeypads keypads;
    return keypads;
}

SimulatedKeypads::~SimulatedKeypads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (deliveryThread_.joinable()) {
        deliveryThread_.join();
    }
}

std::vector<std::string> SimulatedKeypads::modelNames() {
    std::vector<std::string> names;
    for (int row = 0; row < kXKeysModelCount; ++row) {
        names.emplace_back(xkeysModels()[row].name);
    }
    return names;
}

std::vector<int32_t> SimulatedKeypads::productIds(const std::string& model) {
    std::vector<int32_t> ids;
    if (const XKeysModel* row = findModelByName(model)) {
        for (int mode = 0; mode < row->modeCount(); ++mode) {
            ids.push_back(row->modes[mode].productId);
        }
    }
    return ids;
}

int SimulatedKeypads::add(const std::string& model, int unitId) {
    KeypadOptions options;
    options.unitId = unitId;
    return add(model, options);
}

int SimulatedKeypads::add(const std::string& model, const KeypadOptions& options) {
    const XKeysModel* row = findModelByName(model);
    if (row == nullptr || (options.productId != 0 && !row->hasProductId(options.productId))) {
        return -1;
    }
    const int32_t productId = options.productId != 0 ? options.productId : row->modes[0].productId;
    const int number = plug(row, productId, row->makerKeyCount(), options.unitId);
    if (number >= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        keypads_[static_cast<size_t>(number)].openDenied = options.openDenied;
    }
    return number;
}

int SimulatedKeypads::addProduct(int32_t productId, int keyCount, int unitId) {
    return plug(findXKeysModel(productId), productId, keyCount, unitId);
}

// The keypad is the row's model in the mode of the product id, whichever row the plugin finds
// for that id.
int SimulatedKeypads::plug(const XKeysModel* model, int32_t productId, int keyCount, int unitId) {
    if (unitId < 0 || unitId > 255 || keyCount < 1 || keyCount > kMaxKeys) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad keypad;
    keypad.model = model;
    keypad.state.model = model != nullptr ? model->name : "Unknown";
    keypad.state.sendsKeyReports = model == nullptr || model->sendsKeyReports(productId);
    keypad.state.productId = productId;
    keypad.state.keyCount = keyCount;
    keypad.state.unitId = unitId;
    keypad.state.blue.assign(static_cast<size_t>(keyCount), 0);
    keypad.state.red.assign(static_cast<size_t>(keyCount), 0);
    keypad.handle = dataHandle(keypads_.size());
    keypad.keyBits.assign(kKeyBytes, 0);
    if (hasJogShuttle(model)) {
        setKeyBit(keypad, kShuttleAtRestByte, kJogShuttleBit, true);
    }
    keypads_.push_back(std::move(keypad));
    return static_cast<int>(keypads_.size()) - 1;
}

int SimulatedKeypads::count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(keypads_.size());
}

void SimulatedKeypads::reset() {
    std::lock_guard<std::mutex> callbacks(callbackMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    keypads_.clear();
    deliveries_.clear();
    holding_ = false;
    changed_.notify_all();
}

bool SimulatedKeypads::press(int keypad, int key) {
    return changeKey(keypad, key, true);
}

bool SimulatedKeypads::release(int keypad, int key) {
    return changeKey(keypad, key, false);
}

bool SimulatedKeypads::changeKey(int number, int key, bool down) {
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad* pad = pluggedKeypad(number);
    if (pad == nullptr || key < 0 || key >= pad->state.keyCount) {
        return false;
    }
    const XKeysKeyBit at = keyBit(pad->model, key);
    setKeyBit(*pad, static_cast<size_t>(at.byte), at.bit, down);
    queueKeyReport(*pad);
    return true;
}

void SimulatedKeypads::setKeyBit(Keypad& pad, size_t byteIndex, int bitIndex, bool on) {
    uint8_t& byte = pad.keyBits[byteIndex];
    const auto bit = static_cast<uint8_t>(1u << bitIndex);
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

bool SimulatedKeypads::clickJog(int number, bool clockwise) {
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad* pad = pluggedKeypad(number);
    if (pad == nullptr || !hasJogShuttle(pad->model)) {
        return false;
    }
    const size_t byte = clockwise ? kJogClockwiseByte : kJogCounterClockwiseByte;
    setKeyBit(*pad, byte, kJogShuttleBit, true);
    queueKeyReport(*pad);
    setKeyBit(*pad, byte, kJogShuttleBit, false);
    queueKeyReport(*pad);
    return true;
}

bool SimulatedKeypads::turnShuttle(int number, int position) {
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad* pad = pluggedKeypad(number);
    if (pad == nullptr || !hasJogShuttle(pad->model) || position < -kShuttleLimit ||
        position > kShuttleLimit) {
        return false;
    }
    pad->state.shuttle = position;
    setKeyBit(*pad, kShuttleAtRestByte, kJogShuttleBit, position == 0);
    queueKeyReport(*pad);
    return true;
}

bool SimulatedKeypads::setProgramSwitch(int number, bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad* pad = pluggedKeypad(number);
    if (pad == nullptr) {
        return false;
    }
    pad->state.programSwitch = on;
    queueKeyReport(*pad);
    return true;
}

// A keypad in a mode without input reports sends nothing.
void SimulatedKeypads::queueKeyReport(Keypad& pad, bool onRequest) {
    if (!pad.state.sendsKeyReports) {
        return;
    }
    std::vector<uint8_t> report(kReadLength, 0);
    report[1] = static_cast<uint8_t>(pad.state.unitId);
    report[2] = static_cast<uint8_t>((pad.state.programSwitch ? kProgramSwitchBit : 0) |
                                     (onRequest ? kOnRequestBit : 0));
    std::copy(pad.keyBits.begin(), pad.keyBits.end(), report.begin() + 3);
    queue(pad.handle, std::move(report));
}

bool SimulatedKeypads::sendReport(int number, const std::vector<uint8_t>& report) {
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad* pad = pluggedKeypad(number);
    if (pad == nullptr) {
        return false;
    }
    queue(pad->handle, report);
    return true;
}

bool SimulatedKeypads::unplug(int number) {
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad* pad = pluggedKeypad(number);
    if (pad == nullptr) {
        return false;
    }
    pad->state.unplugged = true;
    queue(pad->handle, {}, true);
    return true;
}

void SimulatedKeypads::waitUntilDelivered() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return deliveries_.empty() && !delivering_; });
}

void SimulatedKeypads::holdReports(bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = hold;
    changed_.notify_all();
}

void SimulatedKeypads::answerBusy(int number, int writes) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Keypad* pad = keypad(number)) {
        pad->busyWrites = std::max(0, writes);
    }
}

int SimulatedKeypads::writeCalls(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Keypad* pad = keypad(number);
    return pad != nullptr ? pad->writeCalls : 0;
}

SimulatedKeypadState SimulatedKeypads::state(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Keypad* pad = keypad(number);
    return pad != nullptr ? pad->state : SimulatedKeypadState();
}

std::vector<OutputReport> SimulatedKeypads::outputReports(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Keypad* pad = keypad(number);
    return pad != nullptr ? std::vector<OutputReport>(pad->reports.begin(), pad->reports.end())
                          : std::vector<OutputReport>();
}

void SimulatedKeypads::clearOutputReports(int number) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Keypad* pad = keypad(number)) {
        pad->reports.clear();
    }
}

int32_t SimulatedKeypads::enumerate(int32_t vendorId, XKeysDeviceInfo* records, int32_t* count) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (vendorId != kVendorId) {
        return kSuccess;
    }
    for (size_t i = 0; i < keypads_.size() && *count + 2 <= kMaxDevices; ++i) {
        const Keypad& pad = keypads_[i];
        if (pad.state.unplugged) {
            continue;
        }
        InterfaceDescription description;
        description.productId = pad.state.productId;
        description.version = kFirmwareVersion;
        description.manufacturer = L"xpsim";
        description.product = wide(pad.state.model);
        description.path = "simulated/" + std::to_string(i) + "/keyboard";
        description.usagePage = kKeyboardUsagePage;
        description.usage = kKeyboardUsage;
        description.readLength = 9;
        description.writeLength = kKeyboardWriteLength;
        description.handle = pad.handle + 1;
        records[(*count)++] = makeDeviceRecord(description);
        description.path = "simulated/" + std::to_string(i) + "/data";
        description.usagePage = kDataUsagePage;
        description.usage = 1;
        description.readLength = pad.state.sendsKeyReports ? kReadLength : 0;
        description.writeLength = kWriteLength;
        description.handle = pad.handle;
        records[(*count)++] = makeDeviceRecord(description);
    }
    return kSuccess;
}

int32_t SimulatedKeypads::open(int32_t handle, std::string& cause) {
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad* pad = keypadByHandle(handle);
    if (pad == nullptr) {
        cause = "no such device";
        return kFailed;
    }
    if (pad->openDenied) {
        cause = "simulated/" + std::to_string((handle - kFirstHandle) / 2) + "/data: Permission denied";
        return kFailed;
    }
    pad->state.open = true;
    return kSuccess;
}

void SimulatedKeypads::setDataCallback(int32_t handle, DataCallback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Keypad* pad = keypadByHandle(handle)) {
        pad->callback = callback;
    }
}

int32_t SimulatedKeypads::writeReport(int32_t handle, const uint8_t* bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    Keypad* pad = keypadByHandle(handle);
    if (pad == nullptr) {
        return kFailed;
    }
    ++pad->writeCalls;
    if (pad->state.unplugged || pad->openDenied) {
        return kFailed;
    }
    if (pad->busyWrites > 0) {
        --pad->busyWrites;
        return kWriteBusy;
    }
    OutputReport report;
    std::copy(bytes, bytes + kOutputReportSize, report.begin());
    pad->reports.push_back(report);
    if (pad->reports.size() > kKeptReports) {
        pad->reports.pop_front();
    }
    applyReport(*pad, report);
    return kSuccess;
}

void SimulatedKeypads::shutdown(int32_t handle) {
    std::lock_guard<std::mutex> callbacks(callbackMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    if (Keypad* pad = keypadByHandle(handle)) {
        pad->callback = nullptr;
        pad->state.open = false;
    }
}

SimulatedKeypads::Keypad* SimulatedKeypads::keypad(int number) {
    return number >= 0 && static_cast<size_t>(number) < keypads_.size()
               ? &keypads_[static_cast<size_t>(number)]
               : nullptr;
}

const SimulatedKeypads::Keypad* SimulatedKeypads::keypad(int number) const {
    return number >= 0 && static_cast<size_t>(number) < keypads_.size()
               ? &keypads_[static_cast<size_t>(number)]
               : nullptr;
}

SimulatedKeypads::Keypad* SimulatedKeypads::pluggedKeypad(int number) {
    Keypad* pad = keypad(number);
    return pad != nullptr && !pad->state.unplugged ? pad : nullptr;
}

SimulatedKeypads::Keypad* SimulatedKeypads::keypadByHandle(int32_t handle) {
    const int32_t offset = handle - kFirstHandle;
    if (offset < 0 || offset % 2 != 0) {
        return nullptr;
    }
    return keypad(offset / 2);
}

void SimulatedKeypads::queue(int32_t handle, std::vector<uint8_t> report, bool readFailed) {
    deliveries_.push_back(Delivery{handle, std::move(report), readFailed});
    if (!deliveryThread_.joinable()) {
        deliveryThread_ = std::thread([this] { deliverReports(); });
    }
    changed_.notify_all();
}

void SimulatedKeypads::applyReport(Keypad& pad, const OutputReport& report) {
    SimulatedKeypadState& state = pad.state;
    switch (report[1]) {
    case kSetLed:
        setLed(pad, report[2], report[3]);
        break;
    case kSetBank:
        if (report[2] == 0 || (report[2] == 1 && !isStick(pad.model))) {
            std::vector<int>& bank = report[2] == 0 ? state.blue : state.red;
            std::fill(bank.begin(), bank.end(), report[3] == 0 ? 0 : 1);
        }
        break;
    case kSetIntensity:
        state.intensity[0] = report[2];
        state.intensity[1] = report[3];
        break;
    case kSetBlinkRate:
        state.blinkRate = report[2];
        break;
    case kSetShiftIndicator:
        state.shiftIndicator = report[2] == 0x80 ? 1 : 0;
        break;
    case kSetUnitId:
        state.unitId = report[2];
        break;
    case kRequestKeyReport:
        queueKeyReport(pad, true);
        break;
    case kRequestDescriptor: {
        if (!state.sendsKeyReports) {
            break;
        }
        std::vector<uint8_t> reply(kReadLength, 0);
        reply[1] = static_cast<uint8_t>(state.unitId);
        reply[2] = kDescriptorCode;
        reply[11] = kFirmwareVersion;
        queue(pad.handle, std::move(reply));
        break;
    }
    default:
        break;
    }
}

void SimulatedKeypads::setLed(Keypad& pad, int index, int value) {
    SimulatedKeypadState& state = pad.state;
    const int key = isStick(pad.model) ? stickBacklitKey(index) : index;
    if (key >= 0 && key < state.keyCount) {
        state.blue[static_cast<size_t>(key)] = value;
    } else if (!isStick(pad.model) && key < 2 * state.keyCount) {
        state.red[static_cast<size_t>(key - state.keyCount)] = value;
    }
}

void SimulatedKeypads::deliverReports() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (!deliveries_.empty() && !holding_); });
        if (stopping_) {
            return;
        }
        const Delivery delivery = std::move(deliveries_.front());
        deliveries_.pop_front();
        delivering_ = true;
        lock.unlock();
        {
            std::lock_guard<std::mutex> callbacks(callbackMutex_);
            DataCallback callback = nullptr;
            {
                std::lock_guard<std::mutex> state(mutex_);
                const Keypad* pad = keypadByHandle(delivery.handle);
                callback = pad != nullptr ? pad->callback : nullptr;
            }
            if (callback != nullptr && delivery.readFailed) {
                callback(nullptr, kReadFailed, delivery.handle);
            } else if (callback != nullptr) {
                callback(delivery.report.data(), static_cast<int32_t>(delivery.report.size()),
                         delivery.handle);
            }
        }
        lock.lock();
        delivering_ = false;
        changed_.notify_all();
    }
}

} // namespace piehid

namespace {

std::atomic<bool> simulatedWithdrawn{false};

const piehid::Backend kSimulatedBackend = {
    "simulated",
    [](int32_t vendorId, XKeysDeviceInfo* records, int32_t* count) {
        return piehid::SimulatedKeypads::instance().enumerate(vendorId, records, count);
    },
    [](int32_t handle, char* cause, int32_t causeSize) {
        std::string text;
        const int32_t result = piehid::SimulatedKeypads::instance().open(handle, text);
        std::snprintf(cause, static_cast<size_t>(std::max(causeSize, 0)), "%s", text.c_str());
        return result;
    },
    [](int32_t handle, piehid::DataCallback callback) {
        piehid::SimulatedKeypads::instance().setDataCallback(handle, callback);
    },
    [](int32_t handle, const uint8_t* report) {
        return piehid::SimulatedKeypads::instance().writeReport(handle, report);
    },
    [](int32_t handle) { piehid::SimulatedKeypads::instance().shutdown(handle); },
    nullptr,
};

} // namespace

namespace piehid {

void withdrawSimulatedKeypads() {
    simulatedWithdrawn = true;
}

} // namespace piehid

// Linking the simulated keypads into the host process makes them the plugin's keypads.
extern "C" __attribute__((visibility("default"))) const piehid::Backend* tovenalHostPieHid() {
    return simulatedWithdrawn ? nullptr : &kSimulatedBackend;
}
