#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A 64-bit digest of bytes given piece by piece (xxHash's XXH3): however the bytes are cut into
// pieces, equal bytes give equal digests. It runs at memory speed, so a load that digests what it
// reads costs next to nothing more than the read.
class BytesDigest {
  public:
    BytesDigest();
    BytesDigest(const BytesDigest&) = delete;
    BytesDigest& operator=(const BytesDigest&) = delete;

    void add(const char* bytes, std::size_t size);
    uint64_t value() const;

    // The hash's state, kept here so that a reader digests without allocating.
    static constexpr std::size_t kStateBytes = 640;

  private:
    alignas(64) unsigned char state[kStateBytes];
};

// The digest of a whole text: the same as the pieces of it added to a BytesDigest.
uint64_t textDigest(const std::string& text);
