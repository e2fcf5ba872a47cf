/*
 * Small helpers shared by the legacy text parsers: the whitespace test, limit cuts that leave a
 * warning, and finding a bracketed condition.
 */
#include "plugin/config/LegacyTextRules.h"

#include "common/Text.h"

#include <cctype>

// Drops every character isLegacySpace accepts, tabs and line breaks included.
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

namespace {

void noteCut(const std::string& what, std::size_t limit, LegacyWarnings* warnings) {
    if (warnings != nullptr) {
        warnings->push_back(what + " was cut to " + std::to_string(limit) + " characters");
    }
}

} // namespace

std::string cutToLimit(const std::string& text, std::size_t limit, const std::string& what,
                       LegacyWarnings* warnings) {
    if (text.size() <= limit) {
        return text;
    }
    noteCut(what, limit, warnings);
    return limitText(text, limit);
}

std::string cutToCharacterLimit(const std::string& text, std::size_t limit, const std::string& what,
                                LegacyWarnings* warnings) {
    // Counts characters, not bytes, unlike cutToLimit.
    if (characterCount(text) <= limit) {
        return text;
    }
    noteCut(what, limit, warnings);
    return limitCharacters(text, limit);
}

bool bracketPair(const std::string& text, std::size_t& open, std::size_t& close) {
    // open and close are written even when the result is false.
    open = text.find('[');
    if (open == std::string::npos) {
        return false;
    }
    close = text.find(']', open);
    return close != std::string::npos;
}

bool isLegacySpace(char c) {
    // The cast keeps bytes above 127 from reaching std::isspace as negative values, which it does
    // not accept.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
