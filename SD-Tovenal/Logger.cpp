#include "SD-Tovenal/Logger.h"

#include <cstdarg>
#include <ctime>
#include <mutex>
#include <vector>

FILE* Logger::logFP = nullptr;

namespace {
constexpr size_t kMessageSize = 1000000;

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<char>& messageBuffer() {
    static std::vector<char> buffer(kMessageSize);
    return buffer;
}
} // namespace

void Logger::start() {
    std::lock_guard<std::mutex> lock(logMutex());
    if (logFP != nullptr) {
        std::fclose(logFP);
    }
    logFP = std::fopen("log.txt", "w");
}

void Logger::stop() {
    std::lock_guard<std::mutex> lock(logMutex());
    if (logFP != nullptr) {
        std::fclose(logFP);
        logFP = nullptr;
    }
}

void Logger::sLogMsg(const char* format, ...) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (logFP == nullptr) {
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[64] = "";
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(stamp, sizeof stamp, "%d-%m-%Y %H:%M:%S", &local) == 0) {
        return;
    }
    std::vector<char>& message = messageBuffer();
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(message.data(), message.size(), format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    std::fprintf(logFP, "%s %s\n", stamp, message.data());
    std::fflush(logFP);
}
