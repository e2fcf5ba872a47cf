/*
 * Reads a whole file after checking, by path and again on the opened descriptor, that it is a
 * regular file within kMaxRegularFileBytes, and reports each refusal as text starting with the
 * path.
 */
#include "common/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kNotRegular = "is not a regular file (a pipe, a device or a folder), so it is not read";
const char* const kTooLarge = "is larger than any file read here (64 MB), so it is not read";

// This uses errno as the call before it left it, so it must be built straight after the failing
// call.
std::string withReason(const std::string& path, const char* what) {
    return path + ": " + what + ": " + std::strerror(errno);
}

bool readAll(int fd, std::string& bytes) {
    char buffer[65536];
    // A file that grows past its stat size stops the loop once more than the limit is held; the
    // caller reports that false return as too large.
    while (bytes.size() <= kMaxRegularFileBytes) {
        const ssize_t now = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now < 0) {
            return false;
        }
        if (now == 0) {
            return true;
        }
        bytes.append(buffer, static_cast<size_t>(now));
    }
    return false;
}
} // namespace

bool readRegularFile(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = withReason(path, "cannot be read");
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": " + kNotRegular;
        return false;
    }
    // Swapped for a pipe after the look, it still opens at once and is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = withReason(path, "cannot be opened");
        return false;
    }
    bool read = false;
    // This second check looks at what was actually opened, not at what the path named during the
    // stat.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + ": " + kNotRegular;
    } else if (static_cast<std::size_t>(info.st_size) > kMaxRegularFileBytes) {
        error = path + ": " + kTooLarge;
    } else if (!(read = readAll(fd, bytes))) {
        error = bytes.size() > kMaxRegularFileBytes ? path + ": " + kTooLarge : withReason(path, "cannot be read");
        bytes.clear();
    }
    ::close(fd);
    return read;
}
