#pragma once
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

// Float-to-int conversions that are defined for every input: values beyond the int range
// saturate at its ends, NaN gives 0. Truncation is toward zero, as a C cast would do.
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

// The leading integer of a text as atoi reads it (blanks, a sign, digits; 0 when there are no
// digits), saturated to the int range instead of overflowing.
inline int leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
