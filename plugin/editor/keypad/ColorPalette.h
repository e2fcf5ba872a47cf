#pragma once
#include "plugin/model/RgbColor.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class KeyPadKey;
class KeyPadUnit;
class LogicTest;

// One colour of the palette with where it is used in the shown layer.
struct ColorPaletteEntry {
    RgbColor color; // the first use found
    int builtInCount = 0;
    int fontUses = 0; // font colour sets and segment colours
    int keyUses = 0;
    int bargraphUses = 0;
};

// The colours used by the keys of one unit's shown shift layer, keyed by their "RRGGBB" text
// (std::string order is byte order), and the state of the palette panel. Main thread only.
struct ColorPalette {
    std::map<std::string, ColorPaletteEntry> entries;
    bool dirty = true;
    int builtUnit = -1;
    int builtShift = -1;
    const void* builtConfiguration = nullptr; // which open configuration it describes
    bool showPalette = false;
    bool replaceOpen = false;
    RgbColor fromColor;
    RgbColor toColor;
    int selectedCount = 0; // ticked uses counted in the last drawn frame
};

// Another configuration became current (switch, open, close): the palette is dirty.
void notePaletteConfiguration(ColorPalette& palette, const void* configuration);
// A rebuild is due: dirty, or built for another unit or layer.
bool paletteNeedsRebuild(const ColorPalette& palette, int unit, int shift);
// The entries anew from the five built-in colours and every use in the layer.
void rebuildPalette(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift);
// An edited colour the palette does not hold makes it dirty.
void notePaletteColor(ColorPalette& palette, const RgbColor& color);
// A palette swatch was clicked: the replace section opens on that colour.
void openPaletteReplace(ColorPalette& palette, const RgbColor& from);
// Every ticked font, key and segment colour of the layer whose text equals the from colour's
// becomes the to colour (bar-graph colours never); the ticks stay. Returns how many changed.
int replaceTickedColors(KeyPadUnit& keys, int shift, const RgbColor& from, const RgbColor& to);

// One use of the from colour listed by the replace section.
struct PaletteUse {
    RgbColor* color = nullptr;
    KeyPadKey* key = nullptr;
    LogicTest* test = nullptr; // the condition of its colour item or label item
    const char* kind = "";     // "Font", "Key" or "Segment"
    int colorIndex = 0;        // 0 primary, else secondary
    int line = -1;             // segment colours only
    int segment = -1;
};
struct PaletteUses {
    std::vector<PaletteUse> fontUses;
    std::vector<PaletteUse> keyUses;
};
// The uses of the from colour in the layer, in key order; every other colour's tick is cleared.
PaletteUses collectPaletteUses(KeyPadUnit& keys, int shift, const RgbColor& from);
// Its check box's label: the key's name, which colour of what, and its condition as it evaluates
// now, for example "Gear Primary Key Color on Condition = 1 [TRUE]".
std::string paletteUseLabel(const PaletteUse& use);

// The colour pickers' floats: components / 255 and alpha 1; back as components x 255, truncated.
std::array<float, 4> toFloatColor(const RgbColor& color);
void fromFloatColor(RgbColor& color, const std::array<float, 4>& floats);
