/*
 * Computes MD5 digests in streaming form: update gathers bytes into a 64-byte buffer, runs
 * transform on each full block and keeps the total length in bitCount, and finalize pads, appends
 * that length and writes the state words out as the digest. The one-argument constructor and
 * md5Hex run the whole sequence at once. After finalize, further updates are ignored, and reset,
 * being private, runs only from the constructors.
 */
#include "common/Md5.h"

#include <algorithm>
#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321, section 3.4.
constexpr uint32_t kShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Every count passed comes from kShifts, whose values lie from 4 to 23, so the right shift by 32
// minus count stays within the word.
uint32_t rotateLeft(uint32_t value, uint32_t count) {
    return (value << count) | (value >> (32 - count));
}

uint32_t readLittleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void writeLittleEndian32(uint32_t value, uint8_t* bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

Md5::Md5() {
    reset();
}

Md5::Md5(const std::string& text) {
    reset();
    update(text);
    finalize();
}

void Md5::reset() {
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    bitCount = 0;
    std::memset(buffer, 0, sizeof buffer);
    std::memset(digest, 0, sizeof digest);
    finalized = false;
}

void Md5::update(const uint8_t* data, size_t length) {
    if (finalized || length == 0) {
        return;
    }
    // The number of bytes already buffered comes from the running length: after 100 bytes, 100 %
    // 64 leaves 36 waiting.
    size_t used = static_cast<size_t>((bitCount / 8) % 64);
    bitCount += static_cast<uint64_t>(length) * 8;
    size_t offset = 0;
    // A partial block is filled first: with 36 bytes buffered and 30 new ones, 28 complete the
    // block, it is transformed, and the last 2 start the next buffer.
    if (used > 0) {
        const size_t take = std::min(length, 64 - used);
        std::memcpy(buffer + used, data, take);
        offset = take;
        used += take;
        if (used < 64) {
            return;
        }
        transform(buffer);
    }
    for (; offset + 64 <= length; offset += 64) {
        transform(data + offset);
    }
    std::memcpy(buffer, data + offset, length - offset);
}

void Md5::update(const std::string& text) {
    update(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void Md5::finalize() {
    if (finalized) {
        return;
    }
    // Padding: one 0x80 byte, zeros up to 56 mod 64, then the message length in bits.
    uint8_t lengthBytes[8];
    // The length is taken before padding because the padding's own update calls add to bitCount.
    // It is written low byte first.
    for (int i = 0; i < 8; ++i) {
        lengthBytes[i] = static_cast<uint8_t>(bitCount >> (8 * i));
    }
    static const uint8_t padding[64] = {0x80};
    const size_t used = static_cast<size_t>((bitCount / 8) % 64);
    // Padding ends the data 8 bytes short of a block boundary. With 36 bytes buffered it is 20
    // bytes long, and with 60 it is 60 bytes long and spills into a second block. Its length
    // always lies from 1 to 64, within the padding array.
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    update(padding, padLength);
    update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i) {
        writeLittleEndian32(state[i], digest + 4 * i);
    }
    // This is set only after the padding updates, which would otherwise be ignored.
    finalized = true;
}

std::string Md5::hexdigest() const {
    if (!finalized) {
        return "";
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (const uint8_t byte : digest) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0f]);
    }
    return hex;
}

void Md5::transform(const uint8_t block[64]) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        words[i] = readLittleEndian32(block + 4 * i);
    }
    uint32_t a = state[0];
    uint32_t b = state[1];
    uint32_t c = state[2];
    uint32_t d = state[3];
    // Each quarter of the 64 steps uses its own mixing function and order of message words; at
    // step 17, for example, g is (5*17+1)%16 = 6.
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f;
        uint32_t g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t rotated = rotateLeft(a + f + kSines[i] + words[g], kShifts[i]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    // Adding the block's result into the previous state chains each block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

std::string md5Hex(const std::string& text) {
    return Md5(text).hexdigest();
}
