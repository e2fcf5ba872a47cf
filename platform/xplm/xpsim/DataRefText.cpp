/*
 * Turns dataref values into text and back for the host. readText and writeText choose among four
 * forms: a scalar through the widest served type, one element when index is 0 or more, a whole
 * numeric array read as a bracketed list, or a byte array as a string. Numbers print with the
 * fewest digits that read back to the same value. Every write goes as Writer::Host, and failures
 * answer false with a sentence in error.
 */
#include "xpsim/DataRefText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace xpsim {
namespace {

// The scalar type to use: the widest one the dataref offers and (for an accessor) serves.
XPLMDataTypeID scalarType(const DataRef& ref, bool forWriting) {
    // Simulator datarefs serve every type they offer. A plugin dataref offering Float and Double,
    // with only readFloat set, reads as Float.
    const auto& a = ref.accessor;
    const bool sims = ref.isSimulators();
    const bool doubleServed = sims || (forWriting ? a.writeDouble != nullptr : a.readDouble != nullptr);
    const bool floatServed = sims || (forWriting ? a.writeFloat != nullptr : a.readFloat != nullptr);
    const bool intServed = sims || (forWriting ? a.writeInt != nullptr : a.readInt != nullptr);
    if (ref.offers(xplmType_Double) && doubleServed) {
        return xplmType_Double;
    }
    if (ref.offers(xplmType_Float) && floatServed) {
        return xplmType_Float;
    }
    if (ref.offers(xplmType_Int) && intServed) {
        return xplmType_Int;
    }
    return xplmType_Unknown;
}

// With several array types, float wins over int and int over bytes.
XPLMDataTypeID arrayType(const DataRef& ref) {
    if (ref.offers(xplmType_FloatArray)) {
        return xplmType_FloatArray;
    }
    if (ref.offers(xplmType_IntArray)) {
        return xplmType_IntArray;
    }
    if (ref.offers(xplmType_Data)) {
        return xplmType_Data;
    }
    return xplmType_Unknown;
}

bool readElement(const DataRef& ref, int index, double& value, std::string& error) {
    const auto type = arrayType(ref);
    int count = 0;
    if (type == xplmType_FloatArray) {
        float v = 0.0f;
        count = getFloatArray(ref, &v, index, 1);
        value = v;
    } else if (type == xplmType_IntArray) {
        int v = 0;
        count = getIntArray(ref, &v, index, 1);
        value = v;
    } else if (type == xplmType_Data) {
        unsigned char v = 0;
        count = getBytes(ref, &v, index, 1);
        value = v;
    } else {
        error = ref.name + " is not an array";
        return false;
    }
    // Any count other than one, including an accessor answering 0, is reported as beyond the end.
    if (count != 1) {
        error = ref.name + "[" + std::to_string(index) + "] is beyond the end of the array";
        return false;
    }
    return true;
}

std::string readAllElements(const DataRef& ref) {
    const auto type = arrayType(ref);
    std::string text = "[";
    if (type == xplmType_FloatArray) {
        // The first call asks for the size; the vector is then cut to what the second call filled,
        // in case an accessor delivers fewer.
        std::vector<float> values(static_cast<size_t>(std::max(0, getFloatArray(ref, nullptr, 0, 0))));
        values.resize(
            static_cast<size_t>(getFloatArray(ref, values.data(), 0, static_cast<int>(values.size()))));
        for (size_t i = 0; i < values.size(); ++i) {
            text += (i > 0 ? ", " : "") + formatNumber(values[i], true);
        }
    } else {
        std::vector<int> values(static_cast<size_t>(std::max(0, getIntArray(ref, nullptr, 0, 0))));
        values.resize(
            static_cast<size_t>(getIntArray(ref, values.data(), 0, static_cast<int>(values.size()))));
        for (size_t i = 0; i < values.size(); ++i) {
            text += (i > 0 ? ", " : "") + std::to_string(values[i]);
        }
    }
    return text + "]";
}

std::string readByteText(const DataRef& ref) {
    constexpr int kLargestText = 1 << 20;
    // Capped at 1,048,576 bytes. The extra zero byte ends the string even when the bytes hold
    // none, and the text stops at the first zero byte.
    const int size = std::clamp(getBytes(ref, nullptr, 0, 0), 0, kLargestText);
    std::vector<char> bytes(static_cast<size_t>(size) + 1, '\0');
    getBytes(ref, bytes.data(), 0, static_cast<int>(bytes.size()) - 1);
    return std::string(bytes.data());
}

// An int (or a byte, which goes through one) takes only what truncates into an int: the
// conversion of anything else is undefined.
bool fitsInt(double value) {
    // 2147483647.9 truncates to 2147483647 and fits; 2147483648.0 does not.
    const double whole = std::trunc(value);
    return whole >= static_cast<double>(INT32_MIN) && whole <= static_cast<double>(INT32_MAX);
}

// Answers true when it refuses, after filling error.
bool refuseBeyondInt(double value, const std::string& target, std::string& error) {
    if (fitsInt(value)) {
        return false;
    }
    error = formatNumber(value, false) + " is beyond the int range of " + target;
    return true;
}

bool writeElement(DataRef& ref, int index, double value, std::string& error) {
    const auto type = arrayType(ref);
    if (type == xplmType_Unknown) {
        error = ref.name + " is not an array";
        return false;
    }
    int size = 0;
    if (type == xplmType_FloatArray) {
        size = getFloatArray(ref, nullptr, 0, 0);
    } else if (type == xplmType_IntArray) {
        size = getIntArray(ref, nullptr, 0, 0);
    } else {
        size = getBytes(ref, nullptr, 0, 0);
    }
    // The index is checked against the size the getter reports, before any conversion.
    if (index < 0 || index >= size) {
        error = ref.name + "[" + std::to_string(index) + "] is beyond the end of the array";
        return false;
    }
    if (type != xplmType_FloatArray &&
        refuseBeyondInt(value, ref.name + "[" + std::to_string(index) + "]", error)) {
        return false;
    }
    if (type == xplmType_FloatArray) {
        const float v = static_cast<float>(value);
        setFloatArray(ref, &v, index, 1, Writer::Host);
    } else if (type == xplmType_IntArray) {
        const int v = static_cast<int>(value);
        setIntArray(ref, &v, index, 1, Writer::Host);
    } else {
        // Bytes wrap modulo 256 after the int check: 300 stores 44, and -1 stores 255.
        const auto v = static_cast<unsigned char>(static_cast<int>(value));
        setBytes(ref, &v, index, 1, Writer::Host);
    }
    return true;
}

// The text fills the array (a name of exactly the array's size has no terminating zero, as a
// five-letter identifier in five bytes); the bytes after a shorter text become zero.
bool writeByteText(DataRef& ref, const std::string& text, std::string& error) {
    constexpr int kLargestText = 1 << 20;
    const int size = std::clamp(getBytes(ref, nullptr, 0, 0), 0, kLargestText);
    // With 8 bytes, 'ABCDEFGHI' is refused.
    if (text.size() > static_cast<size_t>(size)) {
        error = "'" + text + "' is longer than the " + std::to_string(size) + " bytes of " + ref.name;
        return false;
    }
    std::vector<char> bytes(static_cast<size_t>(size), '\0');
    std::copy(text.begin(), text.end(), bytes.begin());
    setBytes(ref, bytes.data(), 0, size, Writer::Host);
    return true;
}

} // namespace

std::string formatNumber(double value, bool singlePrecision) {
    if (std::isnan(value) || std::isinf(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    char text[64];
    int precision = 1;
    // Tries 1 to 16 significant digits and keeps the first that reads back equal; if none does,
    // precision ends at 17. A single-precision value compares as float: 0.1f stops at one digit,
    // '0.1', where comparing as doubles would run to 17.
    for (; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        const double back = std::strtod(text, nullptr);
        if (singlePrecision ? static_cast<float>(back) == static_cast<float>(value) : back == value) {
            break;
        }
    }
    // Whole digits stay digits: 5000, not 5e+03.
    const double magnitude = std::fabs(value);
    if (magnitude >= 1.0 && magnitude < 1e15) {
        // For 5000 the loop stops at 1 digit, which %g writes as 5e+03; floor(log10 5000) + 1
        // raises it to 4. Values of 1e15 and above keep the exponent form.
        precision = std::max(precision, static_cast<int>(std::floor(std::log10(magnitude))) + 1);
    }
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    return text;
}

bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Rejects empty text, trailing characters ('12abc', '1 '), overflow such as '1e400', and inf
    // or nan; errno is cleared first because strtod sets it only on error.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool readNumber(const DataRef& ref, int index, double& value, std::string& error) {
    if (!ref.isGood()) {
        error = ref.name + " is not served by anyone";
        return false;
    }
    // An index of 0 or more selects one array element; a negative index means the single value.
    if (index >= 0) {
        return readElement(ref, index, value, error);
    }
    switch (scalarType(ref, false)) {
    case xplmType_Double:
        value = getDouble(ref);
        return true;
    case xplmType_Float:
        value = getFloat(ref);
        return true;
    case xplmType_Int:
        value = getInt(ref);
        return true;
    default:
        error = ref.name + " has no single value; give an index";
        return false;
    }
}

bool readText(const DataRef& ref, int index, std::string& text, std::string& error) {
    if (!ref.isGood()) {
        error = ref.name + " is not served by anyone";
        return false;
    }
    // Without an index and without a scalar type, byte arrays read as text and numeric arrays as a
    // list.
    if (index < 0 && scalarType(ref, false) == xplmType_Unknown) {
        if (arrayType(ref) == xplmType_Data) {
            text = readByteText(ref);
            return true;
        }
        if (arrayType(ref) != xplmType_Unknown) {
            text = readAllElements(ref);
            return true;
        }
    }
    double value = 0.0;
    if (!readNumber(ref, index, value, error)) {
        return false;
    }
    // Float values print in single precision, so a float 0.1 reads as '0.1'.
    const bool single =
        index >= 0 ? arrayType(ref) == xplmType_FloatArray : scalarType(ref, false) == xplmType_Float;
    text = formatNumber(value, single);
    return true;
}

bool writeNumber(DataRef& ref, int index, double value, std::string& error) {
    // Writing as host, a read-only simulator dataref still passes; a dataref nobody serves gets
    // its own message.
    if (!canWrite(ref, Writer::Host)) {
        error = ref.name + (ref.isGood() ? " is read-only" : " is not served by anyone");
        return false;
    }
    if (index >= 0) {
        return writeElement(ref, index, value, error);
    }
    switch (scalarType(ref, true)) {
    case xplmType_Double:
        setDouble(ref, value, Writer::Host);
        return true;
    case xplmType_Float:
        setFloat(ref, static_cast<float>(value), Writer::Host);
        return true;
    case xplmType_Int:
        if (refuseBeyondInt(value, ref.name, error)) {
            return false;
        }
        setInt(ref, static_cast<int>(value), Writer::Host);
        return true;
    default:
        error = ref.name + " has no single value; give an index";
        return false;
    }
}

bool writeText(DataRef& ref, int index, const std::string& text, std::string& error) {
    // Only a byte array with no scalar type takes the text verbatim; anything else must parse as a
    // number, so 'abc' written to a float dataref is refused.
    if (index < 0 && scalarType(ref, true) == xplmType_Unknown && arrayType(ref) == xplmType_Data) {
        if (!canWrite(ref, Writer::Host)) {
            error = ref.name + (ref.isGood() ? " is read-only" : " is not served by anyone");
            return false;
        }
        return writeByteText(ref, text, error);
    }
    double value = 0.0;
    if (!parseNumber(text, value)) {
        error = "'" + text + "' is not a number";
        return false;
    }
    return writeNumber(ref, index, value, error);
}

} // namespace xpsim
