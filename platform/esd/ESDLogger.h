#pragma once
#include <fmt/format.h>

#include <atomic>
#include <string>
#include <utility>

// The kit's own reports, one line each on standard error. Debug lines are written only while
// disableDebugLogging is false.
class ESDLogger {
  public:
    static ESDLogger* Get();
    static std::atomic<bool> disableDebugLogging;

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
