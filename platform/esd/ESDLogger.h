#pragma once
#include <fmt/format.h>

#include <atomic>
#include <string>
#include <utility>

// The kit's own reports, one line each, "ESD: " and the text: on standard error, or handed to the
// program's own log writer once one is set. Debug lines are written only while
// disableDebugLogging is false.
class ESDLogger {
  public:
    using Writer = void (*)(const std::string& line);

    static ESDLogger* Get();
    static std::atomic<bool> disableDebugLogging;
    // Every line from now on goes to the writer (safe from any thread); none puts them back on
    // standard error.
    static void SetWriter(Writer writer);

    template <typename... Args> void LogMessage(fmt::format_string<Args...> format, Args&&... args) {
        LogText(fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args> void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
        if (!disableDebugLogging) {
            LogText(fmt::format(format, std::forward<Args>(args)...));
        }
    }
    void LogText(const std::string& text);
};
