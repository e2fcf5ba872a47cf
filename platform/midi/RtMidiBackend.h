#pragma once
#include "platform/midi/Midi.h"

namespace midi {

// Real devices through RtMidi's C interface on the ALSA sequencer, the library loaded at the first
// call. Without /dev/snd/seq or without the library it is the "none" backend: clients without
// ports (without the library, with a notice of what to install). A call RtMidi reports failed, a
// failed send among them, becomes midi::Error.
const Backend& rtMidiBackend();

} // namespace midi
