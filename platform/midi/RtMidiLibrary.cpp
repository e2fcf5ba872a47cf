#include "platform/midi/RtMidiLibrary.h"

#include "platform/RunTimeLibrary.h"

#include <cstdlib>
#include <string>

namespace midi {

const char* const kNoRtMidiNotice =
    "No MIDI support: the RtMidi library (librtmidi.so.7 or librtmidi.so.6) is not installed; install "
    "the package librtmidi7 (or librtmidi6) to use an X-Touch Mini";

namespace {

constexpr const char* kLibraryNames[] = {"librtmidi.so.7", "librtmidi.so.6"};
constexpr const char* kLibraryVariable = "TOVENAL_RTMIDI_LIBRARY";

bool lookUpAll(void* library, RtMidiLibrary& rt) {
    return lookUpFunction(library, "rtmidi_in_create", rt.inCreate) &&
           lookUpFunction(library, "rtmidi_in_free", rt.inFree) &&
           lookUpFunction(library, "rtmidi_in_set_callback", rt.inSetCallback) &&
           lookUpFunction(library, "rtmidi_in_cancel_callback", rt.inCancelCallback) &&
           lookUpFunction(library, "rtmidi_in_ignore_types", rt.inIgnoreTypes) &&
           lookUpFunction(library, "rtmidi_out_create", rt.outCreate) &&
           lookUpFunction(library, "rtmidi_out_free", rt.outFree) &&
           lookUpFunction(library, "rtmidi_out_send_message", rt.outSendMessage) &&
           lookUpFunction(library, "rtmidi_get_port_count", rt.portCount) &&
           lookUpFunction(library, "rtmidi_get_port_name", rt.portName) &&
           lookUpFunction(library, "rtmidi_open_port", rt.openPort) &&
           lookUpFunction(library, "rtmidi_close_port", rt.closePort);
}

// The library stays loaded for the process: its threads may outlive any one client.
bool tryLoad(const char* fileName, RtMidiLibrary& rt) {
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    if (!lookUpAll(library, rt)) {
        dlclose(library);
        rt = RtMidiLibrary();
        return false;
    }
    rt.usable = true;
    rt.fileName = fileName;
    return true;
}

RtMidiLibrary loadLibrary() {
    RtMidiLibrary rt;
    if (const char* chosen = std::getenv(kLibraryVariable); chosen != nullptr && *chosen != '\0') {
        static const std::string fileName = chosen;
        tryLoad(fileName.c_str(), rt);
        return rt;
    }
    for (const char* name : kLibraryNames) {
        if (tryLoad(name, rt)) {
            break;
        }
    }
    return rt;
}

} // namespace

const RtMidiLibrary& rtMidiLibrary() {
    static const RtMidiLibrary rt = loadLibrary();
    return rt;
}

} // namespace midi
