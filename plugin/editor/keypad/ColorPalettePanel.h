#pragma once
#include "plugin/editor/keypad/ColorPalette.h"

class KeyPadUnit;

// The palette panel of the keypad editor's colour tabs: swatches of the palette and, once one is
// clicked, the replace section with the lists of the uses of that colour. Rebuilds the palette
// when it is due. True when a replace changed the configuration. Inside a window's frame.
bool drawColorPalettePanel(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift);
// The replace section alone (the benchmark draws it over full layers).
bool drawPaletteReplaceSection(ColorPalette& palette, KeyPadUnit& keys, int unit, int shift);
