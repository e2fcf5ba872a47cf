#pragma once
#include "XPLMDataAccess.h"

#include <optional>
#include <string>
#include <vector>

namespace xpsim {

// One line of X-Plane's DataRefs.txt: name, type (int, float, double, int[8], float[8], byte[260],
// or several joined by '|' for a dual-typed dataref), writable y/n, units, description.
struct DataRefDefinition {
    std::string name;
    XPLMDataTypeID types = xplmType_Unknown;
    int size = 0; // elements of an array, bytes of a byte array
    bool writable = false;
    std::string units;
    std::string description;
};

// One line of Commands.txt: name, then the description after a tab or blanks.
struct CommandSpec {
    std::string name;
    std::string description;
};

// A line that holds no name (header, blank, comment) gives nothing; a malformed one an error.
struct DataRefLine {
    std::optional<DataRefDefinition> definition;
    std::string error;
};

DataRefLine parseDataRefLine(const std::string& line);
std::optional<CommandSpec> parseCommandLine(const std::string& line);

struct DataRefFile {
    std::vector<DataRefDefinition> datarefs;
    std::vector<std::string> errors; // "DataRefs.txt:LINE: message"
};

// Each reads only a regular file, and never waits on a pipe of that name: anything else is an
// error and gives nothing (a missing Commands.txt gives nothing without an error).
DataRefFile readDataRefsFile(const std::string& path);
std::vector<CommandSpec> readCommandsFile(const std::string& path, std::vector<std::string>* errors = nullptr);

} // namespace xpsim
