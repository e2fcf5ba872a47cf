#pragma once
#include "common/LinkProtocol.h"

#include <cstddef>
#include <string>
#include <vector>

// Frames on the link: STX, text, ETX; a lone BEL between frames keeps the connection alive.

constexpr char kLinkStx = 0x02;
constexpr char kLinkEtx = 0x03;
constexpr char kLinkBel = 0x07;

std::string frameLinkText(const std::string& text);

// True when the text (up to its first NUL) holds STX, ETX or BEL, which a peer would misread.
bool hasInvalidLinkCharacters(const std::string& text);

// Turns received bytes into texts. BEL is skipped, STX starts a text afresh, ETX completes it.
// Bytes before the first STX are kept, so an ETX without STX delivers them. A text longer than
// the cap is dropped whole and counted in feed's result; what it holds never passes the cap.
class LinkDeframer {
  public:
    explicit LinkDeframer(size_t maxFrameBytes = kLinkMaxFrameBytes);

    // Appends every text completed by these bytes to texts; returns how many were dropped.
    size_t feed(const char* data, size_t size, std::vector<std::string>& texts);
    // Reads up to the end of the next completed text or dropped one (or all the bytes), so a
    // reader may change the cap between texts. Returns the bytes read; adds to dropped.
    size_t feedOne(const char* data, size_t size, std::vector<std::string>& texts, size_t& dropped);
    // A lower cap drops a text under way that passes it, and gives back the memory beyond it.
    void setMaxFrameBytes(size_t maxFrameBytes);
    size_t maxFrameBytes() const { return maxFrameBytes_; }
    // True while the text under way has passed the cap.
    bool overflowing() const { return overflowed_; }
    void reset();
    size_t pendingBytes() const { return buffer_.size(); }
    size_t heldBytes() const { return buffer_.capacity(); }

  private:
    void append(const char* bytes, size_t count);

    size_t maxFrameBytes_;
    std::string buffer_;
    bool overflowed_ = false;
};
