#include "SD-Tovenal/Logger.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

FILE* Logger::logFP = nullptr;

namespace {
constexpr size_t kMessageSize = 1000000;
const char* const kNotOwnLog =
    "log.txt is not a regular file of SD-Tovenal's folder (a link, a pipe or the like)";

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<char>& messageBuffer() {
    static std::vector<char> buffer(kMessageSize);
    return buffer;
}

// A file that is only "log.txt" in the folder: not a link (symbolic or hard), pipe or device.
bool isOwnRegularFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_nlink <= 1;
}

// "log.txt" emptied for this run, or null with the reason. Nothing else is opened: a pipe would
// block the open, a device could act on it; the checks on the open file close the gap between
// the look and the open.
FILE* openOwnLog(std::string& error) {
    const char* const name = "log.txt";
    struct stat info {};
    if (::lstat(name, &info) == 0 && !isOwnRegularFile(info)) {
        error = kNotOwnLog;
        return nullptr;
    }
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot open log.txt: ") + std::strerror(errno);
        return nullptr;
    }
    FILE* file = nullptr;
    if (::fstat(fd, &info) != 0 || !isOwnRegularFile(info)) {
        error = kNotOwnLog;
    } else if (::ftruncate(fd, 0) != 0 || (file = ::fdopen(fd, "w")) == nullptr) {
        error = std::string("cannot write log.txt: ") + std::strerror(errno);
    }
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}
} // namespace

void Logger::start() {
    std::lock_guard<std::mutex> lock(logMutex());
    if (logFP != nullptr && logFP != stderr) {
        std::fclose(logFP);
    }
    std::string error;
    logFP = openOwnLog(error);
    if (logFP == nullptr) {
        logFP = stderr;
        std::fprintf(stderr,
                     "[WARNING] SD-Tovenal: %s; it is left as it is and the log goes to standard error\n",
                     error.c_str());
    }
}

void Logger::stop() {
    std::lock_guard<std::mutex> lock(logMutex());
    if (logFP != nullptr && logFP != stderr) {
        std::fclose(logFP);
    }
    logFP = nullptr;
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
