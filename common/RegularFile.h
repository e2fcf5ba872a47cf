#pragma once
#include <cstddef>
#include <string>

// Far above any list or layout file, so a file that keeps growing is refused, not read for ever.
constexpr std::size_t kMaxRegularFileBytes = 64u << 20;

// Reads a whole file only when it is a regular file of at most kMaxRegularFileBytes. Anything
// else of that name (a pipe, a device, a folder) is never read: a pipe without a writer would
// block the open, one with a writer the reads. The open never blocks. False with the reason
// otherwise. The companion's and xpsim's reads go through here, the plugin's through its own
// text-file reader.
bool readRegularFile(const std::string& path, std::string& bytes, std::string& error);
