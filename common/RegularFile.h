#pragma once
#include <string>

// Reads a whole file only when it is a regular file. Anything else of that name (a pipe, a
// device, a folder) is never read: a pipe without a writer would block the open, one with a
// writer the reads. The open never blocks. False with the reason otherwise.
bool readRegularFile(const std::string& path, std::string& bytes, std::string& error);
