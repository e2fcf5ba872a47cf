#pragma once
#include <imgui.h>

#include <string>

// The editors' one-glyph buttons of the icon font (icon.ttf): 20 wide, a tooltip while hovered,
// true on the frame they are clicked; the caller decides what a click does.
bool copyIconButton(ImFont* iconFont, const std::string& id, const std::string& tooltip);
bool duplicateIconButton(ImFont* iconFont, const std::string& id, const std::string& tooltip);
bool editIconButton(ImFont* iconFont, const std::string& id, const std::string& tooltip);
// The closed lock, drawn red, while locked.
bool lockIconButton(ImFont* iconFont, const std::string& id, bool locked);
// Play (green) while playing, else pause (red); an empty tooltip says "Play" or "Pause".
bool pausePlayIconButton(ImFont* iconFont, const std::string& id, bool playing, const std::string& tooltip);
bool popOutIconButton(ImFont* iconFont, const std::string& id);
bool commentToggleIconButton(ImFont* iconFont, const std::string& id);
