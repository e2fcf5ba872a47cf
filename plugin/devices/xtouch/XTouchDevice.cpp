/*
 * Drives one X-Touch Mini over MIDI. It opens the n-th matching input and output ports and
 * switches the device to MC mode. LED and ring states are stored by any thread with changed flags,
 * and sendLeds later pushes them out. Received messages are classified into the input queue or the
 * device id. Counted sends log failures, and once the input port is found gone, nothing more is
 * sent. The destructor darkens the device and leaves MC mode before closing.
 */
#include "plugin/devices/xtouch/XTouchDevice.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"

namespace {

constexpr const char* kClientInput = "RtMidi Input Client";
constexpr const char* kClientOutput = "RtMidi Output Client";
constexpr unsigned kQueueLimit = 100;
// Failures 0 to 99 in a row each log a line, the 100th also queues a message box, and later ones
// are silent until a send succeeds.
constexpr int kReportedFailures = 100;
constexpr const char* kWriteError = "Unexpected error writing to MIDI device";
constexpr const char* kTooManyWriteErrors = "Too many unexpected errors writing to MIDI device";
// Rings use controllers 0x30 to 0x37. For example, encoder 10 on layer 1 is shown as ring 2, which
// is controller 0x32.
constexpr uint8_t kRingController = 0x30;

uint8_t byte(int value) {
    return static_cast<uint8_t>(value);
}

// State 1 maps to velocity 127, state 2 to velocity 1, and any other state to 0.
uint8_t velocityOfState(int state) {
    return state == 1 ? 127 : state == 2 ? 1 : 0;
}

// The port that is the n-th among those whose names hold the X-Touch text, or -1.
template <typename Client> int findXTouchPort(Client& client, int n) {
    const unsigned count = client.portCount();
    int seen = 0;
    for (unsigned port = 0; port < count; ++port) {
        // seen is compared before it is incremented. With matching ports at 0 and 3 and n = 1,
        // port 0 only raises seen to 1, and port 3 is returned.
        if (client.portName(port).find(XTouchDevice::kPortNamePart) != std::string::npos && seen++ == n) {
            return static_cast<int>(port);
        }
    }
    return -1;
}

} // namespace

XTouchDevice::XTouchDevice(int deviceIndex) : index(deviceIndex) {}

// The order is: all LEDs and rings off and resent in full, then MC mode left unless the setting
// keeps it, then the output closed. closePorts runs even when one of these sends throws.
XTouchDevice::~XTouchDevice() {
    try {
        // A device unplugged a moment ago is not written to at the stop either.
        if (isAttached() && !checkGone()) {
            allLedsOff();
            sendLeds(true);
            if (mcMode && !GlobalSettings().keepMackieMode) {
                sendOrThrow(xtouchSystemExclusive(kXTouchModeChange, 0));
                mcMode = false;
            }
            output_->closePort();
        }
    } catch (const std::exception&) {
        logMessage("%s", kWriteError);
    }
    closePorts();
}

// The callback is cancelled before the port closes, and the queue is emptied before the input
// object is released.
void XTouchDevice::closePorts() {
    if (input_) {
        try {
            input_->cancelCallback();
            input_->closePort();
        } catch (const std::exception& e) {
            logMessage("[WARNING] Closing the X-Touch Mini input port: %s", e.what());
        }
        inputQueue.clear();
        input_.reset();
    }
    output_.reset();
}

// The identity request goes out before the mode change. A failure at any step is only logged, and
// the LEDs, default configuration and saved-text baseline are still set up. The layer notes are
// dropped unless the device is attached.
void XTouchDevice::openPorts(int portIndex) {
    try {
        openInput(portIndex);
        openOutput(portIndex);
        if (isAttached()) {
            sendOrThrow(xtouchSystemExclusive(kXTouchIdRequest, 0));
            sendOrThrow(xtouchSystemExclusive(kXTouchModeChange, 1));
            mcMode = true;
        }
        sendNote(kXTouchLayerANote, layer == 0 ? 1 : 0);
        sendNote(kXTouchLayerBNote, layer == 1 ? 1 : 0);
    } catch (const std::exception& e) {
        logMessage("Error: Unable to attach X-Touch Mini device %d, is another program using it? Msg: %s",
                   index, e.what());
    }
    allLedsOff();
    configuration = std::make_unique<XTouchConfiguration>();
    // Before the first load the editor may already be open: nothing counts as changed yet.
    lastSavedText = configuration->toText();
}

// When no port matches, input_ still exists but inputReady stays false, so isAttached stays false.
void XTouchDevice::openInput(int portIndex) {
    input_ = midi::createInput(kClientInput, kQueueLimit);
    const int port = findXTouchPort(*input_, portIndex);
    if (port < 0) {
        logMessage("Error, unable to find X-Touch Mini Input Port");
        return;
    }
    input_->setCallback(onXTouchMidiInput, this);
    input_->openPort(static_cast<unsigned>(port), "RtMidi Input");
    input_->ignoreTypes(false, false, false);
    inputReady = true;
}

void XTouchDevice::openOutput(int portIndex) {
    output_ = midi::createOutput(kClientOutput);
    const int port = findXTouchPort(*output_, portIndex);
    if (port < 0) {
        logMessage("Error, unable to find X-Touch Mini Output Port");
        return;
    }
    output_->openPort(static_cast<unsigned>(port), "RtMidi Output");
    outputReady = true;
}

// gone_ is sticky once set. A failed port query leaves it unchanged, so the next call asks again.
bool XTouchDevice::checkGone() {
    if (gone_) {
        return true;
    }
    const std::lock_guard<std::mutex> lock(presenceMutex_);
    if (!input_ || !inputReady) {
        return false;
    }
    try {
        if (input_->portGone()) {
            gone_ = true;
        }
    } catch (const std::exception&) {
        // the next check asks again
    }
    return gone_;
}

// The state is stored before the flag. The sender clears the flag and then reads the state, so no
// change is lost.
void XTouchDevice::setLed(int led, int state) {
    ledStates[static_cast<size_t>(led)].store(state);
    ledChanged[static_cast<size_t>(led)].store(true);
}

void XTouchDevice::setRing(int encoder, double value) {
    ringValues[static_cast<size_t>(encoder)].store(xtouchRingByte(value));
    ringChanged[static_cast<size_t>(encoder)].store(true);
}

void XTouchDevice::sendLeds(bool all) {
    if (!isAttached()) {
        return;
    }
    for (int led = 0; led < kLeds; ++led) {
        if (all || ledChanged[static_cast<size_t>(led)].load()) {
            sendLed(led);
        }
    }
    for (int encoder = 0; encoder < kRings; ++encoder) {
        const auto e = static_cast<size_t>(encoder);
        // exchange runs before the || all test, so a full resend also clears every ring flag.
        if (ringChanged[e].exchange(false) || all) {
            sendRing(encoder, ringValues[e].load());
        }
    }
}

// LEDs are only marked changed here and go out on a later sendLeds. Rings are sent at once with
// their flags cleared.
void XTouchDevice::allLedsOff() {
    if (!isAttached()) {
        return;
    }
    for (int led = 0; led < kLeds; ++led) {
        setLed(led, 0);
    }
    for (int encoder = 0; encoder < kRings; ++encoder) {
        ringValues[static_cast<size_t>(encoder)].store(0);
        ringChanged[static_cast<size_t>(encoder)].store(false);
        sendRing(encoder, 0);
    }
}

void XTouchDevice::sendLed(int led) {
    if (mcMode) {
        sendMcLed(led);
        return;
    }
    if (!isAttached()) {
        return;
    }
    // The flag is cleared before the state is read: a state stored meanwhile goes out next pass.
    ledChanged[static_cast<size_t>(led)].store(false);
    const int state = ledStates[static_cast<size_t>(led)].load();
    if (state == 1) {
        // Outside MC mode, state 1 sends a note-on on 0x9A and every other state sends a note-off
        // on 0x8A.
        sendCounted({0x9A, byte(led), 0x01});
    } else {
        sendCounted({0x8A, byte(led), 0x00});
    }
}

void XTouchDevice::sendMcLed(int led) {
    // Layer 0 shows LEDs 0 to 23 and layer 1 shows 24 to 47. LEDs of the hidden layer and encoder
    // buttons keep their changed flag.
    const bool otherLayer = layer == 0 ? led >= 24 : led < 24;
    if (XTouchConfiguration::isEncoderButton(led) || otherLayer) {
        return;
    }
    ledChanged[static_cast<size_t>(led)].store(false);
    // For example, LED 30 on layer 1 uses kXTouchMcNotes[6].
    sendNote(kXTouchMcNotes[static_cast<size_t>(led % 24)], ledStates[static_cast<size_t>(led)].load());
}

void XTouchDevice::sendRing(int encoder, uint8_t value) {
    const int shown = layer == 0 ? encoder : encoder - 8;
    if (shown < 0 || shown > 7) {
        return;
    }
    sendCounted({0xB0, byte(kRingController + shown), value});
}

void XTouchDevice::sendNote(int note, int state) {
    sendCounted({0x90, byte(note), velocityOfState(state)});
}

void XTouchDevice::sendDeviceId() {
    sendCounted(xtouchSystemExclusive(kXTouchStoreId, byte(deviceId.load())));
}

void XTouchDevice::sendOrThrow(const midi::Message& message) {
    if (!isAttached()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(sendMutex_);
    output_->send(message);
}

// checkGone takes presenceMutex_ while sendMutex_ is held. Locking in the other order elsewhere
// could deadlock.
void XTouchDevice::sendCounted(const midi::Message& message) {
    if (!isAttached()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(sendMutex_);
    try {
        output_->send(message);
        writeErrorCount.store(0);
    } catch (const std::exception&) {
        if (!checkGone()) {
            countFailure();
        }
    }
}

// Example: a count of 99 logs and stores 100, then the next failure shows the box and stores 101.
// After that the count stays at 101 until a success resets it.
void XTouchDevice::countFailure() {
    const int failures = writeErrorCount.load();
    if (failures < kReportedFailures) {
        logMessage("%s", kWriteError);
    } else if (failures == kReportedFailures) {
        logMessage("%s", kTooManyWriteErrors);
        queueMessageBox("X-Touch Error", kTooManyWriteErrors);
    } else {
        return;
    }
    writeErrorCount.store(failures + 1);
}

void XTouchDevice::receiveMidi(const uint8_t* bytes, size_t length) {
    switch (classifyXTouchInput(bytes, length)) {
    case XTouchInputVerdict::kQueue:
        inputQueue.push(packXTouchMessage(bytes, length));
        break;
    case XTouchInputVerdict::kDeviceId:
        deviceId.store(bytes[5]);
        break;
    // warnedAboutInput_ limits the malformed-message warning to once per device.
    case XTouchInputVerdict::kMalformed:
        if (!warnedAboutInput_.exchange(true)) {
            logMessage(
                "[WARNING] X-Touch Mini device %d sent a malformed MIDI message; such messages are ignored",
                index);
        }
        break;
    case XTouchInputVerdict::kDrop:
        break;
    }
}

void onXTouchMidiInput(double, const midi::Message* message, void* device) {
    guardVoidCallback("X-Touch Mini MIDI input", [&] {
        auto* xtouch = static_cast<XTouchDevice*>(device);
        // A null message is passed on as zero bytes, so classifyXTouchInput decides what happens
        // to it.
        if (message == nullptr) {
            xtouch->receiveMidi(nullptr, 0);
            return;
        }
        xtouch->receiveMidi(message->data(), message->size());
    });
}
