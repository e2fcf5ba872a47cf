// The SDK's log, speech, paths and versions.
#include "XPLMUtilities.h"

#include "xpsim/Simulator.h"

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
    if (inString != nullptr) {
        sim().spoken.emplace_back(inString);
    }
}

XPLM_API void XPLMGetSystemPath(char* outSystemPath) { copyOut(outSystemPath, sim().root(), kPathBuffer); }

XPLM_API void XPLMGetPrefsPath(char* outPrefsPath) {
    copyOut(outPrefsPath, sim().root() + "Output/preferences/Set X-Plane.prf", kPathBuffer);
}

XPLM_API const char* XPLMGetDirectorySeparator(void) { return "/"; }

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
