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
