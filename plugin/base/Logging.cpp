#include "plugin/base/Logging.h"

#include "plugin/base/LogLineQueue.h"
#include "plugin/base/MainThread.h"
#include "plugin/base/NeverDestroyed.h"

#include "XPLMUtilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kLogNameSize = 2000;
constexpr size_t kFormatSize = 2000;
constexpr size_t kLineSize = 1000000;

// Lives for the whole process: code may log during the stop and while the process exits.
struct LogState {
    std::mutex mutex;
    char logName[kLogNameSize] = "";
    int captureMode = 0;
    bool logWindowOpen = false;
    std::vector<std::string> capturedLines;
    LogWindowOpener logWindowOpener;
    LogLineQueue offThreadLines; // its own lock
};

LogState& state() {
    static NeverDestroyed<LogState> instance;
    return instance.get();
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

// The start of a directive left unfinished at `length`, else `length`.
size_t withoutUnfinishedDirective(const char* format, size_t length) {
    size_t i = 0;
    while (i < length) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < length && std::strchr("-+ #0123456789.*hlLqjzt", format[j]) != nullptr) {
            ++j;
        }
        if (j >= length) {
            return i;
        }
        i = j + 1;
    }
    return length;
}

// Cuts a caller's format so that it fits, never leaving half a directive or half a UTF-8
// character at the end.
size_t fittingFormatLength(const char* format, size_t room) {
    size_t length = std::strlen(format);
    if (length <= room) {
        return length;
    }
    length = room;
    while (length > 0 && (static_cast<unsigned char>(format[length]) & 0xC0) == 0x80) {
        --length;
    }
    return withoutUnfinishedDirective(format, length);
}

// A cut output keeps its newline and never ends in half a UTF-8 character.
void endCutLine(char* line, size_t size) {
    size_t end = size - 2;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        --end;
    }
    line[end] = '\n';
    line[end + 1] = '\0';
}

// The logName (its '%' signs doubled, so it is never read as a directive), ": ", as much of the
// caller's format as fits in kFormatSize with the newline and terminator, and "\n".
std::string buildLineFormat(const char* format) {
    std::string lineFormat;
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        for (const char* c = s.logName; *c != '\0'; ++c) {
            lineFormat += *c == '%' ? "%%" : std::string(1, *c);
        }
    }
    lineFormat += ": ";
    const size_t used = lineFormat.size() + 2;
    const size_t room = used < kFormatSize ? kFormatSize - used : 0;
    lineFormat.append(format, fittingFormatLength(format, room));
    lineFormat += '\n';
    return lineFormat;
}

// Lines off the main thread wait for it. Before any start recorded the main thread (code run
// outside the plugin's life) every thread writes at once.
void writeLine(const char* line) {
    LogLineQueue& queue = state().offThreadLines;
    if (!isMainThread() && isMainThreadRecorded()) {
        queue.push(line);
        return;
    }
    writeQueuedLogLines();
    if (queue.isOpen()) {
        XPLMDebugString(line);
    }
}

} // namespace

void openLog() {
    state().offThreadLines.open();
}

void closeLog() {
    LogState& s = state();
    for (const std::string& line : s.offThreadLines.close()) {
        XPLMDebugString(line.c_str());
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<std::string>().swap(s.capturedLines);
    s.captureMode = 0;
    s.logWindowOpener = nullptr;
}

void writeQueuedLogLines() {
    for (const std::string& line : state().offThreadLines.takeAll()) {
        XPLMDebugString(line.c_str());
    }
}

void setLogName(const char* name) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::snprintf(s.logName, sizeof s.logName, "%s", name != nullptr ? name : "");
}

void logMessageV(const char* format, va_list args) {
    const std::string lineFormat = buildLineFormat(format != nullptr ? format : "");
    // Most lines fit the stack buffer; a longer one is formatted again into the heap, up to
    // kLineSize.
    char shortLine[1024];
    va_list again;
    va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int length = std::vsnprintf(shortLine, sizeof shortLine, lineFormat.c_str(), args);
    std::vector<char> longLine;
    if (length >= 0 && static_cast<size_t>(length) >= sizeof shortLine) {
        longLine.resize(std::min(static_cast<size_t>(length) + 1, kLineSize));
        std::vsnprintf(longLine.data(), longLine.size(), lineFormat.c_str(), again);
        if (static_cast<size_t>(length) >= longLine.size()) {
            endCutLine(longLine.data(), longLine.size());
        }
    }
#pragma GCC diagnostic pop
    va_end(again);
    if (length < 0) {
        return;
    }
    const char* line = longLine.empty() ? shortLine : longLine.data();
    writeLine(line);
    captureLogLine(line);
}

void logMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logMessageV(format, args);
    va_end(args);
}

void logText(const std::string& text) {
    logMessage("%s", text.c_str());
}

void setLogCapture(int mode) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (mode != 0 && !s.logWindowOpen) {
        s.capturedLines.clear();
    }
    s.captureMode = mode;
}

int getLogCapture() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.captureMode;
}

LogCaptureScope::LogCaptureScope() : started(getLogCapture() == 0), linesBefore(0) {
    if (started) {
        setLogCapture(1);
    }
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    linesBefore = s.capturedLines.size();
}

LogCaptureScope::~LogCaptureScope() {
    if (started) {
        setLogCapture(0);
    }
}

void LogCaptureScope::showNewLines(const char* title) const {
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.capturedLines.size() <= linesBefore) {
            return;
        }
    }
    showCapturedLog(title);
}

std::vector<std::string> getCapturedLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.capturedLines;
}

void setLogWindowOpen(bool open) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.logWindowOpen = open;
}

bool isLogWindowOpen() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.logWindowOpen;
}

void setLogWindowOpener(LogWindowOpener opener) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.logWindowOpener = std::move(opener);
}

void showCapturedLog(const char* title) {
    LogWindowOpener opener;
    {
        LogState& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.capturedLines.empty() || s.logWindowOpen) {
            return;
        }
        opener = s.logWindowOpener;
    }
    if (opener) {
        opener(title != nullptr ? title : "");
    }
}
