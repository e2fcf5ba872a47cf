#pragma once
#include <cstdint>
#include <map>
#include <string>

// A key or dial the Stream Deck application has shown with the companion's action.
struct SDContext {
    std::string context;
    std::string controller; // "Keypad" or "Encoder"
    std::string keyName;
    int32_t column = 0;
    int32_t row = 0;
    bool isInMultiAction = false;
};

// A Stream Deck device and its contexts, in context order.
struct SDDevice {
    std::string deviceID;
    std::map<std::string, SDContext> contexts;
};
