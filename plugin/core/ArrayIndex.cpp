#include "plugin/core/ArrayIndex.h"

#include "plugin/base/Logging.h"

#include <climits>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A decimal number of 0 or more, blanks around it allowed.
bool readIndex(const std::string& text, int& index) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    long long value = 0;
    const size_t firstDigit = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {
            return false;
        }
    }
    if (i == firstDigit) {
        return false;
    }
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    if (i != text.size()) {
        return false;
    }
    index = static_cast<int>(value);
    return true;
}

bool reportInvalid(const std::string& text) {
    logMessage("Invalid array index specification: %s", text.c_str());
    return false;
}

} // namespace

bool parseArrayIndex(std::string& text, int& index) {
    const size_t open = text.find('[');
    const size_t close = text.find(']');
    if (open == std::string::npos && close == std::string::npos) {
        return false;
    }
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return reportInvalid(text);
    }
    int parsed = 0;
    if (!readIndex(text.substr(open + 1, close - open - 1), parsed)) {
        return reportInvalid(text);
    }
    index = parsed;
    text.erase(open);
    return true;
}
