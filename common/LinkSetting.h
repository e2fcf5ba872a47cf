#pragma once
#include <cstdint>
#include <string>

// A link setting from the environment, read alike by the plugin and the companion: absent, a
// decimal number from minimum to maximum, or anything else (the caller warns with the text and
// keeps its default).
struct LinkSettingValue {
    bool present = false;
    bool valid = false;
    int64_t number = 0;
    std::string text;
};

LinkSettingValue readLinkSetting(const char* name, int64_t minimum, int64_t maximum);
