#pragma once
#include <string>

// Standard Base64 (RFC 4648): "+/" alphabet, "=" padding, no line breaks.
std::string base64Encode(const std::string& bytes);

// Decodes text into out. Returns an empty text on success, otherwise the reason; out is then left
// as it was.
std::string base64Decode(const std::string& text, std::string& out);
