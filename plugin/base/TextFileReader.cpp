#include "plugin/base/TextFileReader.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"

#include <cerrno>
#include <unistd.h>

TextFileReader::TextFileReader(const std::string& path) : path(path), fd(openReadableTextFile(path)) {}

TextFileReader::~TextFileReader() {
    if (fd >= 0)
        ::close(fd);
}

std::string_view TextFileReader::nextPiece() {
    if (fd < 0 || readFailed)
        return std::string_view();
    for (;;) {
        const ssize_t n = ::read(fd, buffer, kBufferBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            fail();
            return std::string_view();
        }
        total += static_cast<std::size_t>(n);
        bytesDigest.add(buffer, static_cast<std::size_t>(n));
        if (total > kLargestTextFile) {
            fail();
            return std::string_view();
        }
        return std::string_view(buffer, static_cast<std::size_t>(n));
    }
}

void TextFileReader::readToEnd() {
    while (!nextPiece().empty()) {
    }
}

void TextFileReader::fail() {
    readFailed = true;
    logMessage("[ERROR] Unable to read %s", path.c_str());
}
