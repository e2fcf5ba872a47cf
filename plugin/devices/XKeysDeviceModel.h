#pragma once
#include <cstdint>

// Where a model's data reports hold its keys.
enum class XKeysKeyLayout {
    // Key K: bit K % 8 of key byte K / 8, a column of eight keys a byte. The XK-16 Stick keeps these
    // numbers, which stored files use: its keys fill bits 0-3 of four bytes, the maker's key S
    // being key 8 x (S % 4) + S / 4.
    kColumns,
    kStick, // key K: bit K / 4 of key byte K % 4, the maker's key K of the XK-8 and XK-4 Sticks
};

// The Sticks carry their keys in four key bytes, whichever numbering they use.
constexpr int kStickKeyBytes = 4;

// How a model numbers its LEDs.
enum class XKeysLedLayout {
    kBanks, // bank x key count + key
    // The Sticks' one backlight bank, eight indexes a row of six keys: the maker's key S at
    // 8 x (S / 6) + S % 6, so keys 0-5, 6-11, 12-15 at 0, 8, 16.
    kStickBacklight,
};

// The maker's product ids of a model are its modes; in some only its keyboard side sends keys.
enum class XKeysKeyReports { kKeyReports, kNoKeyReports };

// Bits of the key bytes that carry no key.
enum class XKeysControls {
    kNoControls,
    kJogShuttle, // the XK-68 Jog: jog clockwise, jog counter-clockwise, shuttle at rest (31, 39, 47)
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
    XKeysKeyReports keyReports;
    XKeysControls controls;

    // The LED command's index of a key's LED in a bank below ledBanks; -1 when the key has none.
    int ledIndex(int bank, int key) const;
    // Whether the bit of this key index in a key report is a key.
    bool isKey(int key) const;
    bool sendsKeyReports() const { return keyReports == XKeysKeyReports::kKeyReports; }
};

// The product ids of a model's modes that send key reports, in table order, e.g. "1029 or 1027".
const char* keyReportingProductIds(const XKeysModel& model);

// The first model row with this product id, or none.
const XKeysModel* findXKeysModel(int32_t productId);
