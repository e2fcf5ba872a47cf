#include "SD-Tovenal/CompanionFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void cleanFolder(const std::string& folder) {
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(directory)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
            ::unlink(path.c_str());
        }
    }
    closedir(directory);
}
} // namespace

bool enterProgramFolder(std::string& error) {
    char program[PATH_MAX + 1] = "";
    const ssize_t length = ::readlink("/proc/self/exe", program, PATH_MAX);
    if (length <= 0) {
        error = std::string("cannot find the program's own path: ") + std::strerror(errno);
        return false;
    }
    program[length] = '\0';
    std::string folder(program);
    folder.erase(folder.find_last_of('/') + 1);
    if (::chdir(folder.c_str()) != 0) {
        error = "cannot enter the program's folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void cleanImageFolder() {
    cleanFolder("images");
}

void cleanLayoutsFolder() {
    cleanFolder("layouts");
}

bool writeWholeFile(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool isLayoutUuid(const std::string& uuid) {
    if (uuid.size() != 32) {
        return false;
    }
    for (const char c : uuid) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}
