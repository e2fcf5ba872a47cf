#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading and writing the JSON texts of the link. Readers are strict: a member of another kind
// or out of range reads as none, and the caller drops the message.

// Deepest nesting of arrays and objects in a JSON text, found without parsing it.
int linkJsonDepth(const std::string& text);

// Bytes of the longest string in a JSON text as written (escapes not decoded), found without
// parsing it.
size_t linkJsonLongestString(const std::string& text);

// None when the text nests deeper than kLinkMaxJsonDepth or is not valid JSON (UTF-8 included).
std::optional<nlohmann::json> parseLinkText(const std::string& text);

// Compact, members in byte order of their names; invalid UTF-8 never throws.
std::string linkMessageText(const nlohmann::json& message);

std::optional<std::string> linkString(const nlohmann::json& message, const char* name);
std::optional<int32_t> linkInt32(const nlohmann::json& message, const char* name);
std::optional<bool> linkBool(const nlohmann::json& message, const char* name);
// An image number: 0 to 4294967295, or a negative 32-bit value taken as its unsigned twin.
std::optional<uint32_t> linkImageId(const nlohmann::json& message, const char* name);

// A text member of a received message that is longer than its bound (kLinkMaxIdBytes and its
// neighbours in LinkProtocol.h).
struct OversizedLinkMember {
    const char* name;
    size_t size;
    size_t bound;
};
// The first bounded member of the message that is too long, or none.
std::optional<OversizedLinkMember> findOversizedLinkMember(const nlohmann::json& message);

// Number of carried messages a "Messages" value stands for: 0 for null, the size of an object or
// array, 1 for anything else.
size_t linkGroupCount(const nlohmann::json& messages);

// {"Message": "Group Message", "Messages": {"0": ..., "1": ...}} in the order given.
nlohmann::json makeLinkGroupMessage(const std::vector<nlohmann::json>& messages);
