#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// n random lower-case hexadecimal digits from a freshly seeded Mersenne Twister.
std::string generate_uuid(uint64_t n);

// Decimal text of a 32-bit integer, as printf "%d" writes it.
std::string itoString(int32_t value);

// True when the text is non-empty and holds only the digits 0-9.
bool is_number(const std::string& text);

// The text cut to at most maxBytes bytes, never inside a UTF-8 sequence.
std::string limitText(const std::string& text, size_t maxBytes);
// The number of characters: every byte that does not continue a UTF-8 sequence starts one.
size_t characterCount(const std::string& text);
// The text cut to at most maxCharacters characters, counted as characterCount does.
std::string limitCharacters(const std::string& text, size_t maxCharacters);

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(const std::string& text);
// Text from older files: valid UTF-8 stays as it is, anything else is read as Windows-1252 and
// returned as UTF-8 (the five bytes that code page leaves undefined become U+FFFD).
std::string utf8FromLegacyText(const std::string& text);

// The text without the UTF-8 byte-order mark some editors and spreadsheets write in front of it.
std::string_view withoutByteOrderMark(std::string_view text);
