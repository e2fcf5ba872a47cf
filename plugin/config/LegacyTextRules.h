#pragma once

#include "plugin/base/Utilities.h"

#include <cstddef>
#include <string>
#include <vector>

// What the small text languages of the legacy key files share: lists split at every ';', their
// length and entry limits, and the notes a parser leaves about text it had to drop or cut.

constexpr std::size_t kLegacyListTextLimit = 1999; // speech, command and colour lists
constexpr std::size_t kLegacyLabelTextLimit = 499; // a label, each of its items and lines
constexpr std::size_t kLegacyListEntryLimit = 99;  // a list of more entries is refused whole

constexpr const char* kLegacyTooManyStrings = "Too Many Conditional Strings";

bool isLegacySpace(char c);

// Texts of what a parser dropped or cut, for the reader to log with the line and file.
using LegacyWarnings = std::vector<std::string>;

std::string withoutWhitespace(const std::string& text);

// The text cut to the limit in bytes on a character boundary; a cut leaves a note naming what
// was cut.
std::string cutToLimit(const std::string& text, std::size_t limit, const std::string& what,
                       LegacyWarnings* warnings);
// The same for a field whose limit counts characters (key and unit names).
std::string cutToCharacterLimit(const std::string& text, std::size_t limit, const std::string& what,
                                LegacyWarnings* warnings);
// The text between the first '[' and the first ']' after it; false (and text untouched) when
// there is no such pair.
bool bracketPair(const std::string& text, std::size_t& open, std::size_t& close);
