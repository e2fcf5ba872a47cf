#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Text from files and peers as the windows show it. ImGui draws a wrapped text as one mesh of four
// vertices a character, so a text of more than about 16,000 characters overruns one mesh's 16-bit
// indices; windows show such lines cut and the log file keeps them whole.

constexpr std::size_t kLongestDisplayedLine = 2000;

// The line cut to kLongestDisplayedLine bytes (never inside a UTF-8 sequence), with a note of how
// many bytes were left out.
std::string lineForDisplay(const std::string& line);

// A text of several lines as separate display lines, each cut as above.
std::vector<std::string> displayLines(const std::string& text);
