/*
 * Loads RtMidi at run time. loadRtMidiLibrary opens either the file the environment variable names
 * or the first of the two sonames that loads, and tryLoad fills the function table through
 * lookUpAll. rtMidiLibrary keeps the outcome for the whole process. Any failure leaves usable
 * false and puts the reason in notice.
 */
#include "platform/midi/RtMidiLibrary.h"

#include "platform/RunTimeLibrary.h"

#include <cstdlib>
#include <string>

namespace midi {

namespace {

constexpr const char* kNotInstalledNotice =
    "No MIDI support: the RtMidi library (librtmidi.so.7 or librtmidi.so.6) is not installed; install "
    "the package librtmidi7 (or librtmidi6) to use an X-Touch Mini";

constexpr const char* kLibraryNames[] = {"librtmidi.so.7", "librtmidi.so.6"};
constexpr const char* kLibraryVariable = "TOVENAL_RTMIDI_LIBRARY";

// Stops at the first call not found, so the pointers after it stay null; tryLoad then discards the
// whole record.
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

std::string loaderError() {
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

// The library stays loaded for the process: its threads may outlive any one client. False with
// the loader's reason when the file does not load or lacks one of RtMidi's calls.
bool tryLoad(const std::string& fileName, RtMidiLibrary& rt, std::string& reason) {
    // Clears any earlier loader error so that loaderError reports only what this dlopen or the
    // lookups left.
    dlerror();
    // RTLD_NOW resolves every symbol at load, so a broken library fails here rather than at a
    // later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* library = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        reason = loaderError();
        return false;
    }
    if (!lookUpAll(library, rt)) {
        reason = loaderError();
        dlclose(library);
        // Resets to a default record so that the pointers found before the missing call do not
        // outlive the closed library.
        rt = RtMidiLibrary();
        return false;
    }
    rt.usable = true;
    rt.fileName = fileName;
    return true;
}

} // namespace

RtMidiLibrary loadRtMidiLibrary(const char* chosen) {
    RtMidiLibrary rt;
    std::string reason;
    // A named file is tried alone: if it fails, the result carries a notice and the installed
    // sonames are not tried.
    if (chosen != nullptr && *chosen != '\0') {
        if (!tryLoad(chosen, rt, reason)) {
            rt.notice = std::string("No MIDI support: ") + chosen + ", named by " + kLibraryVariable +
                        ", is not a usable RtMidi library: " + reason;
        }
        return rt;
    }
    for (const char* name : kLibraryNames) {
        if (tryLoad(name, rt, reason)) {
            return rt;
        }
    }
    rt.notice = kNotInstalledNotice;
    return rt;
}

const RtMidiLibrary& rtMidiLibrary() {
    // The variable is read once, because the static is initialised only on the first call;
    // concurrent first calls wait for that initialisation.
    static const RtMidiLibrary rt = loadRtMidiLibrary(std::getenv(kLibraryVariable));
    return rt;
}

} // namespace midi
