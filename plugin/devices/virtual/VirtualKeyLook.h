#pragma once
#include "plugin/model/RgbColor.h"

#include <array>

// The colours, bar lengths and sizes of a virtual keypad's keys, apart from any drawing.

struct KeyRgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};
bool operator==(const KeyRgb& a, const KeyRgb& b);

// From the key's LED states (0 off, 1 on, 2 blink; a blinking LED is lit in the blink-on phase):
// red and blue magenta, red red, blue blue, neither grey 125.
KeyRgb ledKeyColor(int blueState, int redState, bool blinkOn);

// The text colour of a key from the colours of its first passing Font Colors item, and the two
// entries a line's Font Color Index chooses from. None: white. Two: the first while the blink
// phase is on, else the second.
struct FontColorChoice {
    KeyRgb color{255, 255, 255};
    std::array<KeyRgb, 2> table{};
};
FontColorChoice chooseFontColor(const ColorList& colors, bool blinkOn);

// Each component times intensity / 255, truncated.
KeyRgb scaledColor(const KeyRgb& color, int intensity);
// Hover feedback: 75 darker while the button is down, else 50, never below 0.
KeyRgb hoveredColor(const KeyRgb& color, bool buttonDown, bool disabled);

// The share of a bar graph, 0 to 100: the value's magnitude (the most negative int too).
int barGraphPercent(int value);

// The side of a square key that fits columns x rows keys into the content size.
float keySide(float width, float height, int rows, int columns, float spacingX, float spacingY,
              float gridTop);

// The click area of a point in a key square: 1 right of the middle, 2 below it (the middle
// itself counts as upper and left).
int keyClickArea(float x, float y, float left, float top, float side);
