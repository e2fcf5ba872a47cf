/*
 * Converts bytes to and from standard Base64 text. Encoding packs each three bytes into a 24-bit
 * group and writes four alphabet characters, with '=' filling out a final group of one or two
 * bytes. Decoding first refuses malformed text: a length that is not a multiple of four, misplaced
 * padding, or characters outside the alphabet. It then maps every character through a 256-entry
 * table and drops one output byte for each trailing '='.
 */
#include "common/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

// Maps a character to its 6-bit value by ASCII range, so 'a' gives 26 and '9' gives 61; anything
// else, '=' included, gives kNotInAlphabet.
int alphabetIndex(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return kNotInAlphabet;
}

// Each character's value; padding and anything outside the alphabet (refused beforehand) count 0.
std::array<uint8_t, 256> alphabetValues() {
    std::array<uint8_t, 256> values{};
    for (int c = 0; c < 256; ++c) {
        const int index = alphabetIndex(static_cast<unsigned char>(c));
        values[static_cast<size_t>(c)] = static_cast<uint8_t>(index == kNotInAlphabet ? 0 : index);
    }
    return values;
}

size_t paddingLength(const std::string& text) {
    size_t padding = 0;
    // At most two '=' count as padding. A third one from the end is left to checkCharacters, which
    // refuses it, so "T===" fails.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    return padding;
}

// Every character but the trailing padding must come from the alphabet.
std::string checkCharacters(const std::string& text, size_t padding) {
    for (size_t i = 0; i + padding < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '=') {
            return "Input data has \"=\" padding before its last two characters";
        }
        if (alphabetIndex(c) == kNotInAlphabet) {
            return "Input data holds a character outside the Base64 alphabet";
        }
    }
    return "";
}

} // namespace

std::string base64Encode(const std::string& bytes) {
    // Key images run to megabytes: the text is written once, block by block through a small buffer,
    // into memory reserved for it, rather than filled first and then overwritten.
    constexpr size_t kGroupsPerBlock = 1024;
    char block[kGroupsPerBlock * 4];
    std::string text;
    // Four characters are reserved for each started group of three bytes, so 4 bytes reserve 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t whole = bytes.size() / 3 * 3;
    for (size_t i = 0; i < whole;) {
        char* out = block;
        const size_t blockEnd = std::min(whole, i + kGroupsPerBlock * 3);
        for (; i < blockEnd; i += 3, out += 4) {
            const uint32_t group = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
            out[0] = kAlphabet[group >> 18];
            out[1] = kAlphabet[(group >> 12) & 0x3f];
            out[2] = kAlphabet[(group >> 6) & 0x3f];
            out[3] = kAlphabet[group & 0x3f];
        }
        text.append(block, static_cast<size_t>(out - block));
    }
    const size_t rest = bytes.size() - whole;
    if (rest > 0) {
        // Missing bytes count as zero bits. For "Ma", the group 0x4D6100 gives the sixes 19, 22
        // and 4, and so the text "TWE=".
        const uint32_t group = uint32_t{in[whole]} << 16 | (rest > 1 ? uint32_t{in[whole + 1]} << 8 : 0);
        const char last[4] = {kAlphabet[group >> 18], kAlphabet[(group >> 12) & 0x3f],
                              rest > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=', '='};
        text.append(last, 4);
    }
    return text;
}

std::string base64Decode(const std::string& text, std::string& out) {
    if (text.size() % 4 != 0) {
        return "Input data size is not a multiple of 4";
    }
    const size_t padding = paddingLength(text);
    const std::string error = checkCharacters(text, padding);
    if (!error.empty()) {
        return error;
    }
    // Written in place through a table: key images run to megabytes.
    static const std::array<uint8_t, 256> values = alphabetValues();
    // Three bytes are made for every four characters, then trimmed after the loop by one byte per
    // '=': "TWE=" fills 3 and keeps 2. Empty text passes every check and gives empty bytes.
    std::string bytes(text.size() / 4 * 3, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* written = &bytes[0];
    for (size_t i = 0; i < text.size(); i += 4, written += 3) {
        // Padding characters read as 0 from the table, so they add only zero bits, which fall in
        // the bytes dropped below.
        const uint32_t group = uint32_t{values[in[i]]} << 18 | uint32_t{values[in[i + 1]]} << 12 |
                               uint32_t{values[in[i + 2]]} << 6 | values[in[i + 3]];
        written[0] = static_cast<char>(group >> 16);
        written[1] = static_cast<char>(group >> 8);
        written[2] = static_cast<char>(group);
    }
    bytes.resize(bytes.size() - padding);
    // Swapping only after every check has passed leaves out untouched on any refusal.
    out.swap(bytes);
    return "";
}
