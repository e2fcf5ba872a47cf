#pragma once
#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

class VistrelConfiguration;

// The camera plugin's configuration carried inside a keypad or Stream Deck configuration:
// {"Comments": text, "Lines": numbered list of the camera file's lines}.

// Empties the lines, reads them and splits them into rows. A line that is not text ends the
// read with "Unexpected error reading Vistrel Configuration \n".
std::string readVistrelConfiguration(VistrelConfiguration& configuration, const nlohmann::json& value);
// "Lines" is left out when there are none.
nlohmann::json writeVistrelConfiguration(const VistrelConfiguration& configuration);
void writeVistrelConfigurationText(JsonTextWriter& writer, const VistrelConfiguration& configuration);
