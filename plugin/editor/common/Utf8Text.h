#pragma once
#include <string>

// Texts from files and other plugins may end inside a UTF-8 sequence or hold bytes that are no
// UTF-8 at all; ImGui reads past such an end. Every invalid byte becomes '?'.
std::string validUtf8(const std::string& text);
