#pragma once
#include <imgui.h>

#include <cstddef>
#include <string>

// Text fields that show a loaded text whole however long it is, while typing and pasting stop at
// limit bytes on a character boundary. True when the text changed this frame.
bool inputTextWithTypingLimit(const char* label, std::string& text, std::size_t limit,
                              ImGuiInputTextFlags flags = 0);
bool inputTextMultilineWithTypingLimit(const char* label, std::string& text, std::size_t limit,
                                       const ImVec2& size);
