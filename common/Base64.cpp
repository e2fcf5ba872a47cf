#include "common/Base64.h"

#include <cstdint>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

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

size_t paddingLength(const std::string& text) {
    size_t padding = 0;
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
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (count > 1) {
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        if (count > 2) {
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        }
        text.push_back(kAlphabet[(group >> 18) & 0x3f]);
        text.push_back(kAlphabet[(group >> 12) & 0x3f]);
        text.push_back(count > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=');
        text.push_back(count > 2 ? kAlphabet[group & 0x3f] : '=');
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
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            const int value = alphabetIndex(static_cast<unsigned char>(text[i + j]));
            group = group << 6 | static_cast<uint32_t>(value == kNotInAlphabet ? 0 : value);
        }
        bytes.push_back(static_cast<char>(group >> 16));
        bytes.push_back(static_cast<char>(group >> 8));
        bytes.push_back(static_cast<char>(group));
    }
    bytes.resize(bytes.size() - padding);
    out.swap(bytes);
    return "";
}
