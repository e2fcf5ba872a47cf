/*
 * Wraps outgoing texts in STX and ETX, and rebuilds incoming texts from a byte stream however it
 * is split into chunks. The deframer keeps one buffer and an overflow flag across feed calls.
 * append enforces the cap, and reset, run on each STX and after each ETX, starts the next text
 * clean.
 */
#include "common/LinkFraming.h"

namespace {
bool isControlByte(char c) {
    return c == kLinkStx || c == kLinkEtx || c == kLinkBel;
}
} // namespace

std::string frameLinkText(const std::string& text) {
    std::string frame;
    frame.reserve(text.size() + 2);
    frame.push_back(kLinkStx);
    frame.append(text);
    frame.push_back(kLinkEtx);
    return frame;
}

bool hasInvalidLinkCharacters(const std::string& text) {
    for (const char c : text) {
        if (c == '\0') {
            return false;
        }
        if (isControlByte(c)) {
            return true;
        }
    }
    return false;
}

LinkDeframer::LinkDeframer(size_t maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}

size_t LinkDeframer::feed(const char* data, size_t size, std::vector<std::string>& texts) {
    size_t dropped = 0;
    for (size_t i = 0; i < size;) {
        i += feedOne(data + i, size - i, texts, dropped);
    }
    return dropped;
}

size_t LinkDeframer::feedOne(const char* data, size_t size, std::vector<std::string>& texts,
                             size_t& dropped) {
    size_t i = 0;
    while (i < size) {
        size_t end = i;
        // Runs of ordinary bytes are appended whole. A BEL ends a run but changes nothing, so the
        // loop simply goes on.
        while (end < size && !isControlByte(data[end])) {
            ++end;
        }
        append(data + i, end - i);
        if (end == size) {
            return size;
        }
        i = end + 1;
        if (data[end] == kLinkStx) {
            reset();
        } else if (data[end] == kLinkEtx) {
            if (overflowed_) {
                ++dropped;
            } else {
                texts.push_back(std::move(buffer_));
            }
            reset();
            // Returning right after the ETX lets a caller change the cap before the next text. For
            // STX, "ab", ETX, BEL, STX, "c", a first call reads 4 bytes and yields "ab"; a second
            // reads the rest and leaves "c" pending.
            return i;
        }
    }
    return size;
}

void LinkDeframer::setMaxFrameBytes(size_t maxFrameBytes) {
    maxFrameBytes_ = maxFrameBytes;
    if (buffer_.size() > maxFrameBytes_) {
        overflowed_ = true;
        // Swapping with an empty string frees the memory, which clear would keep. Later bytes are
        // ignored until reset.
        std::string().swap(buffer_);
    } else if (buffer_.capacity() > maxFrameBytes_) {
        std::string(buffer_).swap(buffer_);
    }
}

void LinkDeframer::reset() {
    buffer_.clear();
    overflowed_ = false;
}

void LinkDeframer::append(const char* bytes, size_t count) {
    if (overflowed_ || count == 0) {
        return;
    }
    if (buffer_.size() + count > maxFrameBytes_) {
        overflowed_ = true;
        std::string().swap(buffer_);
        return;
    }
    buffer_.append(bytes, count);
}
