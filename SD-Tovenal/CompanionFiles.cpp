/*
 * Makes, cleans and writes files in the companion's own folders, images and layouts, relative to
 * the program's folder, which enterProgramFolder makes the working directory. Each operation opens
 * the folder with O_NOFOLLOW and then works relative to that descriptor with the *at calls, not
 * following links. Files are written to a temporary name and then renamed into place, and cleaning
 * removes only regular files whose names match the companion's own patterns. Every failure returns
 * false with a readable reason in error.
 */
#include "SD-Tovenal/CompanionFiles.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char* const kImages = "images";
const char* const kLayouts = "layouts";
const char* const kTemporary = ".tmp";

// Closes the descriptor whatever way the scope is left.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so a failed close can be seen.
    bool close() {
        // fd_ is set to -1 first, so the destructor does not close it a second time.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string reason(const std::string& what) {
    // errno must still be that of the failing call, so this is built right after it.
    return what + ": " + std::strerror(errno);
}

bool hasSuffix(const std::string& name, const std::string& suffix) {
    // The name must be longer than the suffix, so ".png" or ".tmp" alone never matches.
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string withoutTemporarySuffix(const std::string& name) {
    // For example "12.png.tmp" gives "12.png", while ".tmp" alone is kept as it is.
    return hasSuffix(name, kTemporary) ? name.substr(0, name.size() - std::strlen(kTemporary)) : name;
}

// "N.png" as the companion names image number N, or its temporary file.
bool isImageName(const std::string& entry) {
    const std::string name = withoutTemporarySuffix(entry);
    if (!hasSuffix(name, ".png")) {
        return false;
    }
    const std::string digits = name.substr(0, name.size() - 4);
    // At most ten digits, so for example "0.png" and "4294967295.png.tmp" are accepted, while
    // "12345678901.png" and "x.png" are not.
    return digits.size() <= 10 && digits.find_first_not_of("0123456789") == std::string::npos;
}

// "UUID.json" as the companion names a layout, or its temporary file.
bool isLayoutName(const std::string& entry) {
    const std::string name = withoutTemporarySuffix(entry);
    return hasSuffix(name, ".json") && isLayoutUuid(name.substr(0, name.size() - 5));
}

// The folder itself, as a place to create, look at and remove its entries (nothing is read
// through it), opened without following a link; -1 with the reason otherwise.
int openOwnFolder(const std::string& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        return fd;
    }
    // Saved because lstat may change errno before the generic message is built.
    const int openErrno = errno;
    struct stat info {};
    // O_NOFOLLOW fails on a link, so lstat tells that case apart for a clearer error.
    if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        error = folder + " is a link, not a folder of SD-Tovenal's own";
    } else if (openErrno == ENOTDIR) {
        error = folder + " is not a folder";
    } else {
        // Restored so reason reports why open failed, not lstat.
        errno = openErrno;
        error = reason("cannot open the folder " + folder);
    }
    return -1;
}

int openOrMakeOwnFolder(const std::string& folder, std::string& error) {
    // An existing entry is accepted here and then checked by openOwnFolder to be a real folder,
    // not a link or a file.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        error = reason("cannot make the folder " + folder);
        return -1;
    }
    return openOwnFolder(folder, error);
}

bool cleanFolder(const std::string& folder, bool (*isOwnName)(const std::string&), std::string& error) {
    struct stat info {};
    // A missing folder has nothing to clean and is not an error.
    if (::lstat(folder.c_str(), &info) != 0 && errno == ENOENT) {
        return true;
    }
    const Descriptor own(openOwnFolder(folder, error));
    if (own.get() < 0) {
        return false;
    }
    // Should the folder be swapped for a link after the check, the names listed are still looked
    // at and removed only in the folder checked.
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) {
        error = reason("cannot list the folder " + folder);
        return false;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        // Only regular files with the folder's own names are removed, each looked up through the
        // checked descriptor. A failed unlinkat is passed over.
        if (isOwnName(name) && ::fstatat(own.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(own.get(), name.c_str(), 0);
        }
    }
    ::closedir(directory);
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t now = ::write(fd, bytes.data() + written, bytes.size() - written);
        // An interrupted write is retried. A zero or negative count stops with false.
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            return false;
        }
        written += static_cast<size_t>(now);
    }
    return true;
}
} // namespace

bool enterProgramFolder(std::string& error) {
    // One byte more than readlink may fill, since readlink adds no terminator.
    char program[PATH_MAX + 1] = "";
    const ssize_t length = ::readlink("/proc/self/exe", program, PATH_MAX);
    if (length <= 0) {
        error = std::string("cannot find the program's own path: ") + std::strerror(errno);
        return false;
    }
    program[length] = '\0';
    std::string folder(program);
    // Keeps the trailing slash and drops the program's name, so the relative folder names resolve
    // beside the program.
    folder.erase(folder.find_last_of('/') + 1);
    if (::chdir(folder.c_str()) != 0) {
        error = "cannot enter the program's folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool prepareOwnFolder(const std::string& folder, std::string& error) {
    // Opens, or makes, the folder only to check it and closes it at once.
    return Descriptor(openOrMakeOwnFolder(folder, error)).get() >= 0;
}

bool cleanImageFolder(std::string& error) {
    return cleanFolder(kImages, isImageName, error);
}

bool cleanLayoutsFolder(std::string& error) {
    return cleanFolder(kLayouts, isLayoutName, error);
}

bool writeWholeFile(const std::string& folder, const std::string& name, const std::string& bytes,
                    std::string& error) {
    const Descriptor directory(openOrMakeOwnFolder(folder, error));
    if (directory.get() < 0) {
        return false;
    }
    const std::string path = folder + "/" + name;
    const std::string temporary = name + kTemporary;
    // A leftover of that name (a file, or a link someone put there) goes; its target stays.
    ::unlinkat(directory.get(), temporary.c_str(), 0);
    Descriptor file(::openat(directory.get(), temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        error = reason("cannot create " + path + kTemporary);
        return false;
    }
    // The close is checked because a write error can show only then. The rename replaces the old
    // file in one step, so readers see either the whole old file or the whole new one.
    if (!writeAll(file.get(), bytes) || !file.close() ||
        ::renameat(directory.get(), temporary.c_str(), directory.get(), name.c_str()) != 0) {
        error = reason("cannot write " + path);
        ::unlinkat(directory.get(), temporary.c_str(), 0);
        return false;
    }
    return true;
}

bool removeOwnFile(const std::string& folder, const std::string& name, std::string& error) {
    const Descriptor directory(openOwnFolder(folder, error));
    if (directory.get() < 0) {
        return false;
    }
    struct stat info {};
    // A missing or non-regular entry counts as removed, and nothing is touched.
    if (::fstatat(directory.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
        return true;
    }
    if (::unlinkat(directory.get(), name.c_str(), 0) != 0) {
        error = reason("cannot remove " + folder + "/" + name);
        return false;
    }
    return true;
}

bool isLayoutUuid(const std::string& uuid) {
    if (uuid.size() != 32) {
        return false;
    }
    for (const char c : uuid) {
        // Only lowercase hex is accepted, so an uppercase UUID is rejected.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}
