#pragma once
#include <string>
#include <vector>

// A red, green, blue triple. Components are stored as read (a file may hold 300 and gets 300
// back when saved); wherever one becomes a drawing colour or a colour text it is clamped to
// 0..255. Text form: six hexadecimal digits RRGGBB, a leading '#' accepted on input.
struct RgbColor {
    RgbColor() = default;
    RgbColor(int red, int green, int blue) : Red(red), Green(green), Blue(blue) {}

    // Red, green and blue from colour text (parseHex); text without a hexadecimal digit gives
    // 0, 0, 0.
    void setHex(const std::string& text);
    // The clamped components.
    void getRgb(int& red, int& green, int& blue) const;
    // "RRGGBB" of the clamped components, upper case.
    std::string toHex() const;

    // The colour value of a text: '#' and surrounding blanks ignored, at most its first six
    // characters read, leading hexadecimal digits only.
    static unsigned parseHex(const std::string& text);
    static int clampComponent(int value);

    bool selected = false; // the editors' mark for a colour to replace
    int Red = 0;
    int Green = 0;
    int Blue = 0;
};

bool operator==(const RgbColor& a, const RgbColor& b);

// One colour, or two that alternate with the blink phase.
using ColorList = std::vector<RgbColor>;

// Replaces the first colour, or appends it to an empty list.
void setFirstColorHex(ColorList& colors, const std::string& text);
// Replaces the second colour, or appends it to a one-colour list; an empty list stays empty.
void setSecondColorHex(ColorList& colors, const std::string& text);

// Checks the colour field of the legacy text formats: entries separated by ';', each one or two
// colours ("a:b") optionally followed by a condition in '['; every colour an optional '#' and
// 6 to 8 hexadecimal digits. Returns the first problem, or an empty text when there is none.
std::string validateLegacyColorList(const std::string& text);
