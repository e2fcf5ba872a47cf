#pragma once
#include <string>

// Files are written whole or not at all: the text goes to a temporary file in the same folder,
// which then replaces the target. A target that exists and is not a plain file is refused.
bool writeTextFileWhole(const std::string& path, const std::string& text);

// The whole file; false when it cannot be opened.
bool readTextFile(const std::string& path, std::string& text);
