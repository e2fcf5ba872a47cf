#include "platform/midi/RtMidiBackend.h"

#include <rtmidi/RtMidi.h>

#include <unistd.h>

namespace midi {
namespace {

// RtMidi calls this instead of throwing once it is set; warnings are not failures.
struct ErrorCapture {
    std::string text;

    static void record(RtMidiError::Type type, const std::string& errorText, void* userData) {
        if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
            static_cast<ErrorCapture*>(userData)->text = errorText;
        }
    }

    // Throws what the last call left.
    void check() {
        if (!text.empty()) {
            std::string failure;
            failure.swap(text);
            throw Error(failure);
        }
    }
};

template <typename Call> auto rtMidiCall(ErrorCapture& capture, Call&& call) {
    try {
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            capture.check();
        } else {
            auto result = call();
            capture.check();
            return result;
        }
    } catch (const RtMidiError& e) {
        throw Error(e.getMessage());
    }
}

class RtInput : public Input {
  public:
    RtInput(const std::string& clientName, unsigned queueLimit) {
        try {
            midi_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, clientName, queueLimit);
        } catch (const RtMidiError& e) {
            throw Error(e.getMessage());
        }
        midi_->setErrorCallback(&ErrorCapture::record, &capture_);
    }
    unsigned portCount() override {
        return rtMidiCall(capture_, [&] { return midi_->getPortCount(); });
    }
    std::string portName(unsigned port) override {
        return rtMidiCall(capture_, [&] { return midi_->getPortName(port); });
    }
    void setCallback(InputCallback callback, void* userData) override {
        callback_ = callback;
        userData_ = userData;
        rtMidiCall(capture_, [&] { midi_->setCallback(&RtInput::deliver, this); });
    }
    void cancelCallback() override {
        rtMidiCall(capture_, [&] { midi_->cancelCallback(); });
    }
    void openPort(unsigned port, const std::string& name) override {
        rtMidiCall(capture_, [&] { midi_->openPort(port, name); });
    }
    void ignoreTypes(bool sysex, bool timing, bool activeSensing) override {
        midi_->ignoreTypes(sysex, timing, activeSensing);
    }
    void closePort() override {
        rtMidiCall(capture_, [&] { midi_->closePort(); });
    }

  private:
    static void deliver(double timeStamp, std::vector<unsigned char>* message, void* self) {
        const auto* input = static_cast<RtInput*>(self);
        input->callback_(timeStamp, message, input->userData_);
    }

    ErrorCapture capture_;
    std::unique_ptr<RtMidiIn> midi_;
    InputCallback callback_ = nullptr;
    void* userData_ = nullptr;
};

class RtOutput : public Output {
  public:
    explicit RtOutput(const std::string& clientName) {
        try {
            midi_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, clientName);
        } catch (const RtMidiError& e) {
            throw Error(e.getMessage());
        }
        midi_->setErrorCallback(&ErrorCapture::record, &capture_);
    }
    unsigned portCount() override {
        return rtMidiCall(capture_, [&] { return midi_->getPortCount(); });
    }
    std::string portName(unsigned port) override {
        return rtMidiCall(capture_, [&] { return midi_->getPortName(port); });
    }
    void openPort(unsigned port, const std::string& name) override {
        rtMidiCall(capture_, [&] { midi_->openPort(port, name); });
    }
    void closePort() override {
        rtMidiCall(capture_, [&] { midi_->closePort(); });
    }
    void send(const Message& message) override {
        rtMidiCall(capture_, [&] { midi_->sendMessage(message.data(), message.size()); });
    }

  private:
    ErrorCapture capture_;
    std::unique_ptr<RtMidiOut> midi_;
};

// Without the sequencer: clients that list no ports, so nothing can be opened.
class NoInput : public Input {
  public:
    unsigned portCount() override { return 0; }
    std::string portName(unsigned) override { throw Error("no MIDI ports on this system"); }
    void setCallback(InputCallback, void*) override {}
    void cancelCallback() override {}
    void openPort(unsigned, const std::string&) override { throw Error("no MIDI ports on this system"); }
    void ignoreTypes(bool, bool, bool) override {}
    void closePort() override {}
};

class NoOutput : public Output {
  public:
    unsigned portCount() override { return 0; }
    std::string portName(unsigned) override { throw Error("no MIDI ports on this system"); }
    void openPort(unsigned, const std::string&) override { throw Error("no MIDI ports on this system"); }
    void closePort() override {}
    void send(const Message&) override { throw Error("no MIDI port is open"); }
};

bool hasSequencer() {
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

const Backend kRtMidiBackend = {
    "rtmidi",
    [](const std::string& clientName, unsigned queueLimit) -> std::unique_ptr<Input> {
        return std::make_unique<RtInput>(clientName, queueLimit);
    },
    [](const std::string& clientName) -> std::unique_ptr<Output> {
        return std::make_unique<RtOutput>(clientName);
    },
};

const Backend kNoBackend = {
    "none",
    [](const std::string&, unsigned) -> std::unique_ptr<Input> { return std::make_unique<NoInput>(); },
    [](const std::string&) -> std::unique_ptr<Output> { return std::make_unique<NoOutput>(); },
};

} // namespace

const Backend& rtMidiBackend() {
    return hasSequencer() ? kRtMidiBackend : kNoBackend;
}

} // namespace midi
