#pragma once
#include <imgui.h>

#include <array>
#include <string>
#include <vector>

// The key font table of a virtual keypad: 7 families of 7 sizes (12, 15, 20, 25, 30, 40 and 50
// pixels times the font scale), index = family x 7 + size step, and the unit-button font. A family
// whose file is missing or cannot be rasterised uses ImGui's default font for its sizes.
constexpr int kVirtualKeyFontCount = 49;

struct VirtualKeyFonts {
    std::array<ImFont*, kVirtualKeyFontCount> keys{};
    ImFont* unitButtons = nullptr;
    ImFont* window = nullptr;
    std::vector<std::string> unusableFiles; // what is wrong with each, for the warning
};

// Into the current context's atlas, the window's own font (Roboto Regular 14) first.
VirtualKeyFonts loadVirtualKeyFonts(float fontScale);

// One "[WARNING] " line per unusable font file, the first time it is found so; the list empties. Called
// from a frame rather than while a configuration loads, so the warnings do not read as load errors.
void warnMissingKeyFonts(VirtualKeyFonts& fonts);
