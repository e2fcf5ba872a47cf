#pragma once
#include <string>
#include <vector>

// A combo over a number stored in a file. It previews entry `shown` (-1: an empty preview for a
// value outside the list, which stays until the user picks an entry) and answers true with the
// picked entry when the user chooses one. Inside a window's frame.
bool drawIndexCombo(const char* label, int shown, const std::vector<std::string>& entries, int& picked);
