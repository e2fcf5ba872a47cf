#include "SD-Tovenal/Logger.h"

#include "common/Text.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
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

// Standard error as the log writes it, never waiting: a host may hand the companion a pipe it
// never reads. Guarded by the log lock.
struct StandardErrorLog {
    int fd = -1;
    bool ownsFd = false;
    bool socket = false;
    bool lineCut = false;           // the last line stopped midway
    unsigned long long dropped = 0; // lines not taken since the last one that was
};

StandardErrorLog& standardErrorLog() {
    static StandardErrorLog log;
    return log;
}

void closeStandardErrorLog() {
    StandardErrorLog& log = standardErrorLog();
    if (log.ownsFd) {
        ::close(log.fd);
    }
    log = StandardErrorLog{};
}

// A file takes a line without waiting and a socket is written with its own "don't wait" flag;
// anything else (a pipe, a terminal) is opened again as a description of its own that does not
// block, so the flags it shares with the host stay as they are.
void openStandardErrorLog() {
    closeStandardErrorLog();
    StandardErrorLog& log = standardErrorLog();
    struct stat info {};
    if (::fstat(STDERR_FILENO, &info) != 0) {
        return;
    }
    if (S_ISREG(info.st_mode) || S_ISSOCK(info.st_mode)) {
        log.fd = STDERR_FILENO;
        log.socket = S_ISSOCK(info.st_mode);
        return;
    }
    log.fd = ::open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    log.ownsFd = log.fd >= 0;
}

// The part of the text written at once; it stops where the other end would make it wait.
size_t writeWithoutWaiting(const StandardErrorLog& log, const std::string& text) {
    size_t written = 0;
    while (log.fd >= 0 && written < text.size()) {
        const ssize_t n = log.socket ? ::send(log.fd, text.data() + written, text.size() - written,
                                              MSG_DONTWAIT | MSG_NOSIGNAL)
                                     : ::write(log.fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<size_t>(n);
    }
    return written;
}

// False when the line was not taken whole; a line cut midway is ended before the next.
bool writeErrorLine(StandardErrorLog& log, const std::string& line) {
    const std::string text = log.lineCut ? "\n" + line : line;
    const size_t written = writeWithoutWaiting(log, text);
    if (written == text.size()) {
        log.lineCut = false;
        return true;
    }
    log.lineCut = log.lineCut ? written != 1 : written > 0;
    return false;
}

void writeToStandardError(const std::string& stamp, const std::string& line) {
    StandardErrorLog& log = standardErrorLog();
    if (log.dropped > 0) {
        const std::string note = stamp + " [WARNING] SD-Tovenal: " + std::to_string(log.dropped) +
                                 " log lines were dropped: standard error took no more\n";
        if (!writeErrorLine(log, note)) {
            ++log.dropped;
            return;
        }
        log.dropped = 0;
    }
    if (!writeErrorLine(log, line)) {
        ++log.dropped;
    }
}
} // namespace

namespace {
// The length of the UTF-8 sequence of a printable character at the start, 0 for none: a byte that
// is not UTF-8, an ASCII control or a C1 control (U+0080 to U+009F), which terminals obey too.
size_t printableCharacterAt(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7f ? 1 : 0;
    }
    const size_t length = (lead & 0xe0) == 0xc0   ? 2
                          : (lead & 0xf0) == 0xe0 ? 3
                          : (lead & 0xf8) == 0xf0 ? 4
                                                  : 0;
    if (length == 0 || !isValidUtf8(text.substr(at, length))) {
        return 0;
    }
    const bool c1Control = lead == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0;
    return c1Control ? 0 : length;
}

std::string escapedByte(unsigned char byte) {
    switch (byte) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default: {
        static const char digits[] = "0123456789abcdef";
        return std::string("\\x") + digits[byte >> 4] + digits[byte & 0xf];
    }
    }
}
} // namespace

std::string loggedText(const std::string& text) {
    const std::string kept = limitText(text, kMaxLoggedTextBytes);
    std::string line;
    for (size_t at = 0; at < kept.size();) {
        const size_t length = printableCharacterAt(kept, at);
        if (length == 0) {
            line += escapedByte(static_cast<unsigned char>(kept[at]));
            ++at;
            continue;
        }
        line += kept[at] == '\\' ? std::string("\\\\") : kept.substr(at, length);
        at += length;
    }
    if (kept.size() < text.size()) {
        line += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return line;
}

void Logger::closeOwnLog() {
    if (logFP != nullptr && logFP != stderr) {
        std::fclose(logFP);
    }
    logFP = nullptr;
}

void Logger::startOwnLogAgain(const char* stamp) {
    if (::ftruncate(::fileno(logFP), 0) != 0) {
        return;
    }
    std::rewind(logFP);
    std::fprintf(logFP, "%s [WARNING] log.txt passed %ld bytes: it was started again\n", stamp, kMaxLogBytes);
    std::fflush(logFP);
}

void Logger::start() {
    std::lock_guard<std::mutex> lock(logMutex());
    closeOwnLog();
    closeStandardErrorLog();
    std::string error;
    logFP = openOwnLog(error);
    if (logFP == nullptr) {
        logFP = stderr;
        openStandardErrorLog();
        writeErrorLine(standardErrorLog(), "[WARNING] SD-Tovenal: " + error +
                                               "; it is left as it is and the log goes to standard error\n");
    }
}

void Logger::startWithoutFile() {
    std::lock_guard<std::mutex> lock(logMutex());
    closeOwnLog();
    logFP = stderr;
    openStandardErrorLog();
}

void Logger::stop() {
    std::lock_guard<std::mutex> lock(logMutex());
    closeOwnLog();
    closeStandardErrorLog();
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
    if (logFP == stderr) {
        writeToStandardError(stamp, std::string(stamp) + " " + message.data() + "\n");
        return;
    }
    const std::string line = std::string(stamp) + " " + message.data() + "\n";
    if (std::ftell(logFP) + static_cast<long>(line.size()) > kMaxLogBytes) {
        startOwnLogAgain(stamp);
    }
    std::fputs(line.c_str(), logFP);
    std::fflush(logFP);
}
