/*
 * Pure colour and geometry helpers for keypad keys, with no drawing. They turn LED states into a
 * key colour and pick a text colour from a colour list and the blink phase. Others scale a colour
 * by intensity, darken it on hover, turn a value into a bar-graph percent, size a key square to
 * fit the content area, and find which quarter of a key a click hit.
 */
#include "plugin/devices/virtual/VirtualKeyLook.h"

#include <algorithm>
#include <climits>

bool operator==(const KeyRgb& a, const KeyRgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

namespace {

bool lit(int state, bool blinkOn) {
    // State 2 is lit only in the blink-on phase; any value other than 1 or 2 is unlit.
    return state == 1 || (state == 2 && blinkOn);
}

KeyRgb fromRgb(const RgbColor& color) {
    KeyRgb rgb;
    color.getRgb(rgb.red, rgb.green, rgb.blue);
    return rgb;
}

int darker(int component, int step) {
    return std::max(component - step, 0);
}

} // namespace

KeyRgb ledKeyColor(int blueState, int redState, bool blinkOn) {
    const bool blue = lit(blueState, blinkOn);
    if (lit(redState, blinkOn)) {
        return blue ? KeyRgb{255, 0, 255} : KeyRgb{255, 0, 0};
    }
    return blue ? KeyRgb{0, 0, 255} : KeyRgb{125, 125, 125};
}

FontColorChoice chooseFontColor(const ColorList& colors, bool blinkOn) {
    FontColorChoice choice;
    if (colors.empty()) {
        return choice;
    }
    choice.table[0] = fromRgb(colors[0]);
    // Exactly two colours alternate with the blink phase. One colour, or three or more, gives the
    // first colour steadily and leaves table[1] black.
    if (colors.size() == 2) {
        choice.table[1] = fromRgb(colors[1]);
        choice.color = blinkOn ? choice.table[0] : choice.table[1];
    } else {
        choice.color = choice.table[0];
    }
    return choice;
}

KeyRgb scaledColor(const KeyRgb& color, int intensity) {
    // Intensity 128 gives a factor of about 0.502, so red 200 becomes 100 after truncation.
    const float factor = static_cast<float>(intensity) / 255.0f;
    return KeyRgb{static_cast<int>(static_cast<float>(color.red) * factor),
                  static_cast<int>(static_cast<float>(color.green) * factor),
                  static_cast<int>(static_cast<float>(color.blue) * factor)};
}

KeyRgb hoveredColor(const KeyRgb& color, bool buttonDown, bool disabled) {
    // A disabled key gets step 0, so its colour comes back unchanged.
    const int step = disabled ? 0 : (buttonDown ? 75 : 50);
    return KeyRgb{darker(color.red, step), darker(color.green, step), darker(color.blue, step)};
}

int barGraphPercent(int value) {
    // Negating INT_MIN would overflow, so the most negative int is treated as a full bar.
    if (value == INT_MIN) {
        return 100;
    }
    return std::min(value < 0 ? -value : value, 100);
}

float keySide(float width, float height, int rows, int columns, float spacingX, float spacingY,
              float gridTop) {
    const int r = std::max(rows, 1);
    const int c = std::max(columns, 1);
    // Across, c + 3 spacings and 2 pixels are taken off. With width 400, 10 columns and spacing 4:
    // (400 - 52 - 2) / 10 = 34.6. Down, r + 3 spacings and gridTop + 8 are taken off.
    const float across = (width - static_cast<float>(c + 3) * spacingX - 2.0f) / static_cast<float>(c);
    const float down =
        (height - static_cast<float>(r + 3) * spacingY - (gridTop + 8.0f)) / static_cast<float>(r);
    // Floored at 1 pixel, so an empty or too-small content area still gives a drawable key.
    return std::max(std::min(across, down), 1.0f);
}

int keyClickArea(float x, float y, float left, float top, float side) {
    const float middle = side / 2.0f;
    // Bit 1 marks the right half and bit 2 the lower half. With side 40, a point 25 right and 10
    // down of the corner gives 1.
    return (y - top > middle ? 2 : 0) + (x - left > middle ? 1 : 0);
}
