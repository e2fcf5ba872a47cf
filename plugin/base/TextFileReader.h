#pragma once
#include "plugin/base/BytesDigest.h"
#include "plugin/base/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text file read once from start to end in pieces through one small buffer of its own, so a
// large file never sits whole in fresh memory and reading it allocates nothing. It opens and
// checks the file as readTextFile does, with the same "[ERROR] " lines; a read that fails midway,
// or a file that grows past kLargestTextFile, ends the file there, is logged as readTextFile logs
// it and counts as failed.
class TextFileReader {
  public:
    explicit TextFileReader(const std::string& path);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    bool isOpen() const { return fd >= 0; }
    // The next piece, valid until the next call; empty at the end or after a failure.
    std::string_view nextPiece();
    // Reads what a reader left, so a failure after the point where it stopped is still found.
    void readToEnd();
    bool failed() const { return readFailed; }
    std::size_t bytesRead() const { return total; }
    // Of the bytes read so far (see FileStamp.h).
    uint64_t digest() const { return bytesDigest.value(); }
    // The open file's stamp; false when it is not open.
    bool readStamp(FileStamp& stamp) const { return isOpen() && readFileStamp(fd, stamp); }

  private:
    static constexpr std::size_t kBufferBytes = 16 * 1024;

    void fail();

    std::string path;
    int fd;
    std::size_t total = 0;
    BytesDigest bytesDigest;
    bool readFailed = false;
    char buffer[kBufferBytes];
};
