#pragma once
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

// The plugin's only reporting channel: X-Plane's log, plus the capture of "[ERROR]" and
// "[WARNING]" lines while a configuration loads. Safe to call from any thread: only the main
// thread calls X-Plane, so a line logged on another thread is queued and written by the next
// frame; a line of the main thread first writes the ones queued before it, so lines keep their
// order.

void setLogName(const char* name);

// Plugin start: lines reach X-Plane's log again. Plugin stop, once its threads have ended: the
// lines still queued are written, and every later line, from any thread, is dropped.
void openLog();
void closeLog();
// Main thread, every frame: writes the lines other threads logged since the last frame.
void writeQueuedLogLines();

// One log line: "<logName>: <formatted text>\n". Texts from files or users go through logText
// (or "%s"), never as the format.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logMessageV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
void logText(const std::string& text);

// Mode 0 is off; a non-zero mode while no log window is open empties the captured lines.
void setLogCapture(int mode);
int getLogCapture();
std::vector<std::string> getCapturedLogLines();

// The capture of one load's lines, by scope. Inside a capture already running (a load within the
// reload of every configuration) it neither empties nor ends it, so every source's lines reach
// the one window.
class LogCaptureScope {
  public:
    LogCaptureScope();
    ~LogCaptureScope();
    LogCaptureScope(const LogCaptureScope&) = delete;
    LogCaptureScope& operator=(const LogCaptureScope&) = delete;

    // Opens the log window (as showCapturedLog) when lines were captured since the scope began.
    void showNewLines(const char* title) const;

  private:
    bool started;
    size_t linesBefore;
};

// Opens the log window with the captured lines, when there are any and no log window is open.
void showCapturedLog(const char* title);

// Kept by the log window while it exists.
void setLogWindowOpen(bool open);
bool isLogWindowOpen();

// Who opens the log window; called on the main thread with the title. The plugin installs the
// log window at start; until then, or when a test installs none, nothing opens.
using LogWindowOpener = std::function<void(const std::string& title)>;
void setLogWindowOpener(LogWindowOpener opener);
