// The SDK's log, speech, paths and versions.
#include "XPLMUtilities.h"

#include "xpsim/CurrentPlugin.h"
#include "xpsim/Simulator.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using xpsim::sim;

namespace {
constexpr size_t kPathBuffer = 512;

void copyOut(char* out, const std::string& text, size_t capacity) {
    if (out != nullptr) {
        std::snprintf(out, capacity, "%s", text.c_str());
    }
}
} // namespace

XPLM_API void XPLMDebugString(const char* inString) {
    if (inString != nullptr) {
        sim().log.write(inString);
    }
}

XPLM_API void XPLMSpeakString(const char* inString) {
    if (inString == nullptr) {
        return;
    }
    sim().spoken.emplace_back(inString);
    if (sim().speechListener) {
        sim().speechListener(inString);
    }
}

XPLM_API void XPLMGetSystemPath(char* outSystemPath) {
    copyOut(outSystemPath, sim().root(), kPathBuffer);
}

XPLM_API void XPLMGetPrefsPath(char* outPrefsPath) {
    copyOut(outPrefsPath, sim().root() + "Output/preferences/Set X-Plane.prf", kPathBuffer);
}

XPLM_API const char* XPLMGetDirectorySeparator(void) {
    return "/";
}

XPLM_API char* XPLMExtractFileAndPath(char* inFullPath) {
    if (inFullPath == nullptr) {
        return nullptr;
    }
    char* separator = std::strrchr(inFullPath, '/');
    if (separator == nullptr) {
        return inFullPath;
    }
    *separator = '\0';
    return separator + 1;
}

XPLM_API void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion, XPLMHostApplicationID* outHostID) {
    if (outXPlaneVersion != nullptr) {
        *outXPlaneVersion = 12100;
    }
    if (outXPLMVersion != nullptr) {
        *outXPLMVersion = kXPLM_Version;
    }
    if (outHostID != nullptr) {
        *outHostID = xplm_Host_XPlane;
    }
}

XPLM_API XPLMLanguageCode XPLMGetLanguage(void) {
    return xplm_Language_English;
}

XPLM_API const char* XPLMGetVirtualKeyDescription(char inVirtualKey) {
    static char description[8];
    const auto code = static_cast<unsigned char>(inVirtualKey);
    if (std::isalnum(code)) {
        description[0] = static_cast<char>(code);
        description[1] = '\0';
    } else {
        std::snprintf(description, sizeof description, "0x%02X", code);
    }
    return description;
}

// Commands. Invocations by plugins go into the journal before any handler runs, so nested
// invocations follow the one that caused them.
XPLM_API XPLMCommandRef XPLMFindCommand(const char* inName) {
    return inName == nullptr ? nullptr : sim().commands.find(inName);
}

XPLM_API XPLMCommandRef XPLMCreateCommand(const char* inName, const char* inDescription) {
    if (inName == nullptr) {
        return nullptr;
    }
    return sim().commands.create(inName, inDescription != nullptr ? inDescription : "",
                                 xpsim::CurrentPlugin::id());
}

XPLM_API void XPLMCommandBegin(XPLMCommandRef inCommand) {
    if (auto* command = sim().commands.fromHandle(inCommand)) {
        sim().commands.record(*command, "begin", xpsim::CurrentPlugin::id());
        sim().commands.begin(*command);
    }
}

XPLM_API void XPLMCommandEnd(XPLMCommandRef inCommand) {
    if (auto* command = sim().commands.fromHandle(inCommand)) {
        sim().commands.record(*command, "end", xpsim::CurrentPlugin::id());
        sim().commands.end(*command);
    }
}

XPLM_API void XPLMCommandOnce(XPLMCommandRef inCommand) {
    if (auto* command = sim().commands.fromHandle(inCommand)) {
        sim().commands.record(*command, "once", xpsim::CurrentPlugin::id());
        sim().commands.once(*command);
    }
}

XPLM_API void XPLMRegisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler,
                                         int inBefore, void* inRefcon) {
    if (auto* command = sim().commands.fromHandle(inComand)) {
        const XPLMPluginID plugin = xpsim::CurrentPlugin::id();
        if (sim().commands.hasHandler(*command, inHandler, inBefore != 0, plugin)) {
            sim().reportDuplicate(plugin, "a handler of the command " + command->name);
        }
        sim().commands.addHandler(*command, inHandler, inBefore != 0, inRefcon, plugin);
    }
}

XPLM_API void XPLMUnregisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler,
                                           int inBefore, void* inRefcon) {
    if (auto* command = sim().commands.fromHandle(inComand)) {
        sim().commands.removeHandler(*command, inHandler, inBefore != 0, inRefcon);
    }
}
