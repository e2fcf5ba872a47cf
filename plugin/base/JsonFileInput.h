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
