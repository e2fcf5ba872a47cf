#pragma once
#include <rtmidi/rtmidi_c.h>

#include <string>

// RtMidi's C interface, looked up in the library at run time, so the plugin loads without it:
// librtmidi.so.7 (RtMidi 6), else librtmidi.so.6 (RtMidi 5); TOVENAL_RTMIDI_LIBRARY names another
// file to load instead. Both versions have the same calls and wrapper record; a failed call clears
// the wrapper's `ok` and leaves it so (the library never sets it again), and its `msg` points into
// a freed exception, so only `ok` may be read.

namespace midi {

struct RtMidiLibrary {
    decltype(&rtmidi_in_create) inCreate = nullptr;
    decltype(&rtmidi_in_free) inFree = nullptr;
    decltype(&rtmidi_in_set_callback) inSetCallback = nullptr;
    decltype(&rtmidi_in_cancel_callback) inCancelCallback = nullptr;
    decltype(&rtmidi_in_ignore_types) inIgnoreTypes = nullptr;
    decltype(&rtmidi_out_create) outCreate = nullptr;
    decltype(&rtmidi_out_free) outFree = nullptr;
    decltype(&rtmidi_out_send_message) outSendMessage = nullptr;
    decltype(&rtmidi_get_port_count) portCount = nullptr;
    decltype(&rtmidi_get_port_name) portName = nullptr;
    decltype(&rtmidi_open_port) openPort = nullptr;
    decltype(&rtmidi_close_port) closePort = nullptr;
    bool usable = false;
    std::string fileName; // the file loaded, empty when none was usable
    // When not usable, the line to log: what to install, or why the chosen file did not load.
    std::string notice;
};

// Loaded at the first call.
const RtMidiLibrary& rtMidiLibrary();

// The library found as rtMidiLibrary() finds it, with `chosen` as TOVENAL_RTMIDI_LIBRARY's value
// (null or empty: the installed library).
RtMidiLibrary loadRtMidiLibrary(const char* chosen);

} // namespace midi
