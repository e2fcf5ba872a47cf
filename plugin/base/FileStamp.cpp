#include "plugin/base/FileStamp.h"

#include <ctime>
#include <sys/stat.h>

namespace {

constexpr int64_t kSettledNanoseconds = 2000000000;

int64_t nanoseconds(const timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

bool stampOf(int result, const struct stat& info, FileStamp& stamp) {
    stamp = FileStamp{};
    if (result != 0) {
        return false;
    }
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<int64_t>(info.st_size);
    stamp.modifiedNanoseconds = nanoseconds(info.st_mtim);
    stamp.statusChangedNanoseconds = nanoseconds(info.st_ctim);
    return true;
}

} // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNanoseconds == other.modifiedNanoseconds &&
           statusChangedNanoseconds == other.statusChangedNanoseconds;
}

bool isSettled(const FileStamp& stamp, int64_t nowNanoseconds) {
    return nowNanoseconds - stamp.modifiedNanoseconds >= kSettledNanoseconds;
}

int64_t realTimeNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

bool readFileStamp(const std::string& path, FileStamp& stamp) {
    struct stat info {};
    return stampOf(::stat(path.c_str(), &info), info, stamp);
}

bool readFileStamp(int fd, FileStamp& stamp) {
    struct stat info {};
    return stampOf(::fstat(fd, &info), info, stamp);
}
