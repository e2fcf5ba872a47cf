#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

// Typed reading of the members of configuration records. A reader takes a member only when it
// has the kind it expects; a member of another kind counts as absent. Reading from JSON null
// finds every member absent; reading from any other value that is not an object raises the JSON
// library's type error, as the record readers expect.
namespace json_fields {

// The member, or null when absent.
const nlohmann::json* member(const nlohmann::json& record, const char* key);

// Each returns true and stores the value when the member has the kind.
bool readText(const nlohmann::json& record, const char* key, std::string& out,
              std::size_t maxBytes = std::string::npos);
bool readFlag(const nlohmann::json& record, const char* key, bool& out);
bool readInteger(const nlohmann::json& record, const char* key, int& out);  // JSON integer, any sign
bool readReal(const nlohmann::json& record, const char* key, float& out);   // with fraction or exponent
bool readNumber(const nlohmann::json& record, const char* key, float& out); // integer or real
const nlohmann::json* readObject(const nlohmann::json& record, const char* key);
// A member the reader goes into: null when absent or JSON null. A member of any other kind counts
// as absent too, but is named in a "[WARNING] " line added to `error`, since what it held is lost.
const nlohmann::json* indexedObject(const nlohmann::json& record, const char* key, std::string& error);

// The kind of a value as the messages name it: "an object", "an array", "text", "a number", ...
std::string kindName(const nlohmann::json& value);
// Raises the JSON library's type error, saying what the file holds, when the document read as a
// whole is neither an object nor (when allowed) null.
void requireDocumentObject(const nlohmann::json& document, bool nullAllowed);
// A member that must be there with the kind: anything else raises the JSON library's error
// naming the member and what it is ("\"Comments\" is an object where text belongs").
std::string requiredText(const nlohmann::json& record, const char* key);
bool requiredFlag(const nlohmann::json& record, const char* key);
double requiredNumber(const nlohmann::json& record, const char* key);

} // namespace json_fields
