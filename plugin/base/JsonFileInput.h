#pragma once
#include "plugin/base/TextFileReader.h"

#include <nlohmann/json.hpp>

// nlohmann's parse of a whole file read piece by piece, as quick as from a text in memory. Throws
// as nlohmann::json::parse does; a file that fails midway ends there (see TextFileReader).
nlohmann::json parseJsonFile(TextFileReader& file);
