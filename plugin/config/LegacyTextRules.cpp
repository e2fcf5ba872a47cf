#include "plugin/config/LegacyTextRules.h"

#include "common/Text.h"

#include <cctype>

namespace {

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string withoutWhitespace(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (!isSpace(c)) {
            result += c;
        }
    }
    return result;
}

std::vector<std::string> splitAtEvery(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string cutToLimit(const std::string& text, std::size_t limit, const std::string& what,
                       LegacyWarnings* warnings) {
    if (text.size() <= limit) {
        return text;
    }
    if (warnings != nullptr) {
        warnings->push_back(what + " was cut to " + std::to_string(limit) + " characters");
    }
    return limitText(text, limit);
}

bool bracketPair(const std::string& text, std::size_t& open, std::size_t& close) {
    open = text.find('[');
    if (open == std::string::npos) {
        return false;
    }
    close = text.find(']', open);
    return close != std::string::npos;
}
