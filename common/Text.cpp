#include "common/Text.h"

#include <cstdio>
#include <random>

std::string generate_uuid(uint64_t n) {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937 generator(device());
    std::string id;
    id.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        id.push_back(digits[generator() >> 28]);
    }
    return id;
}

std::string itoString(int32_t value) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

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
