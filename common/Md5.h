#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// MD5 message digest (RFC 1321). Feed bytes with update, then finalize; the hex form is empty
// until the digest is finalized.
class Md5 {
  public:
    Md5();
    explicit Md5(const std::string& text);

    void update(const uint8_t* data, size_t length);
    void update(const std::string& text);
    void finalize();

    bool isFinalized() const { return finalized; }
    std::string hexdigest() const;

  private:
    void reset();
    void transform(const uint8_t block[64]);

    uint32_t state[4];
    uint64_t bitCount = 0;
    uint8_t buffer[64];
    uint8_t digest[16];
    bool finalized = false;
};

// 32 lower-case hexadecimal digits of the MD5 of the text's bytes.
std::string md5Hex(const std::string& text);
