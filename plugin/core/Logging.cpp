/*
 * Formats each message into one line prefixed with the log name, writes it to X-Plane's log and,
 * while capture is on, keeps its error and warning lines. The name, capture mode and captured
 * lines share one mutex. The formatting itself runs outside the lock, in a per-thread buffer.
 */
#include "plugin/core/Logging.h"

#include "XPLMUtilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kLogNameSize = 2000;
constexpr size_t kFormatSize = 2000;
constexpr size_t kLineSize = 1000000;

// Lives for the whole process: device threads may log while the plugin is stopping.
struct LogState {
    // The state is allocated with new and never deleted, so it survives static destruction.
    std::mutex mutex;
    char logName[kLogNameSize] = "";
    int captureMode = 0;
    bool logWindowOpen = false;
    std::vector<std::string> capturedLines;
};

LogState& state() {
    static LogState* instance = new LogState();
    return *instance;
}

bool isReportLine(const char* text) {
    return std::strstr(text, "[ERROR]") != nullptr || std::strstr(text, "[WARNING]") != nullptr;
}

void captureLogLine(const char* text) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.captureMode != 0 && isReportLine(text)) {
        s.capturedLines.emplace_back(text);
    }
}

// Cuts a caller's format so that it fits, never leaving a lone '%' or half a UTF-8 character.
size_t fittingFormatLength(const char* format, size_t room) {
    // With room 4, "abc%%d" is cut to "abc", since one trailing '%' would start a directive; with
    // room 5 it keeps "abc%%", a literal percent. A cut inside a UTF-8 character moves back to
    // that character's first byte.
    size_t length = std::strlen(format);
    if (length <= room) {
        return length;
    }
    length = room;
    while (length > 0 && (static_cast<unsigned char>(format[length]) & 0xC0) == 0x80) {
        --length;
    }
    size_t percents = 0;
    while (percents < length && format[length - 1 - percents] == '%') {
        ++percents;
    }
    return length - (percents % 2);
}

} // namespace

void setLogName(const char* name) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::snprintf(s.logName, sizeof s.logName, "%s", name != nullptr ? name : "");
}

void logMessage(const char* format, ...) {
    char lineFormat[kFormatSize];
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The prefix is the name plus ": "; two more bytes stay free for the newline and the
        // terminator.
        const size_t prefix = std::strlen(s.logName) + 2;
        const size_t room = kFormatSize - prefix - 2;
        const int formatLength = static_cast<int>(fittingFormatLength(format, room));
        std::snprintf(lineFormat, sizeof lineFormat, "%s: %.*s\n", s.logName, formatLength, format);
    }
    // One 1,000,000-byte buffer per thread, kept between calls; longer lines are cut by vsnprintf.
    static thread_local std::vector<char> line(kLineSize);
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(line.data(), line.size(), lineFormat, args);
#pragma GCC diagnostic pop
    va_end(args);
    XPLMDebugString(line.data());
    captureLogLine(line.data());
}

void logText(const std::string& text) { logMessage("%s", text.c_str()); }

void setLogCapture(int mode) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Turning capture on starts with no lines, unless a log window is marked open, which keeps its
    // lines.
    if (mode != 0 && !s.logWindowOpen) {
        s.capturedLines.clear();
    }
    s.captureMode = mode;
}

std::vector<std::string> getCapturedLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.capturedLines;
}
