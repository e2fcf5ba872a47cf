#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>

// The "unsigned" kind of the configuration files: a JSON integer that is not negative, whether
// the parser stored it signed or unsigned.
inline bool isUnsignedInteger(const nlohmann::json& value) {
    return value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
}

// The value of an unsigned integer (see isUnsignedInteger).
inline uint64_t unsignedValue(const nlohmann::json& value) {
    return value.is_number_unsigned() ? value.get<uint64_t>() : static_cast<uint64_t>(value.get<int64_t>());
}
