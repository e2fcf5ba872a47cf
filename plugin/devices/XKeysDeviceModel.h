#pragma once
// The fixed X-keys model table, one row per model. It lives in this header alone so that the
// simulated keypads, which link no plugin code, plug in keypads by the same rows.
#include "plugin/devices/XKeysStickNumbering.h"

#include <cstdint>
#include <string>
#include <vector>

// Where a model's data reports hold its keys.
enum class XKeysKeyLayout {
    // Key K: bit K % 8 of key byte K / 8, a column of eight keys a byte. The XK-16 Stick keeps these
    // numbers, which stored files use, for the Sticks' key bits: the maker's key S is key
    // 8 x (S % 4) + S / 4.
    kColumns,
    kStick, // key K: the Sticks' key K, as the maker numbers the XK-8's and XK-4's
};

// How a model numbers its LEDs.
enum class XKeysLedLayout {
    kBanks,          // bank x key count + key
    kStickBacklight, // the Sticks' one backlight bank, by the maker's key number
};

// The maker's product ids of a model are its modes; in some only its keyboard side sends keys.
enum class XKeysKeyReports { kKeyReports, kNoKeyReports };

// Bits of the key bytes that carry no key.
enum class XKeysControls {
    kNoControls,
    kJogShuttle, // the XK-68 Jog: jog clockwise, jog counter-clockwise, shuttle at rest (31, 39, 47)
};

struct XKeysMode {
    int32_t productId;
    XKeysKeyReports keyReports;
};

constexpr int kXKeysMaxModes = 8;
constexpr int kXKeysJogShuttleBits[] = {31, 39, 47};

// One row of the model table: a model with every mode the maker's product table gives it.
struct XKeysModel {
    const char* name;
    XKeysMode modes[kXKeysMaxModes]; // product id 0 after the last
    // Key indexes the model's data reports and LED commands use.
    int32_t keyCount;
    // 1: one colour; 2: blue bank 0 and red bank 1.
    int32_t ledBanks;
    XKeysKeyLayout keyLayout;
    XKeysLedLayout ledLayout;
    XKeysControls controls;

    int modeCount() const {
        int count = 0;
        while (count < kXKeysMaxModes && modes[count].productId != 0) {
            ++count;
        }
        return count;
    }

    // The mode with this product id, or none.
    const XKeysMode* findMode(int32_t productId) const {
        for (int mode = 0; mode < modeCount(); ++mode) {
            if (modes[mode].productId == productId) {
                return &modes[mode];
            }
        }
        return nullptr;
    }

    bool hasProductId(int32_t productId) const { return findMode(productId) != nullptr; }

    // False too for a product id that is not the model's.
    bool sendsKeyReports(int32_t productId) const {
        const XKeysMode* mode = findMode(productId);
        return mode != nullptr && mode->keyReports == XKeysKeyReports::kKeyReports;
    }

    bool isStick() const { return ledLayout == XKeysLedLayout::kStickBacklight; }

    // The key byte and bit of a key index in a key report.
    XKeysKeyBit keyBit(int key) const {
        return keyLayout == XKeysKeyLayout::kStick ? stickKeyBit(key) : XKeysKeyBit{key / 8, key % 8};
    }

    // The maker's number of a key index (a Stick's as the Sticks number their keys, another
    // model's the index itself), or -1 for an index without a key.
    int makerKey(int key) const {
        if (key < 0 || key >= keyCount) {
            return -1;
        }
        return isStick() && keyLayout == XKeysKeyLayout::kColumns ? stickKeyAt(keyBit(key)) : key;
    }

    // How many keys the maker numbers: 16 on the XK-16, whose key indexes run to 31.
    int makerKeyCount() const {
        int count = 0;
        for (int key = 0; key < keyCount; ++key) {
            count += makerKey(key) >= 0 ? 1 : 0;
        }
        return count;
    }

    // Where the maker's key lies in a key report.
    XKeysKeyBit makerKeyBit(int number) const { return isStick() ? stickKeyBit(number) : keyBit(number); }

    // The LED command's index of a key's LED in a bank below ledBanks; -1 when the key has none.
    int ledIndex(int bank, int key) const {
        const int maker = makerKey(key);
        if (maker < 0) {
            return -1;
        }
        return isStick() ? stickBacklightIndex(maker) : bank * keyCount + key;
    }

    // Whether the bit of this key index in a key report is a key.
    bool isKey(int key) const {
        if (controls == XKeysControls::kJogShuttle) {
            for (int control : kXKeysJogShuttleBits) {
                if (key == control) {
                    return false;
                }
            }
        }
        return true;
    }
};

namespace xkeysmodels {
constexpr XKeysKeyLayout kColumns = XKeysKeyLayout::kColumns;
constexpr XKeysKeyLayout kStick = XKeysKeyLayout::kStick;
constexpr XKeysLedLayout kBanks = XKeysLedLayout::kBanks;
constexpr XKeysLedLayout kBacklight = XKeysLedLayout::kStickBacklight;
constexpr XKeysKeyReports kKeys = XKeysKeyReports::kKeyReports;
constexpr XKeysKeyReports kNoKeys = XKeysKeyReports::kNoKeyReports;
constexpr XKeysControls kNoControls = XKeysControls::kNoControls;
constexpr XKeysControls kJogShuttle = XKeysControls::kJogShuttle;

// The modes are the maker's product table's: those whose data interface sends input reports send
// keys; the others (the hardware-macro modes and the KVM modes) only type on the keyboard side.
// clang-format off
inline constexpr XKeysModel kRows[] = {
    {"XK-16", {{1049, kKeys}, {1050, kNoKeys}, {1051, kKeys}, {1251, kNoKeys}},
     32, 1, kColumns, kBacklight, kNoControls},
    {"XK-8", {{1130, kKeys}, {1131, kNoKeys}, {1132, kKeys}, {1252, kNoKeys}},
     8, 1, kStick, kBacklight, kNoControls},
    {"XK-4", {{1127, kKeys}, {1128, kNoKeys}, {1129, kKeys}, {1253, kNoKeys}},
     4, 1, kStick, kBacklight, kNoControls},
    {"XK-12 Joystick", {{1065, kKeys}, {1067, kKeys}},
     32, 2, kColumns, kBanks, kNoControls},
    {"XK-24", {{1029, kKeys}, {1028, kNoKeys}, {1027, kKeys}, {1249, kNoKeys}},
     32, 2, kColumns, kBanks, kNoControls},
    {"XKE-40", {{1355, kKeys}, {1356, kKeys}, {1357, kKeys}, {1358, kKeys}, {1359, kKeys}, {1360, kKeys},
                {1361, kKeys}, {1362, kNoKeys}},
     40, 2, kColumns, kBanks, kNoControls},
    {"XK-60", {{1121, kKeys}, {1122, kNoKeys}, {1123, kKeys}, {1254, kNoKeys}},
     80, 2, kColumns, kBanks, kNoControls},
    {"XK-80", {{1089, kKeys}, {1090, kNoKeys}, {1091, kKeys}, {1250, kNoKeys}},
     80, 2, kColumns, kBanks, kNoControls},
    {"XK-80/60 KVM", {{1237, kKeys}, {1238, kNoKeys}, {1239, kKeys}, {1240, kNoKeys}},
     80, 2, kColumns, kBanks, kNoControls},
    {"XKE-64 Jog", {{1325, kKeys}, {1326, kKeys}, {1327, kKeys}, {1328, kKeys}, {1329, kKeys}, {1330, kKeys},
                    {1331, kKeys}, {1332, kNoKeys}},
     80, 2, kColumns, kBanks, kNoControls},
    {"XK-68 Jog", {{1114, kKeys}, {1115, kNoKeys}, {1116, kKeys}},
     80, 2, kColumns, kBanks, kJogShuttle},
    {"XK-68 Joystick", {{1117, kKeys}, {1118, kNoKeys}, {1119, kKeys}},
     80, 2, kColumns, kBanks, kNoControls},
    {"XK-128", {{1227, kKeys}, {1228, kNoKeys}, {1229, kNoKeys}, {1230, kKeys}},
     128, 2, kColumns, kBanks, kNoControls},
    {"XK-128 T-Bar", {{1275, kKeys}, {1276, kNoKeys}, {1277, kNoKeys}, {1278, kKeys}},
     128, 2, kColumns, kBanks, kNoControls},
};
// clang-format on
} // namespace xkeysmodels

constexpr int kXKeysModelCount = static_cast<int>(sizeof xkeysmodels::kRows / sizeof xkeysmodels::kRows[0]);

// The model table's rows, in order.
inline const XKeysModel* xkeysModels() {
    return xkeysmodels::kRows;
}

// The row with this product id, or none.
inline const XKeysModel* findXKeysModel(int32_t productId) {
    for (const XKeysModel& model : xkeysmodels::kRows) {
        if (productId != 0 && model.hasProductId(productId)) {
            return &model;
        }
    }
    return nullptr;
}

// The product ids of a model's modes that send key reports, in table order, e.g. "1029 or 1027".
inline std::string keyReportingProductIds(const XKeysModel& model) {
    std::vector<int32_t> ids;
    for (int mode = 0; mode < model.modeCount(); ++mode) {
        if (model.modes[mode].keyReports == XKeysKeyReports::kKeyReports) {
            ids.push_back(model.modes[mode].productId);
        }
    }
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == ids.size() ? " or " : ", ") + std::to_string(ids[i]);
    }
    return text;
}
