#include "plugin/config/LegacyTextRules.h"

#include "common/Text.h"

#include <cctype>

std::string withoutWhitespace(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (!isLegacySpace(c)) {
            result += c;
        }
    }
    return result;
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

bool isLegacySpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
