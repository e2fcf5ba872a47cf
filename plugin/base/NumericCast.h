#pragma once
#include <cfloat>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

// Number conversions that are defined for every input.

// Float to int: values beyond the int range saturate at its ends, NaN gives 0. Truncation is
// toward zero, as a C cast would do.
inline int saturatingInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

inline int saturatingInt(float value) {
    return saturatingInt(static_cast<double>(value));
}

// Double to float as IEEE rounding does it, overflow going to infinity, without leaving the
// result to the compiler when the value is beyond the float range.
inline float narrowToFloat(double value) {
    if (value > static_cast<double>(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (value < -static_cast<double>(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// The double nearest the shortest decimal that reads back as value: 0.1f gives 0.1 where the
// widened float would be 0.10000000149011612, so a file shows a number as it was typed.
inline double shortestDecimal(float value) {
    char digits[48];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    double decimal = static_cast<double>(value);
    if (written.ec == std::errc{})
        std::from_chars(digits, written.ptr, decimal);
    return decimal;
}

// The "C" locale: numbers in files, expressions and display formats read and print the same
// whatever locale the simulator runs in.
inline locale_t numericLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The leading number of a text as atof reads it, in the "C" locale; end, when given, is left
// where reading stopped (at text when there is no number).
inline double leadingDecimal(const char* text, const char** end = nullptr) {
    char* stop = nullptr;
    const double value = strtod_l(text, &stop, numericLocale());
    if (end)
        *end = stop;
    return value;
}

// The leading integer of a text as atoi reads it (blanks, a sign, digits; 0 when there are no
// digits), saturated to the int range instead of overflowing; end, when given, is left after the
// digits (at text when there are none).
inline int leadingInteger(const char* text, const char** end = nullptr) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (*p < '0' || *p > '9') {
        if (end)
            *end = text;
        return 0;
    }
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (*p - '0');
    }
    if (end)
        *end = p;
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

inline int leadingInteger(const std::string& text) {
    return leadingInteger(text.c_str());
}
