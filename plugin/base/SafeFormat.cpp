#include "plugin/base/SafeFormat.h"

#include "plugin/base/NumericCast.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

constexpr int kMaxDigits = 3;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips up to kMaxDigits digits; false when there are more.
bool skipNumber(const char*& p) {
    int digits = 0;
    while (isDigit(*p)) {
        if (++digits > kMaxDigits)
            return false;
        ++p;
    }
    return true;
}

// Reads one directive after its "%"; returns its kind or Refused.
NumberFormatKind readDirective(const char*& p) {
    while (*p && std::strchr("-+ #0", *p))
        ++p;
    if (!skipNumber(p))
        return NumberFormatKind::Refused;
    if (*p == '.') {
        ++p;
        if (!skipNumber(p))
            return NumberFormatKind::Refused;
    }
    const bool longModifier = *p == 'l';
    if (longModifier)
        ++p;
    const char conversion = *p;
    if (conversion == '\0')
        return NumberFormatKind::Refused;
    ++p;
    if (std::strchr("fFeEgG", conversion))
        return NumberFormatKind::Real;
    if (!longModifier && std::strchr("diuoxX", conversion))
        return NumberFormatKind::Integer;
    return NumberFormatKind::Refused;
}

bool isUnsignedConversion(const char* format) {
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && !std::strchr("diuoxXfFeEgG", *p))
            ++p;
        return *p && std::strchr("uoxX", *p);
    }
    return false;
}

// The format has been checked: one directive of the given kind and nothing else to read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
int printValue(char* buffer, std::size_t size, const char* format, NumberFormatKind kind, double value) {
    const locale_t previous = uselocale(numericLocale());
    int written = 0;
    if (kind == NumberFormatKind::Real) {
        written = std::snprintf(buffer, size, format, value);
    } else if (isUnsignedConversion(format)) {
        written = std::snprintf(buffer, size, format, static_cast<unsigned>(saturatingInt(value)));
    } else {
        written = std::snprintf(buffer, size, format, saturatingInt(value));
    }
    uselocale(previous);
    return written;
}
#pragma GCC diagnostic pop

// The format to use and its kind: the caller's when accepted, else the default's.
NumberFormatKind chooseFormat(const char*& format, const char* defaultFormat) {
    const NumberFormatKind kind = classifyNumberFormat(format);
    if (kind != NumberFormatKind::Refused)
        return kind;
    format = defaultFormat;
    return classifyNumberFormat(format);
}

} // namespace

NumberFormatKind classifyNumberFormat(const char* format) {
    if (!format)
        return NumberFormatKind::Refused;
    NumberFormatKind found = NumberFormatKind::Refused;
    for (const char* p = format; *p;) {
        if (*p++ != '%')
            continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        if (found != NumberFormatKind::Refused)
            return NumberFormatKind::Refused;
        found = readDirective(p);
        if (found == NumberFormatKind::Refused)
            return NumberFormatKind::Refused;
    }
    return found;
}

std::size_t formatNumber(char* buffer, std::size_t size, const char* format, double value,
                         const char* defaultFormat) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    const NumberFormatKind kind = chooseFormat(format, defaultFormat);
    if (kind == NumberFormatKind::Refused)
        return 0;
    const int written = printValue(buffer, size, format, kind, value);
    if (written < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return std::min(static_cast<std::size_t>(written), size - 1);
}

std::string formatNumber(const std::string& format, double value, const char* defaultFormat) {
    const char* chosen = format.c_str();
    const NumberFormatKind kind = chooseFormat(chosen, defaultFormat);
    if (kind == NumberFormatKind::Refused)
        return std::string();
    const int needed = printValue(nullptr, 0, chosen, kind, value);
    if (needed <= 0)
        return std::string();
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    printValue(text.data(), text.size(), chosen, kind, value);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}
