#pragma once
#include <imgui.h>

#include <string>

// Adds a TrueType or OpenType font file to the current context's font atlas at the given pixel
// size. A file that cannot be read gives a "[WARNING] " line and ImGui's default font instead.
ImFont* addFontFile(const std::string& path, float sizePixels);
