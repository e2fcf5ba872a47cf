#pragma once
#include "plugin/base/NumericCast.h"
#include "plugin/model/ParserException.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// The arithmetic of the expression language: what each operator and built-in function
// computes and when it fails. The compiled program and the registered function entries both
// call these, so the rules live in one place.
namespace expression_math {

inline const char* const kDivisionByZero = "Division by Zero";
inline const char* const kInfinity = "INFINITY encountered.";
inline const char* const kNegativeRoot =
    "Error: value for square root must be greater than or equal to zero.";

[[noreturn]] inline void fail(const char* message) {
    throw CParserException(message);
}

inline double truthOf(bool value) {
    return value ? 1.0 : 0.0;
}

// NaN counts as non-zero, so it is "true" for IF, "|" and "&".
inline bool isTrue(double value) {
    return value != 0.0;
}

// What both divisions refuse: an infinite operand, a zero divisor.
inline void checkDivisionOperands(double a, double b) {
    if (std::isinf(a))
        fail(kInfinity);
    if (b == 0.0)
        fail(kDivisionByZero);
    if (std::isinf(b))
        fail(kInfinity);
}

inline double divide(double a, double b) {
    checkDivisionOperands(a, b);
    return a / b;
}

// Remainder of floor(a) by floor(b) as ints, with the sign of the dividend. The ints are
// saturated and the division is done in 64 bits, so INT_MIN by -1 is 0, not a trap.
inline double modulo(double a, double b) {
    checkDivisionOperands(a, b);
    const int64_t i = saturatingInt(std::floor(a));
    const int64_t j = saturatingInt(std::floor(b));
    if (j == 0)
        fail(kDivisionByZero);
    return static_cast<double>(i % j);
}

inline double cotangent(double x) {
    const double t = std::tan(x);
    if (t == 0.0)
        fail(kDivisionByZero);
    if (std::isinf(t))
        fail(kInfinity);
    return 1.0 / t;
}

inline double squareRoot(double x) {
    if (x < 0.0)
        fail(kNegativeRoot);
    return std::sqrt(x);
}

inline double logarithmToBase(double a, double b) {
    const double la = std::log(a);
    if (std::isinf(la))
        fail(kInfinity);
    const double lb = std::log(b);
    if (lb == 0.0)
        fail(kDivisionByZero);
    if (std::isinf(lb))
        fail(kInfinity);
    return la / lb;
}

inline double sign(double x) {
    if (x < 0.0)
        return -1.0;
    if (x > 0.0)
        return 1.0;
    return 0.0;
}

inline double truncateToInt(double x) {
    return saturatingInt(x);
}

// rand() is at most 32767, so the 64-bit product of it and any int cannot overflow.
// The C library's rand() scaled to 0..32767, the range the formulas were written for; glibc's
// own reaches 2^31 - 1, which would multiply every result by 65536.
inline int64_t randomDraw() {
    return std::rand() / (RAND_MAX / 32768 + 1);
}

inline double randomInt(double x) {
    const int64_t n = saturatingInt(x);
    return static_cast<double>((randomDraw() * n) / 32767);
}

inline double randomReal(double x) {
    return static_cast<double>(randomDraw()) * x / 32767.0;
}

inline double hyperbolicSine(double x) {
    return (std::exp(x) - std::exp(-x)) * 0.5;
}
inline double hyperbolicCosine(double x) {
    return (std::exp(-x) + std::exp(x)) * 0.5;
}

inline double minimum(const double* values, int count) {
    double result = values[0];
    for (int i = 1; i < count; ++i)
        if (values[i] < result)
            result = values[i];
    return result;
}

inline double maximum(const double* values, int count) {
    double result = values[0];
    for (int i = 1; i < count; ++i)
        if (values[i] > result)
            result = values[i];
    return result;
}

inline double sum(const double* values, int count) {
    double result = 0.0;
    for (int i = 0; i < count; ++i)
        result += values[i];
    return result;
}

inline double average(const double* values, int count) {
    return sum(values, count) / count;
}

} // namespace expression_math
