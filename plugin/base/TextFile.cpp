#include "plugin/base/TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// A link is followed, so the save replaces the file it names rather than the link itself.
std::string resolvedTarget(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        return path;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return path;
    }
    std::string target(real);
    std::free(real);
    return target;
}

} // namespace

bool writeTextFileWhole(const std::string& path, const std::string& text) {
    if (path.empty()) {
        return false;
    }
    const std::string target = resolvedTarget(path);
    // An existing file keeps its mode, and one the user made read-only is not replaced.
    mode_t mode = 0644;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A folder or a device (a link to /dev/full, say) is never replaced by a file.
    if (exists && !S_ISREG(existing.st_mode)) {
        return false;
    }
    if (exists) {
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0) {
            return false;
        }
        mode = existing.st_mode & 07777;
    }
    std::string pattern = target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(name.data(), target.c_str()) != 0) {
        std::remove(name.data());
        return false;
    }
    return true;
}

bool readTextFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}
