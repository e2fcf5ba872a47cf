#pragma once
#include "plugin/model/KeyPadConfiguration.h"

#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

// Writing a keypad configuration: the document {"Tovenal Configuration": {...}} and its text.

// The whole document; "Last Saved Date" unless omitted. Brings the configuration up to date as
// it goes: Json Version 3, counts of keys recomputed, units with keys named "Unit <n>".
nlohmann::json writeKeyPadConfiguration(KeyPadConfiguration& configuration, bool omitSavedDate);

// A document as saved: indented by 4 blanks, text other than ASCII as its UTF-8 bytes. With
// replaceInvalidText, bytes that are not UTF-8 become U+FFFD; without, they raise the JSON
// library's error. The expected size, when known, saves growing the text.
std::string configurationDocumentText(const nlohmann::json& document, bool replaceInvalidText,
                                      std::size_t expectedSize = 0);

// The document without its saved date straight as text, the same as the dump of
// writeKeyPadConfiguration(configuration, true) but without building the document.
void writeKeyPadConfigurationText(JsonTextWriter& writer, KeyPadConfiguration& configuration);

// The comparison text: the document without the saved date, never failing. Expected about the
// size of the last snapshot unless told.
std::string keyPadConfigurationText(KeyPadConfiguration& configuration, std::size_t expectedSize = 0);

// The snapshot becomes the comparison text, written into the room the last snapshot had.
void retakeKeyPadSnapshot(KeyPadConfiguration& configuration, std::size_t expectedSize);
