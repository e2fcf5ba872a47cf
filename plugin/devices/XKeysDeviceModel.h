#pragma once
#include <cstdint>

// One row of the fixed X-keys model table.
struct XKeysModel {
    const char* name;
    int32_t productId;
    // Key indexes the model's data reports and LED commands use.
    int32_t keyCount;
    // 1: one colour; 2: blue bank 0 and red bank 1.
    int32_t ledBanks;
};

// The first model row with this product id, or none.
const XKeysModel* findXKeysModel(int32_t productId);
