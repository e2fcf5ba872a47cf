#pragma once
#include <cstddef>
#include <string>

// Display formats that come from files or users (formula and label "Format" texts) are printf
// formats we never hand to printf unchecked. A format is accepted when it holds exactly one
// numeric directive - "%", flags from "-+ #0", a width and a precision of at most three digits
// each, an optional "l" before a floating conversion, and one of "diuoxX" or "fFeEgG" - with
// "%%" as a literal percent sign and any other text printed as it stands. Anything else (no
// directive, two directives, "%s", "%n", "*", other length modifiers) is refused and the
// caller's default format is used instead. Numbers are written in the "C" locale.

enum class NumberFormatKind { Refused, Integer, Real };

// What kind of value the format prints, or Refused.
NumberFormatKind classifyNumberFormat(const char* format);

// Prints the value with the format, or with defaultFormat (a literal of the caller) when the
// format is refused. Integer directives print the value truncated toward zero and saturated to
// the int range. The text is cut to fit the buffer and always terminated; returns its length.
std::size_t formatNumber(char* buffer, std::size_t size, const char* format, double value,
                         const char* defaultFormat);

std::string formatNumber(const std::string& format, double value, const char* defaultFormat);
