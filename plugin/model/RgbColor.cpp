/*
 * Converts colour text to components and back, and checks the legacy colour-list text. Input runs
 * through parseHex, which reads at most six leading hexadecimal digits into one value that setHex
 * splits into red, green and blue; output clamps each component before formatting. The legacy
 * check upper-cases the list, splits it at ';', and runs each entry through checkLegacyEntry and
 * checkLegacyColor, stopping at the first problem.
 */
#include "plugin/model/RgbColor.h"

#include "plugin/base/Utilities.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr std::size_t kColorTextLimit = 199;
constexpr std::size_t kHexDigitsRead = 6;
constexpr std::size_t kLegacyListLimit = 1999;
constexpr std::size_t kLegacyEntryLimit = 200;

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

RgbColor colorFromHex(const std::string& text) {
    RgbColor color;
    color.setHex(text);
    return color;
}

// One colour of a legacy list; empty when it is good.
std::string checkLegacyColor(const std::string& color) {
    const std::size_t digitsStart = (!color.empty() && color[0] == '#') ? 1 : 0;
    for (std::size_t i = digitsStart; i < color.size(); ++i) {
        // Characters are checked before the count, so "#GG0000" reports an invalid colour and
        // "#12345" a wrong number of digits.
        if (hexValue(color[i]) < 0) {
            return "Invalid Color: " + color;
        }
    }
    const std::size_t digits = color.size() - digitsStart;
    if (color.empty() || digits < 6 || digits > 8) {
        return "Invalid number of hex characters for color: " + color;
    }
    return std::string();
}

std::string checkLegacyEntry(std::string entry) {
    const std::size_t condition = entry.find('[');
    if (condition != std::string::npos) {
        // Text from the first '[' on is not checked. Only the first ':' splits, so "a:b:c" fails
        // because the second colour still holds a ':'.
        entry.erase(condition);
    }
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) {
        return checkLegacyColor(entry);
    }
    std::string problem = checkLegacyColor(entry.substr(0, colon));
    if (problem.empty()) {
        problem = checkLegacyColor(entry.substr(colon + 1));
    }
    return problem;
}

} // namespace

unsigned RgbColor::parseHex(const std::string& text) {
    std::string work = text.substr(0, kColorTextLimit);
    std::replace(work.begin(), work.end(), '#', ' ');
    // Fewer than six digits fill the low bits: "FF" gives 0x0000FF, which setHex makes blue 255;
    // reading stops at the first non-digit, so "12 34" reads as 0x12.
    work = trimmedText(work).substr(0, kHexDigitsRead);
    unsigned value = 0;
    for (char c : work) {
        const int digit = hexValue(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

int RgbColor::clampComponent(int value) {
    return std::clamp(value, 0, 255);
}

void RgbColor::setHex(const std::string& text) {
    const unsigned value = parseHex(text);
    Red = static_cast<int>((value >> 16) & 255);
    Green = static_cast<int>((value >> 8) & 255);
    Blue = static_cast<int>(value & 255);
}

void RgbColor::getRgb(int& red, int& green, int& blue) const {
    red = clampComponent(Red);
    green = clampComponent(Green);
    blue = clampComponent(Blue);
}

std::string RgbColor::toHex() const {
    // Six digits and the terminator; the components are clamped first, so each %02X writes exactly
    // two digits.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", clampComponent(Red), clampComponent(Green),
                  clampComponent(Blue));
    return text;
}

// The selected mark is not compared.
bool operator==(const RgbColor& a, const RgbColor& b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

void setFirstColorHex(ColorList& colors, const std::string& text) {
    const RgbColor color = colorFromHex(text);
    if (colors.empty()) {
        colors.push_back(color);
    } else {
        colors[0] = color;
    }
}

void setSecondColorHex(ColorList& colors, const std::string& text) {
    const RgbColor color = colorFromHex(text);
    if (colors.size() >= 2) {
        colors[1] = color;
    } else if (colors.size() == 1) {
        colors.push_back(color);
    }
}

std::string validateLegacyColorList(const std::string& text) {
    std::string upper = text.substr(0, kLegacyListLimit);
    // Bytes go through unsigned char because toupper is undefined for negative values other than
    // EOF; error messages therefore quote the upper-cased text.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    const std::vector<std::string> entries = splitAtEvery(upper, ';');
    // The count is checked before any entry, so a too-long list reports only its count.
    if (entries.size() > kLegacyEntryLimit) {
        return "Too many colors in list: " + std::to_string(entries.size());
    }
    for (const std::string& entry : entries) {
        std::string problem = checkLegacyEntry(entry);
        if (!problem.empty()) {
            return problem;
        }
    }
    return std::string();
}
