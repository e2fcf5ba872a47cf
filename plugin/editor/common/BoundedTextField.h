#pragma once
#include <imgui.h>

#include <cstddef>
#include <string>

// A single-line text field whose typing limit is in bytes: text loaded longer than the limit is
// shown whole and stays whole until edited; an edit is cut to the limit on a UTF-8 boundary.
// True on the frame the text changed.
bool boundedInputText(const std::string& label, std::string& text, std::size_t maxBytes,
                      ImGuiInputTextFlags flags = 0);
