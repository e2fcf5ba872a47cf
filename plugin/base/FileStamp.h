#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What tells one state of a file from the next: which file it is, its size and the times of its
// last changes, to the nanosecond. Equal stamps mean the file was not touched in between.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNanoseconds = 0;
    int64_t statusChangedNanoseconds = 0;

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// A file whose content changed under two seconds before nowNanoseconds (the real-time clock) may
// change again within the same tick of the file system's clock, unseen by its stamp.
bool isSettled(const FileStamp& stamp, int64_t nowNanoseconds);
int64_t realTimeNanoseconds();

// False (and a stamp no file has) when the path cannot be looked at.
bool readFileStamp(const std::string& path, FileStamp& stamp);
// The same for a file already open.
bool readFileStamp(int fd, FileStamp& stamp);
