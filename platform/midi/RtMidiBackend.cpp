/*
 * Provides the RtMidi backend through RtMidi's C interface, reached via rtMidiLibrary. RtInput and
 * RtOutput each own one client, run their calls through checked so that a reported failure becomes
 * a midi::Error, and free the client when destroyed. When the library can't be used or the ALSA
 * sequencer device isn't accessible, rtMidiBackend returns a backend named "none" whose clients
 * list no ports.
 */
#include "platform/midi/RtMidiBackend.h"

#include "platform/midi/RtMidiLibrary.h"

#include <unistd.h>

#include <string>
#include <type_traits>
#include <utility>

namespace midi {
namespace {

// Runs one call of the C interface on a client; throws midi::Error with `failure` when the
// library reports it failed. RtMidi writes its own text of the failure to standard error.
template <typename Call> auto checked(RtMidiPtr client, const char* failure, Call&& call) {
    // ok is reset first, so a false left by an earlier call can't make this one throw.
    client->ok = true;
    // Void calls have no result to return; this branch lets one template serve both kinds of call.
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        if (!client->ok) {
            throw Error(failure);
        }
    } else {
        auto result = call();
        if (!client->ok) {
            throw Error(failure);
        }
        return result;
    }
}

std::string portNameOf(RtMidiPtr client, unsigned port) {
    const RtMidiLibrary& rt = rtMidiLibrary();
    // Two calls: the first, with no buffer, only sets length; the second fills a buffer of that
    // size.
    int length = 0;
    constexpr const char* kFailure = "RtMidi could not name the MIDI port";
    if (checked(client, kFailure, [&] { return rt.portName(client, port, nullptr, &length); }) < 0 ||
        length <= 0) {
        throw Error(kFailure);
    }
    std::string name(static_cast<size_t>(length), '\0');
    if (checked(client, kFailure, [&] { return rt.portName(client, port, name.data(), &length); }) < 0) {
        throw Error(kFailure);
    }
    // Cut at the first NUL, if there is one: a length of 20 with a NUL at index 19 leaves 19
    // characters.
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    return name;
}

class RtInput : public Input {
  public:
    RtInput(const std::string& clientName, unsigned queueLimit)
        : rt_(rtMidiLibrary()), client_(rt_.inCreate(RTMIDI_API_LINUX_ALSA, clientName.c_str(), queueLimit)) {
        // The failed client is freed here, because a constructor that throws gets no destructor
        // call.
        if (!client_->ok) {
            rt_.inFree(client_);
            throw Error("RtMidi could not create a MIDI input client");
        }
    }
    // The port closed first: that ends RtMidi's input thread, which may still reach the callback.
    ~RtInput() override {
        rt_.closePort(client_);
        // The callback is cancelled only when set, following the same flag as cancelCallback.
        if (callbackSet_) {
            rt_.inCancelCallback(client_);
        }
        rt_.inFree(client_);
    }
    unsigned portCount() override {
        return checked(client_, "RtMidi could not count the MIDI ports",
                       [&] { return rt_.portCount(client_); });
    }
    std::string portName(unsigned port) override { return portNameOf(client_, port); }
    void setCallback(InputCallback callback, void* userData) override {
        callback_ = callback;
        userData_ = userData;
        // callback_ and userData_ are stored before RtMidi is given deliver, so the first message
        // finds them set.
        checked(client_, "RtMidi could not set the input callback",
                [&] { rt_.inSetCallback(client_, &RtInput::deliver, this); });
        callbackSet_ = true;
    }
    void cancelCallback() override {
        if (callbackSet_) {
            checked(client_, "RtMidi could not cancel the input callback",
                    [&] { rt_.inCancelCallback(client_); });
            callbackSet_ = false;
        }
    }
    void openPort(unsigned port, const std::string& name) override {
        // The listed name is read before opening and kept only once the open succeeds, so that
        // portGone can look for it later.
        std::string listed = portName(port);
        checked(client_, "RtMidi could not open the MIDI input port",
                [&] { rt_.openPort(client_, port, name.c_str()); });
        openedName_ = std::move(listed);
    }
    void ignoreTypes(bool sysex, bool timing, bool activeSensing) override {
        // This call is not wrapped in checked, so no failure of it becomes an Error.
        rt_.inIgnoreTypes(client_, sysex, timing, activeSensing);
    }
    void closePort() override {
        checked(client_, "RtMidi could not close the MIDI input port", [&] { rt_.closePort(client_); });
        // An empty name keeps portGone false while no port is open.
        openedName_.clear();
    }
    // ALSA names a port with its client and port numbers, which a device plugged in again does not
    // get back: the name is listed while the device stays.
    bool portGone() override {
        if (openedName_.empty()) {
            return false;
        }
        // A port opened under client 24 that comes back as client 28 no longer matches any listed
        // name, so this returns true.
        const unsigned count = portCount();
        for (unsigned port = 0; port < count; ++port) {
            if (portName(port) == openedName_) {
                return false;
            }
        }
        return true;
    }

  private:
    // On RtMidi's input thread; the message buffer is that thread's alone.
    static void deliver(double timeStamp, const unsigned char* bytes, size_t size, void* self) {
        auto* input = static_cast<RtInput*>(self);
        // message_ is reused for each message, so its storage grows only when a longer message
        // arrives.
        input->message_.assign(bytes, bytes + size);
        // The callback gets a pointer into message_, which the next message overwrites.
        input->callback_(timeStamp, &input->message_, input->userData_);
    }

    const RtMidiLibrary& rt_;
    RtMidiInPtr client_;
    bool callbackSet_ = false;
    InputCallback callback_ = nullptr;
    void* userData_ = nullptr;
    Message message_;
    std::string openedName_;
};

class RtOutput : public Output {
  public:
    explicit RtOutput(const std::string& clientName)
        : rt_(rtMidiLibrary()), client_(rt_.outCreate(RTMIDI_API_LINUX_ALSA, clientName.c_str())) {
        if (!client_->ok) {
            rt_.outFree(client_);
            throw Error("RtMidi could not create a MIDI output client");
        }
    }
    ~RtOutput() override { rt_.outFree(client_); }
    unsigned portCount() override {
        return checked(client_, "RtMidi could not count the MIDI ports",
                       [&] { return rt_.portCount(client_); });
    }
    std::string portName(unsigned port) override { return portNameOf(client_, port); }
    void openPort(unsigned port, const std::string& name) override {
        checked(client_, "RtMidi could not open the MIDI output port",
                [&] { rt_.openPort(client_, port, name.c_str()); });
    }
    void closePort() override {
        checked(client_, "RtMidi could not close the MIDI output port", [&] { rt_.closePort(client_); });
    }
    void send(const Message& message) override {
        constexpr const char* kFailure = "RtMidi could not send the MIDI message";
        // A negative result from outSendMessage counts as a failure too, even when ok stays true.
        if (checked(client_, kFailure, [&] {
                return rt_.outSendMessage(client_, message.data(), static_cast<int>(message.size()));
            }) < 0) {
            throw Error(kFailure);
        }
    }

  private:
    const RtMidiLibrary& rt_;
    RtMidiOutPtr client_;
};

// Without the sequencer or the library: clients that list no ports, so nothing can be opened.
class NoInput : public Input {
  public:
    unsigned portCount() override { return 0; }
    // With no ports, every port number is out of range, so naming or opening one throws.
    std::string portName(unsigned) override { throw Error("no MIDI ports on this system"); }
    void setCallback(InputCallback, void*) override {}
    void cancelCallback() override {}
    void openPort(unsigned, const std::string&) override { throw Error("no MIDI ports on this system"); }
    void ignoreTypes(bool, bool, bool) override {}
    void closePort() override {}
    // Never gone, since nothing can be opened.
    bool portGone() override { return false; }
};

class NoOutput : public Output {
  public:
    unsigned portCount() override { return 0; }
    std::string portName(unsigned) override { throw Error("no MIDI ports on this system"); }
    void openPort(unsigned, const std::string&) override { throw Error("no MIDI ports on this system"); }
    void closePort() override {}
    // Sending throws because no port can be open.
    void send(const Message&) override { throw Error("no MIDI port is open"); }
};

bool hasSequencer() {
    // The ALSA sequencer device must be both readable and writable by this process.
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

std::unique_ptr<Input> createNoInput(const std::string&, unsigned) {
    return std::make_unique<NoInput>();
}

std::unique_ptr<Output> createNoOutput(const std::string&) {
    return std::make_unique<NoOutput>();
}

// The notice is null because RtMidi is present, so there is nothing to tell the user.
const Backend kRtMidiBackend = {
    "rtmidi",
    [](const std::string& clientName, unsigned queueLimit) -> std::unique_ptr<Input> {
        return std::make_unique<RtInput>(clientName, queueLimit);
    },
    [](const std::string& clientName) -> std::unique_ptr<Output> {
        return std::make_unique<RtOutput>(clientName);
    },
    nullptr,
};

// Used when the library loads but the sequencer device is not accessible; its null notice means no
// line is logged.
const Backend kNoBackend = {"none", createNoInput, createNoOutput, nullptr};

} // namespace

const Backend& rtMidiBackend() {
    // An unusable library gives a "none" backend carrying the library's notice; the static is
    // built once, at the first call that finds the library unusable.
    if (!rtMidiLibrary().usable) {
        static const Backend noLibrary = {"none", createNoInput, createNoOutput,
                                          rtMidiLibrary().notice.c_str()};
        return noLibrary;
    }
    // The sequencer is checked again on each call of this function.
    return hasSequencer() ? kRtMidiBackend : kNoBackend;
}

} // namespace midi
