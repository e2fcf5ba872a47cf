#include "platform/esd/ESDLogger.h"

#include <cstdio>
#include <mutex>

std::atomic<bool> ESDLogger::disableDebugLogging{false};

ESDLogger* ESDLogger::Get() {
    static ESDLogger logger;
    return &logger;
}

void ESDLogger::LogText(const std::string& text) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "ESD: %s\n", text.c_str());
    std::fflush(stderr);
}
