#pragma once
#include <climits>
#include <cmath>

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
