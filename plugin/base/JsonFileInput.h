#pragma once
#include "plugin/base/TextFileReader.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

// nlohmann's parse of a whole file read piece by piece, as quick as from a text in memory. Throws
// as nlohmann::json::parse does; a file that fails midway ends there (see TextFileReader).
nlohmann::json parseJsonFile(TextFileReader& file);

// Where a text stops being JSON, as "line L, column C" (the column counts bytes from 1), taken
// from the parser's error; "" for any other error.
std::string jsonErrorPlace(const std::exception& error);
// The same, as " (the JSON breaks at line L, column C)" for the end of a log line; "" when unknown.
std::string jsonErrorPlaceNote(const std::exception& error);
// For the end of the log line of a read that ended: where the JSON breaks as above, or what the
// reader met that it could not take (" (the file holds an array where an object belongs)"), as
// the JSON library's error says it; "" for any other error.
std::string jsonErrorNote(const std::exception& error);
