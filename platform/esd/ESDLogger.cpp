/*
 * Each report line goes to the writer set with SetWriter, loaded atomically for that line. Without
 * a writer it goes to standard error under a mutex, flushed, so each line appears whole and at
 * once.
 */
#include "platform/esd/ESDLogger.h"

#include <cstdio>
#include <mutex>

std::atomic<bool> ESDLogger::disableDebugLogging{false};

namespace {
std::atomic<ESDLogger::Writer> writer{nullptr};
} // namespace

void ESDLogger::SetWriter(Writer newWriter) {
    writer = newWriter;
}

ESDLogger* ESDLogger::Get() {
    static ESDLogger logger;
    return &logger;
}

void ESDLogger::LogText(const std::string& text) {
    if (const Writer write = writer.load()) {
        write("ESD: " + text);
        return;
    }
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "ESD: %s\n", text.c_str());
    std::fflush(stderr);
}
