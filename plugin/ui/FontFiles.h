#pragma once
#include <imgui.h>

#include <string>

// Whether the atlas's FreeType rasteriser can draw the font in these bytes at sizes up to
// largestPixels: a face with Unicode characters whose glyphs load and render as the atlas renders
// them, each small enough for the rasteriser's scratch buffer. Anything else (text, random bytes, a
// cut file, metrics that blow the glyphs up) would make the atlas build fail, abort or overrun. The
// check's own cost is bounded whatever the bytes hold: a font whose glyphs would need more points or
// pixels than a few times a real font's is refused.
bool fontBytesRasterisable(const std::string& bytes, float largestPixels);

// Adds bytes already found rasterisable to the atlas (the current context's) at the given pixel size.
ImFont* addFontBytes(ImFontAtlas& atlas, const std::string& bytes, float sizePixels);
ImFont* addFontBytes(const std::string& bytes, float sizePixels);

// Adds a TrueType or OpenType font file to the current context's font atlas at the given pixel
// size. A file that cannot be read or rasterised gives a "[WARNING] " line and ImGui's default font
// instead. Into the atlas given, or the current context's.
ImFont* addFontFile(ImFontAtlas& atlas, const std::string& path, float sizePixels);
ImFont* addFontFile(const std::string& path, float sizePixels);

// Builds the atlas with FreeType. Should that fail, every font keeps its ImFont (widgets hold them)
// and is rebuilt from ImGui's default font, with a "[WARNING] " line naming the window.
void buildFontAtlas(ImFontAtlas& atlas, const std::string& windowTitle);
