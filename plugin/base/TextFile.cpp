#include "plugin/base/TextFile.h"

#include "plugin/base/Logging.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// A name of its own length whatever the target's: a target near the file system's 255 bytes
// would otherwise have no room for a suffix. Hidden, so a folder listing passes it by.
std::string temporaryNamePattern(const std::string& target) {
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + ".tovenal-XXXXXX";
}

bool failWith(std::string* cause, const std::string& text) {
    if (cause != nullptr) {
        *cause = text;
    }
    return false;
}

bool failWithErrno(std::string* cause, int error) {
    return failWith(cause, writeFailureCause(error));
}

bool isLink(const std::string& path) {
    struct stat link {};
    return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
}

std::string realPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return std::string();
    }
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// A link is followed, so the save replaces the file it names rather than the link itself.
std::string resolvedTarget(const std::string& path) {
    if (!isLink(path)) {
        return path;
    }
    const std::string real = realPath(path);
    return real.empty() ? path : real;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool isInside(const std::string& target, const std::string& folder) {
    const std::string real = realPath(folder);
    if (real.empty()) {
        return false;
    }
    const std::string prefix = real.back() == '/' ? real : real + "/";
    return target.compare(0, prefix.size(), prefix) == 0;
}

// Unresolvable links are no risk: the rename replaces the link itself.
bool linkStaysInside(const std::string& path, const std::string& allowedFolder) {
    if (!isLink(path)) {
        return true;
    }
    const std::string target = realPath(path);
    return target.empty() || isInside(target, allowedFolder) || isInside(target, folderOf(path));
}

// Why an open for reading failed; "" when nothing is at the path (a missing file is no fault).
std::string openFailureCause(const std::string& path, int error) {
    if (error == ENOENT || error == ENOTDIR) {
        return isLink(path) ? "a link to a missing file" : std::string();
    }
    if (error == ENAMETOOLONG) {
        return std::string(); // no file can have the name
    }
    if (error == ELOOP) {
        return "a link loop";
    }
    return writeFailureCause(error);
}

// Non-blocking, so opening a named pipe without a writer returns at once.
int openWithoutWaiting(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int openForReading(const std::string& path) {
    const int fd = openWithoutWaiting(path);
    if (fd < 0) {
        const std::string cause = openFailureCause(path, errno);
        if (!cause.empty()) {
            logMessage("[ERROR] Unable to read %s (%s)", path.c_str(), cause.c_str());
        }
    }
    return fd;
}

const char* const kNotRegular = "not a regular file";
const char* const kTooLarge = "larger than 256 MB";

// Why an open file would not be read; "" when it would.
std::string openFileRefusal(int fd, std::size_t& size) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return S_ISDIR(info.st_mode) ? "a folder" : kNotRegular;
    }
    size = static_cast<size_t>(info.st_size);
    return size > kLargestTextFile ? kTooLarge : std::string();
}

bool isReadableOpenFile(int fd, const std::string& path, size_t& size) {
    const std::string refusal = openFileRefusal(fd, size);
    if (refusal.empty()) {
        return true;
    }
    if (refusal == kTooLarge) {
        logMessage("[ERROR] Larger than 256 MB, not read: %s", path.c_str());
    } else {
        logMessage("[ERROR] Not a regular file, not read: %s", path.c_str());
    }
    return false;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

  private:
    int fd;
};

// A file that grows while it is read still stops at the limit.
// Reads straight into the text; a file that grows meanwhile gets more room as it goes.
bool readOpenFile(int fd, size_t expectedSize, std::string& text) {
    constexpr size_t kMoreRoom = 65536;
    std::string content;
    content.resize(expectedSize + 1);
    size_t length = 0;
    for (;;) {
        if (length == content.size()) {
            if (content.size() > kLargestTextFile) {
                return false;
            }
            content.resize(content.size() + kMoreRoom);
        }
        const ssize_t n = ::read(fd, &content[length], content.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        length += static_cast<size_t>(n);
    }
    if (length > kLargestTextFile) {
        return false;
    }
    content.resize(length);
    text = std::move(content);
    return true;
}

} // namespace

bool writeTextFileWhole(const std::string& path, const std::string& text, std::string* cause) {
    if (path.empty()) {
        return failWith(cause, "no file name");
    }
    const std::string target = resolvedTarget(path);
    // An existing file keeps its mode, and one the user made read-only is not replaced.
    mode_t mode = 0644;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    const int statError = exists ? 0 : errno;
    // A folder or a device (a link to /dev/full, say) is never replaced by a file.
    if (exists && !S_ISREG(existing.st_mode)) {
        return failWith(cause, "not a plain file");
    }
    // A link that leads nowhere (its target offline, or a loop) or a file that cannot be read is
    // kept: replacing it would lose what it holds or where it led, unseen.
    if (!exists && isLink(path)) {
        return failWith(cause, openFailureCause(path, statError));
    }
    if (exists) {
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            return failWith(cause, "the file is read-only");
        }
        if (::access(target.c_str(), W_OK) != 0) {
            return failWithErrno(cause, errno);
        }
        if (::access(target.c_str(), R_OK) != 0) {
            return failWith(cause, "the file cannot be read");
        }
        mode = existing.st_mode & 07777;
    }
    std::string pattern = temporaryNamePattern(target);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return failWithErrno(cause, errno);
    }
    int error = 0;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, text) || ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(name.data(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        std::remove(name.data());
        return failWithErrno(cause, error);
    }
    return true;
}

bool writeOwnTextFileWhole(const std::string& path, const std::string& text, const std::string& allowedFolder,
                           std::string* cause) {
    if (!linkStaysInside(path, allowedFolder)) {
        logMessage("[ERROR] Not written: %s is a link to a file outside the X-Plane folder", path.c_str());
        return failWith(cause, "a link to a file outside the X-Plane folder");
    }
    return writeTextFileWhole(path, text, cause);
}

std::string writeFailureCause(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "read-only file system";
    case ENOSPC:
    case EDQUOT:
        return "no space left on the disk";
    case EFBIG:
        return "file too large";
    case ENAMETOOLONG:
        return "name too long";
    case ENOENT:
        return "no such folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EISDIR:
        return "a folder is in the way";
    case ELOOP:
        return "too many links";
    case EIO:
        return "input/output error";
    default:
        return std::string("error ") + std::to_string(error) + ": " + std::strerror(error);
    }
}

std::string causeNote(const std::string& cause) {
    return cause.empty() ? std::string() : " (" + cause + ")";
}

bool ownWriteStaysInside(const std::string& path, const std::string& allowedFolder) {
    return linkStaysInside(path, allowedFolder);
}

bool ownFolderStaysInside(const std::string& folder, const std::string& allowedFolder) {
    if (!linkStaysInside(folder, allowedFolder)) {
        logMessage("[ERROR] Not written: %s is a link to a folder outside the X-Plane folder", folder.c_str());
        return false;
    }
    return true;
}

bool readTextFile(const std::string& path, std::string& text) {
    const FileDescriptor file(openForReading(path));
    size_t size = 0;
    if (file.get() < 0 || !isReadableOpenFile(file.get(), path, size)) {
        return false;
    }
    if (!readOpenFile(file.get(), size, text)) {
        logMessage("[ERROR] Unable to read %s", path.c_str());
        return false;
    }
    return true;
}

int openReadableTextFile(const std::string& path) {
    const int fd = openForReading(path);
    size_t size = 0;
    if (fd >= 0 && !isReadableOpenFile(fd, path, size)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isReadableTextFile(const std::string& path) {
    const FileDescriptor file(openForReading(path));
    size_t size = 0;
    return file.get() >= 0 && isReadableOpenFile(file.get(), path, size);
}

std::string unreadableFileCause(const std::string& path) {
    const FileDescriptor file(openWithoutWaiting(path));
    if (file.get() < 0) {
        return openFailureCause(path, errno);
    }
    size_t size = 0;
    return openFileRefusal(file.get(), size);
}
