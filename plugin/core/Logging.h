#pragma once
#include <string>
#include <vector>

// The plugin's only reporting channel: X-Plane's log, plus the capture of "[ERROR]" and
// "[WARNING]" lines while a configuration loads. Safe to call from any thread.

void setLogName(const char* name);

// One log line: "<logName>: <formatted text>\n". Texts from files or users go through logText
// (or "%s"), never as the format.
void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logText(const std::string& text);

// Mode 0 is off; a non-zero mode while no log window is open empties the captured lines.
void setLogCapture(int mode);
std::vector<std::string> getCapturedLogLines();
