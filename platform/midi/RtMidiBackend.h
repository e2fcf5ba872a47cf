#pragma once
#include "platform/midi/Midi.h"

namespace midi {

// Real devices through RtMidi on the ALSA sequencer. Without /dev/snd/seq it is the "none"
// backend: clients without ports. Errors RtMidi reports through its error callback, a failed send
// among them, become midi::Error.
const Backend& rtMidiBackend();

} // namespace midi
