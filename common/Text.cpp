/*
 * Byte-level string helpers: random hex identifiers, decimal conversion and digit checks, cuts by
 * bytes or characters that respect UTF-8 boundaries, strict UTF-8 validation, reading of non-UTF-8
 * text as Windows-1252, and removal of a leading byte-order mark.
 */
#include "common/Text.h"

#include <cstdio>
#include <random>

std::string generate_uuid(uint64_t n) {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    // Each call seeds a new generator. The top four bits of each 32-bit output, 0 to 15, index the
    // digits, and n of 0 gives an empty text.
    std::mt19937 generator(device());
    std::string id;
    id.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        id.push_back(digits[generator() >> 28]);
    }
    return id;
}

std::string itoString(int32_t value) {
    // This buffer is far larger than the 11 characters "%d" writes for the widest value,
    // -2147483648.
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

// There is no sign and no length bound, so a digit text may still be too large for any integer
// type.
bool is_number(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string limitText(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    size_t length = maxBytes;
    // Step back over continuation bytes (10xxxxxx) so the cut falls before a whole character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return text.substr(0, length);
}

namespace {

bool continuesSequence(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

size_t characterCount(const std::string& text) {
    size_t count = 0;
    for (char byte : text) {
        count += continuesSequence(byte) ? 0 : 1;
    }
    return count;
}

std::string limitCharacters(const std::string& text, size_t maxCharacters) {
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        // The cut falls at the byte that would start character maxCharacters + 1, so continuation
        // bytes after the last kept character stay; a maximum of 0 gives an empty text.
        if (!continuesSequence(text[at]) && ++characters > maxCharacters) {
            return text.substr(0, at);
        }
    }
    return text;
}

namespace {

// The length of the UTF-8 sequence starting at text[at], 0 when it is not a well-formed one.
size_t utf8SequenceLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The length is checked before any continuation byte is read. Only the second byte has a
    // narrowed range; for example, after E0 it must be A0 to BF.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (size_t i = at + 2; i < at + length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// This writes one to three bytes, so it only encodes code points below 0x10000. Each value passed
// here is a byte or a table entry, all of them below that.
void appendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the rest of the upper half equals Latin-1.
constexpr unsigned kWindows1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                           0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

bool isValidUtf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string utf8FromLegacyText(const std::string& text) {
    if (isValidUtf8(text)) {
        return text;
    }
    std::string out;
    out.reserve(text.size() * 2);
    // Once any byte is invalid, every byte is converted on its own, including those of sequences
    // that were valid; 0xE9, for example, becomes C3 A9.
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte);
    }
    return out;
}

std::string_view withoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Only one leading mark is removed, and a text shorter than the mark simply fails the
    // comparison.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}
