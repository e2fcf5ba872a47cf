/*
 * Looks up X-keys models by product id and maps key indexes to LED indexes. A product id is found
 * by a linear scan that stops at the end row. LED indexes follow either the two-bank layout or the
 * Sticks' backlight rows. On the jog/shuttle model, the control bits do not count as keys. A
 * model's key-reporting product ids are gathered into one static text buffer, so each call
 * overwrites the text the previous call returned.
 */
#include "plugin/devices/XKeysDeviceModel.h"

#include <cstdio>
#include <cstring>

namespace {

// Short aliases for the enum values the table rows use.
constexpr XKeysKeyLayout kColumns = XKeysKeyLayout::kColumns;
constexpr XKeysKeyLayout kStick = XKeysKeyLayout::kStick;
constexpr XKeysLedLayout kBanks = XKeysLedLayout::kBanks;
constexpr XKeysLedLayout kStickBacklight = XKeysLedLayout::kStickBacklight;
constexpr XKeysKeyReports kKeyReports = XKeysKeyReports::kKeyReports;
constexpr XKeysKeyReports kNoKeyReports = XKeysKeyReports::kNoKeyReports;
constexpr XKeysControls kNoControls = XKeysControls::kNoControls;
constexpr XKeysControls kJogShuttle = XKeysControls::kJogShuttle;
// A Stick's backlight LEDs sit six to a row, with rows eight indexes apart. Maker key 7 is row 1,
// place 1, so its LED is 1 x 8 + 1 = 9.
constexpr int kBacklightRow = 8;
constexpr int kBacklitKeysPerRow = 6;
// isKey rejects these indexes only for models whose controls are kJogShuttle.
constexpr int kJogShuttleBits[] = {31, 39, 47};

// The maker's models in their order; the first row whose product id matches wins. A row with
// product id 0 ends the table.
constexpr XKeysModel kModels[] = {
    {"XK-16", 1049, 32, 1, kColumns, kStickBacklight, kKeyReports, kNoControls},
    {"XK-16", 1050, 32, 1, kColumns, kStickBacklight, kNoKeyReports, kNoControls},
    {"XK-16", 1051, 32, 1, kColumns, kStickBacklight, kKeyReports, kNoControls},
    {"XK-16", 1251, 32, 1, kColumns, kStickBacklight, kNoKeyReports, kNoControls},
    {"XK-8", 1130, 8, 1, kStick, kStickBacklight, kKeyReports, kNoControls},
    {"XK-8", 1131, 8, 1, kStick, kStickBacklight, kNoKeyReports, kNoControls},
    {"XK-8", 1132, 8, 1, kStick, kStickBacklight, kKeyReports, kNoControls},
    {"XK-8", 1252, 8, 1, kStick, kStickBacklight, kNoKeyReports, kNoControls},
    {"XK-4", 1127, 4, 1, kStick, kStickBacklight, kKeyReports, kNoControls},
    {"XK-4", 1128, 4, 1, kStick, kStickBacklight, kNoKeyReports, kNoControls},
    {"XK-4", 1129, 4, 1, kStick, kStickBacklight, kKeyReports, kNoControls},
    {"XK-4", 1253, 4, 1, kStick, kStickBacklight, kNoKeyReports, kNoControls},
    {"XK-12 Joystick", 1065, 32, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-12 Joystick", 1067, 32, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-24", 1029, 32, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-24", 1028, 32, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-24", 1027, 32, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-24", 1249, 32, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XKE-40", 1355, 40, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-40", 1356, 40, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-40", 1357, 40, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-40", 1358, 40, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-40", 1359, 40, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-40", 1360, 40, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-40", 1361, 40, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-40", 1362, 40, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-60", 1121, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-60", 1122, 80, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-60", 1123, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-60", 1254, 80, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-80", 1089, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-80", 1090, 80, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-80", 1091, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-80", 1250, 80, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-80/60 KVM", 1237, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-80/60 KVM", 1238, 80, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-80/60 KVM", 1239, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-80/60 KVM", 1240, 80, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XKE-64 Jog", 1325, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-64 Jog", 1326, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-64 Jog", 1327, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-64 Jog", 1328, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-64 Jog", 1329, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-64 Jog", 1330, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-64 Jog", 1331, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XKE-64 Jog", 1332, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-68 Jog", 1114, 80, 2, kColumns, kBanks, kKeyReports, kJogShuttle},
    {"XK-68 Jog", 1116, 80, 2, kColumns, kBanks, kKeyReports, kJogShuttle},
    {"XK-68 Joystick", 1117, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-68 Joystick", 1119, 80, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-128", 1227, 128, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-128", 1228, 128, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-128", 1229, 128, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-128", 1230, 128, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-128 T-Bar", 1275, 128, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-128 T-Bar", 1276, 128, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"XK-128 T-Bar", 1277, 128, 2, kColumns, kBanks, kKeyReports, kNoControls},
    {"XK-128 T-Bar", 1278, 128, 2, kColumns, kBanks, kNoKeyReports, kNoControls},
    {"", 0, 0, 0, kColumns, kBanks, kKeyReports, kNoControls},
};
// Adding or removing a row fails the build until this count is changed with it.
static_assert(sizeof kModels / sizeof kModels[0] == 59, "58 models and the end row");

// The maker's number of a Stick's key, or -1 for an index without a key.
int stickKey(const XKeysModel& model, int key) {
    // A kStick model's key index already is the maker's number.
    if (model.keyLayout == kStick) {
        return key;
    }
    // In the column layout, key index 8 x b + i (byte b, bit i) becomes maker key kStickKeyBytes x
    // i + b. When i or b is not below kStickKeyBytes, the index has no key.
    return key % 8 < kStickKeyBytes && key / 8 < kStickKeyBytes ? kStickKeyBytes * (key % 8) + key / 8 : -1;
}

} // namespace

int XKeysModel::ledIndex(int bank, int key) const {
    // The range check comes first, so the Stick arithmetic below never sees a negative or
    // too-large index.
    if (key < 0 || key >= keyCount) {
        return -1;
    }
    // The bank is ignored here, since the Sticks have a single backlight bank; indexes without a
    // maker key give -1.
    if (ledLayout == kStickBacklight) {
        const int stick = stickKey(*this, key);
        return stick < 0 ? -1 : stick / kBacklitKeysPerRow * kBacklightRow + stick % kBacklitKeysPerRow;
    }
    // The bank is not range-checked. On an XK-24 (32 keys), bank 1 key 5 gives 37.
    return bank * keyCount + key;
}

// Every index outside 31, 39 and 47 counts as a key, even one beyond keyCount, so callers must
// bound the index themselves.
bool XKeysModel::isKey(int key) const {
    if (controls == kJogShuttle) {
        for (int control : kJogShuttleBits) {
            if (key == control) {
                return false;
            }
        }
    }
    return true;
}

// Rows whose name matches and that send key reports are joined with " or " in table order. For the
// XK-24, rows 1029 and 1027 give "1029 or 1027", while 1028 and 1249 are skipped.
const char* keyReportingProductIds(const XKeysModel& model) {
    static char text[64];
    // Resetting first means a model with no key-reporting row gets an empty text, not the previous
    // call's.
    text[0] = '\0';
    size_t used = 0;
    for (const XKeysModel* row = kModels; row->productId != 0; ++row) {
        if (std::strcmp(row->name, model.name) == 0 && row->sendsKeyReports() && used < sizeof text) {
            used += static_cast<size_t>(std::snprintf(text + used, sizeof text - used, "%s%d",
                                                      used == 0 ? "" : " or ", row->productId));
        }
    }
    return text;
}

// The first matching row wins. Product id 0 gives nullptr, because the scan stops at the end row
// before comparing it.
const XKeysModel* findXKeysModel(int32_t productId) {
    for (const XKeysModel* model = kModels; model->productId != 0; ++model) {
        if (model->productId == productId) {
            return model;
        }
    }
    return nullptr;
}
