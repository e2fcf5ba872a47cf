#pragma once
#include "plugin/ui/SharedFontAtlas.h"

#include <imgui.h>

#include <array>
#include <memory>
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

// The atlas of the key fonts at this scale, the window's own font (Roboto Regular 14) first, shared
// by every keypad window of the same scale: the files are read, checked and rasterised again only
// when one of them changed.
std::shared_ptr<SharedFontAtlas> virtualKeyFontAtlas(float fontScale);
// The table of the fonts in such an atlas.
VirtualKeyFonts virtualKeyFontsIn(const SharedFontAtlas& shared);

// One "[WARNING] " line per unusable font file, the first time it is found so; the list empties. Called
// from a frame rather than while a configuration loads, so the warnings do not read as load errors.
void warnMissingKeyFonts(VirtualKeyFonts& fonts);
