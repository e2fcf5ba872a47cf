/*
 * Picks the MIDI backend once, at the first call of any function here, and forwards every call to
 * it.
 */
#include "platform/midi/Midi.h"

#include "platform/midi/RtMidiBackend.h"

// Weak: resolved from the host process when it offers simulated devices, null otherwise.
extern "C" const midi::Backend* tovenalHostMidi() __attribute__((weak));

namespace midi {
namespace {

const Backend& chooseBackend() {
    // The weak symbol's address is null unless the host defines it. A host whose function returns
    // null also falls back to rtMidiBackend().
    if (tovenalHostMidi != nullptr) {
        if (const Backend* simulated = tovenalHostMidi()) {
            return *simulated;
        }
    }
    return rtMidiBackend();
}

const Backend& backend() {
    static const Backend& chosen = chooseBackend();
    return chosen;
}

} // namespace

std::unique_ptr<Input> createInput(const std::string& clientName, unsigned queueLimit) {
    return backend().createInput(clientName, queueLimit);
}

std::unique_ptr<Output> createOutput(const std::string& clientName) {
    return backend().createOutput(clientName);
}

const char* backendName() {
    return backend().name;
}

const char* missingSupportNotice() {
    return backend().missingSupportNotice;
}

} // namespace midi
