#pragma once
#include <nlohmann/json.hpp>

#include <string>

// The checks a Stream Deck host makes on a dial's touch-strip layout before it draws it. A host
// refuses the whole layout, not just the faulty item, and then draws nothing of the dial.

// A dial's part of the touch strip, in pixels.
constexpr int kDialStripWidth = 200;
constexpr int kDialStripHeight = 100;

// Why a host refuses the layout text, or empty when it draws it. Refused: a text that is not a
// JSON object with an "items" list, a layout without a text "id", an item that is no object or
// has no text "key", an item whose "type" is not "text", "pixmap", "bar" or "gbar", a "bar" or
// "gbar" without a numeric "value", and an item whose "rect" is not four integers
// [x, y, width, height] inside the strip.
std::string dialLayoutRefusal(const std::string& text);
std::string dialLayoutRefusal(const nlohmann::json& layout);
