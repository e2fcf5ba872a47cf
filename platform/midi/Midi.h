#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The MIDI calls of the X-Touch Mini: input and output clients, their ports by number and name,
// opening one port, input messages through a callback on the backend's own thread, sending one
// message. Every failure is a midi::Error carrying the library's text. The backend is chosen at
// the first call: the simulated devices of a host that offers them (xpsim, tests), else RtMidi on
// the ALSA sequencer (no devices without /dev/snd/seq or without the RtMidi library).

namespace midi {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using Message = std::vector<uint8_t>;

// Runs on the backend's thread, never after the port was closed or the callback cancelled.
using InputCallback = void (*)(double timeStamp, const Message* message, void* userData);

class Input {
  public:
    virtual ~Input() = default;
    virtual unsigned portCount() = 0;
    virtual std::string portName(unsigned port) = 0;
    virtual void setCallback(InputCallback callback, void* userData) = 0;
    virtual void cancelCallback() = 0;
    virtual void openPort(unsigned port, const std::string& name) = 0;
    // True drops that kind of message.
    virtual void ignoreTypes(bool sysex, bool timing, bool activeSensing) = 0;
    virtual void closePort() = 0;
    // True once the device of the open port is no longer there (it was unplugged): its port is
    // no longer listed. False while no port is open.
    virtual bool portGone() = 0;
};

class Output {
  public:
    virtual ~Output() = default;
    virtual unsigned portCount() = 0;
    virtual std::string portName(unsigned port) = 0;
    virtual void openPort(unsigned port, const std::string& name) = 0;
    virtual void closePort() = 0;
    virtual void send(const Message& message) = 0;
};

std::unique_ptr<Input> createInput(const std::string& clientName, unsigned queueLimit);
std::unique_ptr<Output> createOutput(const std::string& clientName);

// "simulated", "rtmidi" or "none".
const char* backendName();
// The line to log once when MIDI is missing for a reason the user can mend (the library is not
// installed: which package to install; the file TOVENAL_RTMIDI_LIBRARY names does not load: the
// file and why); null otherwise.
const char* missingSupportNotice();

struct Backend {
    const char* name;
    std::unique_ptr<Input> (*createInput)(const std::string& clientName, unsigned queueLimit);
    std::unique_ptr<Output> (*createOutput)(const std::string& clientName);
    const char* missingSupportNotice;
};

} // namespace midi

// A host with simulated X-Touch Minis defines and exports
//     extern "C" const midi::Backend* tovenalHostMidi();
// when it is there, its backend is used.
