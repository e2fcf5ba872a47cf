#pragma once
#include <cstdint>

// Where a model's data reports hold its keys.
enum class XKeysKeyLayout {
    kColumns, // key K: bit K % 8 of key byte K / 8, a column of eight keys a byte
    kStick,   // key K: bit K / 4 of key byte K % 4, the Sticks' four bytes
};

// How a model numbers its LEDs.
enum class XKeysLedLayout {
    kBanks,          // bank x key count + key
    kStickBacklight, // one bank, eight indexes a row of six keys: keys 0-5, 6-11, 12-15 at 0, 8, 16
};

// One row of the fixed X-keys model table.
struct XKeysModel {
    const char* name;
    int32_t productId;
    // Key indexes the model's data reports and LED commands use.
    int32_t keyCount;
    // 1: one colour; 2: blue bank 0 and red bank 1.
    int32_t ledBanks;
    XKeysKeyLayout keyLayout;
    XKeysLedLayout ledLayout;

    // The LED command's index of a key's LED in a bank below ledBanks; -1 when the key has none.
    int ledIndex(int bank, int key) const;
};

// The first model row with this product id, or none.
const XKeysModel* findXKeysModel(int32_t productId);
