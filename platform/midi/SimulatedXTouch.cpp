/*
 * Simulates MIDI control surfaces inside the process. The controls (turn, press and the like)
 * build the message that the device's current mode would send and queue it. One delivery thread,
 * started by the first queued message, pops each message and hands it to the callback of the
 * SimInput whose port is open on that device. Whatever a SimOutput sends goes through receive,
 * which records it, updates the simulated LEDs, rings, mode and id, and answers an id request
 * through the same queue. mutex_ guards all device and queue state; callbackMutex_ is always taken
 * before it and is held while a callback runs.
 */
#include "platform/midi/SimulatedXTouch.h"

#include <algorithm>
#include <atomic>

namespace midi {
namespace {

// received keeps at most this many messages; receive drops the oldest beyond it.
constexpr size_t kKeptMessages = 100000;
constexpr size_t kSysexLength = 14;
constexpr uint8_t kIdRequest = 0x51;
constexpr uint8_t kModeChange = 0x59;
constexpr uint8_t kStoreId = 0x60;
constexpr uint8_t kLayerANote = 84;
constexpr uint8_t kRingController = 0x30;

// Velocity 0 gives 0 (off), velocity 1 gives 2 (blink) and any other, such as 127, gives 1 (on):
// the codes that mcLeds uses.
int ledOfVelocity(uint8_t velocity) {
    return velocity == 0 ? 0 : velocity == 1 ? 2 : 1;
}

// Accepts only a 14-byte system-exclusive frame with the same header and end byte that sysex()
// builds; anything else reaching that branch of receive is only recorded.
bool isOurSysex(const Message& m) {
    return m.size() == kSysexLength && m[0] == 0xF0 && m[1] == 0x40 && m[2] == 0x41 && m[3] == 0x42 &&
           m[13] == 0xF7;
}

// Builds the frame that isOurSysex accepts, with the command at byte 4, the value at byte 5 and
// the bytes in between left at 0.
Message sysex(uint8_t command, uint8_t value) {
    Message m(kSysexLength, 0);
    m[0] = 0xF0;
    m[1] = 0x40;
    m[2] = 0x41;
    m[3] = 0x42;
    m[4] = command;
    m[5] = value;
    m[13] = 0xF7;
    return m;
}

uint8_t byte(int value) {
    return static_cast<uint8_t>(value);
}

} // namespace

// Input client. It holds the callback and the sysex filter that the delivery thread reads, and
// device_, the number of the device whose port it has open, or -1. Its fields are set under the
// owner's mutex_.
class SimulatedXTouchMinis::SimInput : public Input {
  public:
    explicit SimInput(SimulatedXTouchMinis& owner) : owner_(owner) {}
    // The device keeps a raw pointer to this object, so it must be detached here; closeInput also
    // waits for a callback in progress.
    ~SimInput() override { owner_.closeInput(*this); }
    unsigned portCount() override { return owner_.portCount(); }
    std::string portName(unsigned port) override { return owner_.portName(port); }
    void setCallback(InputCallback callback, void* userData) override {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        callback_ = callback;
        userData_ = userData;
    }
    // Takes callbackMutex_ first, as every path does, so on return no callback of this input is
    // running, and none starts until setCallback is called again.
    void cancelCallback() override {
        std::lock_guard<std::mutex> callbacks(owner_.callbackMutex_);
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        callback_ = nullptr;
    }
    void openPort(unsigned port, const std::string&) override { owner_.openInput(*this, port); }
    // Only the sysex flag is kept; the other two arguments have no effect here.
    void ignoreTypes(bool sysex, bool, bool) override {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        ignoreSysex_ = sysex;
    }
    void closePort() override { owner_.closeInput(*this); }
    // True only while the opened device still exists and is unplugged; a port never opened, or one
    // detached by reset, reports false.
    bool portGone() override {
        std::lock_guard<std::mutex> lock(owner_.mutex_);
        const Device* d = owner_.device(device_);
        return d != nullptr && d->state.unplugged;
    }

    SimulatedXTouchMinis& owner_;
    InputCallback callback_ = nullptr;
    void* userData_ = nullptr;
    bool ignoreSysex_ = true; // as RtMidi: system-exclusive messages are dropped until asked for
    int device_ = -1;
};

// Output client holding the number of the device it opened, or -1; each send goes to the owner's
// receive, which may throw.
class SimulatedXTouchMinis::SimOutput : public Output {
  public:
    explicit SimOutput(SimulatedXTouchMinis& owner) : owner_(owner) {}
    ~SimOutput() override { closePort(); }
    unsigned portCount() override { return owner_.portCount(); }
    std::string portName(unsigned port) override { return owner_.portName(port); }
    // A second open on the same client throws before the owner is asked; the owner throws for an
    // unknown port or a device already in use.
    void openPort(unsigned port, const std::string&) override {
        if (device_ >= 0) {
            throw Error("a port is already open");
        }
        device_ = owner_.openOutput(port);
    }
    void closePort() override {
        if (device_ >= 0) {
            owner_.closeOutput(device_);
            device_ = -1;
        }
    }
    void send(const Message& message) override {
        if (device_ < 0) {
            throw Error("no port is open");
        }
        owner_.receive(device_, message);
    }

  private:
    SimulatedXTouchMinis& owner_;
    int device_ = -1;
};

SimulatedXTouchMinis& SimulatedXTouchMinis::instance() {
    // One process-wide set of devices, which the backend's client factories also use.
    static SimulatedXTouchMinis devices;
    return devices;
}

// Stops the delivery thread without draining it: messages still queued are dropped. Setting
// stopping_ under the lock ensures the thread sees it when it wakes.
SimulatedXTouchMinis::~SimulatedXTouchMinis() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (deliveryThread_.joinable()) {
        deliveryThread_.join();
    }
}

// Devices are only appended, so a number stays valid until reset; the new device starts plugged in
// with both ports closed.
int SimulatedXTouchMinis::add(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    Device device;
    device.state.name = name;
    devices_.push_back(device);
    return static_cast<int>(devices_.size()) - 1;
}

int SimulatedXTouchMinis::count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(devices_.size());
}

// Uses the same lock order as the delivery thread, so a callback in progress finishes first. Open
// inputs are detached (device_ set to -1), so their later close or portGone cannot reach a device
// added afterwards under the same number.
void SimulatedXTouchMinis::reset() {
    std::lock_guard<std::mutex> callbacks(callbackMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Device& device : devices_) {
        if (device.input != nullptr) {
            device.input->device_ = -1;
        }
    }
    devices_.clear();
    deliveries_.clear();
    changed_.notify_all();
}

// MC mode sends controller 16+knob with the delta as a magnitude, plus 64 when negative: delta -3
// gives 67, +3 gives 3. The device's own mode sends status 0xBA, controller 1+knob+10*layer, value
// 64+delta: knob 2 on layer B turned by -3 gives controller 13, value 61.
Message SimulatedXTouchMinis::turnMessage(int number, int knob, int delta) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Device* d = device(number);
    if (d == nullptr || knob < 0 || knob >= kKnobs || delta == 0 || delta < -63 || delta > 63) {
        return {};
    }
    if (d->state.mcMode) {
        return {0xB0, byte(16 + knob), byte(delta > 0 ? delta : 64 - delta)};
    }
    return {0xBA, byte(1 + knob + 10 * d->state.layer), byte(64 + delta)};
}

// In its own mode the layer shifts the note by 24: button 5 on layer B gives 0x9A, note 29,
// velocity 127 when pressed, and 0x8A with velocity 0 when released. MC mode always uses 0x90 with
// the button's entry in kMcNotes.
Message SimulatedXTouchMinis::buttonMessage(int number, int button, bool pressed) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Device* d = device(number);
    if (d == nullptr || button < 0 || button >= kButtons) {
        return {};
    }
    if (d->state.mcMode) {
        return {0x90, kMcNotes[static_cast<size_t>(button)], byte(pressed ? 0x7F : 0)};
    }
    return {byte(pressed ? 0x9A : 0x8A), byte(button + 24 * d->state.layer), byte(pressed ? 0x7F : 0)};
}

// The fader sends one value in either mode: on status 0xE8 with first data byte 0 in MC mode, and
// as controller 9 (layer A) or 10 (layer B) in its own mode.
Message SimulatedXTouchMinis::faderMessage(int number, int value) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Device* d = device(number);
    if (d == nullptr || value < 0 || value > 127) {
        return {};
    }
    if (d->state.mcMode) {
        return {0xE8, 0, byte(value)};
    }
    return {0xBA, byte(9 + d->state.layer), byte(value)};
}

Message SimulatedXTouchMinis::layerMessage(int number, int layer) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Device* d = device(number);
    if (d == nullptr || !d->state.mcMode || layer < 0 || layer > 1) {
        return {}; // in its own mode the layer button only switches its own layer
    }
    return {0x90, byte(kLayerANote + layer), 0x7F};
}

// The message is built under its own lock before queueControl takes the lock again, because mutex_
// is not recursive.
bool SimulatedXTouchMinis::turn(int number, int knob, int delta) {
    return queueControl(number, turnMessage(number, knob, delta), -1);
}

bool SimulatedXTouchMinis::press(int number, int button) {
    return queueControl(number, buttonMessage(number, button, true), -1);
}

bool SimulatedXTouchMinis::release(int number, int button) {
    return queueControl(number, buttonMessage(number, button, false), -1);
}

bool SimulatedXTouchMinis::slide(int number, int value) {
    return queueControl(number, faderMessage(number, value), -1);
}

// Unlike the other controls, this returns true in the device's own mode too, where there is no
// message and only the stored layer changes. layerMessage is called before locking because it
// locks mutex_ itself.
bool SimulatedXTouchMinis::switchLayer(int number, int layer) {
    if (layer < 0 || layer > 1 || number < 0 || number >= count()) {
        return false;
    }
    const Message message = layerMessage(number, layer);
    std::lock_guard<std::mutex> lock(mutex_);
    if (Device* d = device(number); d != nullptr && !d->state.unplugged) {
        d->state.layer = layer;
        if (!message.empty()) {
            queue(number, message);
        }
        return true;
    }
    return false;
}

bool SimulatedXTouchMinis::sendRaw(int number, const Message& message) {
    return queueControl(number, message, -1);
}

// Leaves its ports open and its queued messages in place. deviceOfPort then skips it, so the port
// number of each later device drops by one.
bool SimulatedXTouchMinis::unplug(int number) {
    std::lock_guard<std::mutex> lock(mutex_);
    Device* d = device(number);
    if (d == nullptr || d->state.unplugged) {
        return false;
    }
    d->state.unplugged = true;
    return true;
}

// An empty message means the control was out of range, and it fails before the lock is taken. A
// nonnegative newLayer also sets the layer.
bool SimulatedXTouchMinis::queueControl(int number, const Message& message, int newLayer) {
    if (message.empty()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Device* d = device(number);
    if (d == nullptr || d->state.unplugged) {
        return false;
    }
    if (newLayer >= 0) {
        d->state.layer = newLayer;
    }
    queue(number, message);
    return true;
}

// Waits for an empty queue with no delivery in progress. A reply queued during a callback is
// queued before delivering_ clears, so it is waited for too.
void SimulatedXTouchMinis::waitUntilDelivered() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return deliveries_.empty() && !delivering_; });
}

void SimulatedXTouchMinis::refusePorts(int number, bool input, bool output) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Device* d = device(number)) {
        d->refuseInput = input;
        d->refuseOutput = output;
    }
}

void SimulatedXTouchMinis::failSends(int number, bool fail) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Device* d = device(number)) {
        d->failSends = fail;
    }
}

SimulatedXTouchState SimulatedXTouchMinis::state(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Device* d = device(number);
    return d != nullptr ? d->state : SimulatedXTouchState();
}

// Returns a copy, so the caller holds no reference into state that the lock guards.
std::vector<Message> SimulatedXTouchMinis::received(int number) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Device* d = device(number);
    return d != nullptr ? std::vector<Message>(d->received.begin(), d->received.end())
                        : std::vector<Message>();
}

void SimulatedXTouchMinis::clearReceived(int number) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Device* d = device(number)) {
        d->received.clear();
    }
}

int SimulatedXTouchMinis::deliveredCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return delivered_;
}

// Both names and the queue limit are ignored; a client is tied to a device only when it opens a
// port.
std::unique_ptr<Input> SimulatedXTouchMinis::createInput(const std::string&, unsigned) {
    return std::make_unique<SimInput>(*this);
}

std::unique_ptr<Output> SimulatedXTouchMinis::createOutput(const std::string&) {
    return std::make_unique<SimOutput>(*this);
}

// The caller holds mutex_. Any number outside 0..size-1, including -1, gives null.
SimulatedXTouchMinis::Device* SimulatedXTouchMinis::device(int number) {
    return number >= 0 && static_cast<size_t>(number) < devices_.size()
               ? &devices_[static_cast<size_t>(number)]
               : nullptr;
}

const SimulatedXTouchMinis::Device* SimulatedXTouchMinis::device(int number) const {
    return number >= 0 && static_cast<size_t>(number) < devices_.size()
               ? &devices_[static_cast<size_t>(number)]
               : nullptr;
}

// The caller holds mutex_. Only plugged-in devices count: with device 1 of devices 0..2 unplugged,
// port 1 is device 2.
int SimulatedXTouchMinis::deviceOfPort(unsigned port) const {
    unsigned seen = 0;
    for (size_t number = 0; number < devices_.size(); ++number) {
        if (!devices_[number].state.unplugged && seen++ == port) {
            return static_cast<int>(number);
        }
    }
    return -1;
}

unsigned SimulatedXTouchMinis::portCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<unsigned>(
        std::count_if(devices_.begin(), devices_.end(), [](const Device& d) { return !d.state.unplugged; }));
}

std::string SimulatedXTouchMinis::portName(unsigned port) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Device* d = device(deviceOfPort(port));
    if (d == nullptr) {
        throw Error("MidiSim::getPortName: no port " + std::to_string(port));
    }
    return d->state.name;
}

// Checks in order that the port is listed, that this client has no port open, and that the device
// is neither refused nor held by another input; only then are both sides linked.
void SimulatedXTouchMinis::openInput(SimInput& input, unsigned port) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int number = deviceOfPort(port);
    Device* d = device(number);
    if (d == nullptr) {
        throw Error("MidiInSim::openPort: no port " + std::to_string(port));
    }
    if (input.device_ >= 0) {
        throw Error("MidiInSim::openPort: a port is already open");
    }
    if (d->refuseInput || d->input != nullptr) {
        throw Error("MidiInSim::openPort: " + d->state.name + " is in use");
    }
    d->input = &input;
    d->state.inputOpen = true;
    input.device_ = number;
}

// callbackMutex_ is taken first, so closing waits for a running callback. The device's link is
// cleared only when it points at this input, so a stale device_ cannot detach another client.
void SimulatedXTouchMinis::closeInput(SimInput& input) {
    std::lock_guard<std::mutex> callbacks(callbackMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    if (Device* d = device(input.device_)) {
        if (d->input == &input) {
            d->input = nullptr;
            d->state.inputOpen = false;
        }
    }
    input.device_ = -1;
}

// Returns the device number rather than the port, so later unplugs, which renumber ports, do not
// change where sends go.
int SimulatedXTouchMinis::openOutput(unsigned port) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int number = deviceOfPort(port);
    Device* d = device(number);
    if (d == nullptr) {
        throw Error("MidiOutSim::openPort: no port " + std::to_string(port));
    }
    if (d->refuseOutput || d->state.outputOpen) {
        throw Error("MidiOutSim::openPort: " + d->state.name + " is in use");
    }
    d->state.outputOpen = true;
    return number;
}

void SimulatedXTouchMinis::closeOutput(int number) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Device* d = device(number)) {
        d->state.outputOpen = false;
    }
}

// Checks run in order: a device that no longer exists, an unplugged one (counted in refusedSends),
// then an injected failure. A send that fails any of them is not recorded.
void SimulatedXTouchMinis::receive(int number, const Message& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    Device* d = device(number);
    if (d == nullptr) {
        throw Error("MidiOutSim::sendMessage: the device is gone");
    }
    if (d->state.unplugged) {
        ++d->state.refusedSends;
        throw Error("MidiOutSim::sendMessage: the device is gone");
    }
    if (d->failSends) {
        throw Error("MidiOutSim::sendMessage: error sending MIDI message to port.");
    }
    d->received.push_back(message);
    if (d->received.size() > kKeptMessages) {
        d->received.pop_front();
    }
    // Apart from this frame format, only 3-byte messages change state: note-on (0x90) to MC notes;
    // 0x9A or 0x8A with a note below 48 to standardLeds; controllers 0x30..0x37 on 0xB0 to the
    // rings. Anything else is only recorded.
    if (message.size() == 3 && message[0] == 0x90) {
        applyNote(*d, message[1], message[2]);
    } else if (message.size() == 3 && message[0] == 0x9A && message[1] < 48) {
        d->state.standardLeds[message[1]] = 1;
    } else if (message.size() == 3 && message[0] == 0x8A && message[1] < 48) {
        d->state.standardLeds[message[1]] = 0;
    } else if (message.size() == 3 && message[0] == 0xB0 && message[1] >= kRingController &&
               message[1] < kRingController + kKnobs) {
        // The ring value is stored as sent: controller 0x32 with value 5 sets rings[2] to 5.
        d->state.rings[static_cast<size_t>(message[1] - kRingController)] = message[2];
    } else if (isOurSysex(message)) {
        applySystemExclusive(number, *d, message);
    }
}

// Velocity 0 on a layer note clears the layer LED only if that layer is the one lit: note 84 on,
// then note 85 off, leaves 0.
void SimulatedXTouchMinis::applyNote(Device& d, uint8_t note, uint8_t velocity) {
    if (note == kLayerANote || note == kLayerANote + 1) {
        const int layer = note - kLayerANote;
        if (velocity != 0) {
            d.state.mcLayerLed = layer;
        } else if (d.state.mcLayerLed == layer) {
            d.state.mcLayerLed = -1;
        }
        return;
    }
    // A note not in kMcNotes changes nothing.
    const auto* position = std::find(kMcNotes.begin(), kMcNotes.end(), note);
    if (position != kMcNotes.end()) {
        d.state.mcLeds[static_cast<size_t>(position - kMcNotes.begin())] = ledOfVelocity(velocity);
    }
}

// Called from receive under mutex_, so the id reply is queued directly and reaches the input
// callback like a control message.
void SimulatedXTouchMinis::applySystemExclusive(int number, Device& d, const Message& message) {
    switch (message[4]) {
    case kIdRequest: {
        Message reply = sysex(kIdRequest, byte(d.state.id));
        queue(number, std::move(reply));
        break;
    }
    // Any mode byte other than 1 leaves MC mode.
    case kModeChange:
        d.state.mcMode = message[5] == 1;
        break;
    case kStoreId:
        d.state.id = message[5];
        break;
    default:
        break;
    }
}

// The caller holds mutex_. The first message starts the delivery thread, which then runs until
// destruction.
void SimulatedXTouchMinis::queue(int number, Message message) {
    deliveries_.push_back(Delivery{number, std::move(message)});
    if (!deliveryThread_.joinable()) {
        deliveryThread_ = std::thread([this] { deliverMessages(); });
    }
    changed_.notify_all();
}

// Pops one message, releases mutex_, then takes callbackMutex_ and mutex_ in the order every other
// path uses. The callback runs with only callbackMutex_ held, so it can send to the devices, which
// takes mutex_, without deadlock.
void SimulatedXTouchMinis::deliverMessages() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !deliveries_.empty(); });
        // Stopping takes precedence over pending deliveries, which are dropped.
        if (stopping_) {
            return;
        }
        const Delivery delivery = std::move(deliveries_.front());
        deliveries_.pop_front();
        delivering_ = true;
        lock.unlock();
        {
            std::lock_guard<std::mutex> callbacks(callbackMutex_);
            InputCallback callback = nullptr;
            void* userData = nullptr;
            {
                std::lock_guard<std::mutex> state(mutex_);
                // The device and its input are looked up at delivery time, so a message whose
                // device has no open input, or no longer exists, finds no callback and is dropped.
                const Device* d = device(delivery.device);
                const SimInput* input = d != nullptr ? d->input : nullptr;
                const bool dropped = input == nullptr || (input->ignoreSysex_ && !delivery.message.empty() &&
                                                          delivery.message[0] == 0xF0);
                if (!dropped) {
                    callback = input->callback_;
                    userData = input->userData_;
                }
            }
            if (callback != nullptr) {
                // The timestamp is always 0.0, and delivered_ counts only the callbacks that ran.
                callback(0.0, &delivery.message, userData);
                std::lock_guard<std::mutex> state(mutex_);
                ++delivered_;
            }
        }
        lock.lock();
        // Clearing delivering_ and notifying lets waitUntilDelivered check again.
        delivering_ = false;
        changed_.notify_all();
    }
}

} // namespace midi

namespace {

// Atomic so that withdrawing and the host's lookup may run on different threads.
std::atomic<bool> simulatedWithdrawn{false};

// Its client factories forward to the single SimulatedXTouchMinis instance.
const midi::Backend kSimulatedBackend = {
    "simulated",
    [](const std::string& clientName, unsigned queueLimit) {
        return midi::SimulatedXTouchMinis::instance().createInput(clientName, queueLimit);
    },
    [](const std::string& clientName) {
        return midi::SimulatedXTouchMinis::instance().createOutput(clientName);
    },
    nullptr,
};

} // namespace

namespace midi {

void withdrawSimulatedXTouchMinis() {
    simulatedWithdrawn = true;
}

} // namespace midi

// Linking the simulated devices into the host process makes them the plugin's MIDI devices.
extern "C" __attribute__((visibility("default"))) const midi::Backend* tovenalHostMidi() {
    // Null once withdrawn.
    return simulatedWithdrawn ? nullptr : &kSimulatedBackend;
}
