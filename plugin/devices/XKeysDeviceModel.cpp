#include "plugin/devices/XKeysDeviceModel.h"

namespace {

constexpr XKeysKeyLayout kColumns = XKeysKeyLayout::kColumns;
constexpr XKeysKeyLayout kStick = XKeysKeyLayout::kStick;
constexpr XKeysLedLayout kBanks = XKeysLedLayout::kBanks;
constexpr XKeysLedLayout kStickBacklight = XKeysLedLayout::kStickBacklight;
constexpr int kBacklitStickKeys = 16;
constexpr int kBacklightRow = 8;
constexpr int kBacklitKeysPerRow = 6;

// The maker's models in their order; the first row whose product id matches wins. A row with
// product id 0 ends the table.
constexpr XKeysModel kModels[] = {
    {"XK-16", 1049, 32, 1, kStick, kStickBacklight},
    {"XK-16", 1050, 32, 1, kStick, kStickBacklight},
    {"XK-16", 1051, 32, 1, kStick, kStickBacklight},
    {"XK-16", 1251, 32, 1, kStick, kStickBacklight},
    {"XK-8", 1130, 8, 1, kStick, kBanks},
    {"XK-8", 1131, 8, 1, kStick, kBanks},
    {"XK-8", 1132, 8, 1, kStick, kBanks},
    {"XK-8", 1252, 8, 1, kStick, kBanks},
    {"XK-4", 1127, 4, 1, kStick, kBanks},
    {"XK-4", 1128, 4, 1, kStick, kBanks},
    {"XK-4", 1129, 4, 1, kStick, kBanks},
    {"XK-4", 1253, 4, 1, kStick, kBanks},
    {"XK-12 Joystick", 1065, 32, 2, kColumns, kBanks},
    {"XK-12 Joystick", 1067, 32, 2, kColumns, kBanks},
    {"XK-24", 1029, 32, 2, kColumns, kBanks},
    {"XK-24", 1028, 32, 2, kColumns, kBanks},
    {"XK-24", 1027, 32, 2, kColumns, kBanks},
    {"XK-24", 1249, 32, 2, kColumns, kBanks},
    {"XKE-40", 1355, 40, 2, kColumns, kBanks},
    {"XKE-40", 1356, 40, 2, kColumns, kBanks},
    {"XKE-40", 1357, 40, 2, kColumns, kBanks},
    {"XKE-40", 1358, 40, 2, kColumns, kBanks},
    {"XKE-40", 1359, 40, 2, kColumns, kBanks},
    {"XKE-40", 1360, 40, 2, kColumns, kBanks},
    {"XKE-40", 1361, 40, 2, kColumns, kBanks},
    {"XKE-40", 1362, 40, 2, kColumns, kBanks},
    {"XK-60", 1121, 80, 2, kColumns, kBanks},
    {"XK-60", 1122, 80, 2, kColumns, kBanks},
    {"XK-60", 1123, 80, 2, kColumns, kBanks},
    {"XK-60", 1254, 80, 2, kColumns, kBanks},
    {"XK-80", 1089, 80, 2, kColumns, kBanks},
    {"XK-80", 1090, 80, 2, kColumns, kBanks},
    {"XK-80", 1091, 80, 2, kColumns, kBanks},
    {"XK-80", 1250, 80, 2, kColumns, kBanks},
    {"XK-80/60 KVM", 1237, 80, 2, kColumns, kBanks},
    {"XK-80/60 KVM", 1238, 80, 2, kColumns, kBanks},
    {"XK-80/60 KVM", 1239, 80, 2, kColumns, kBanks},
    {"XK-80/60 KVM", 1240, 80, 2, kColumns, kBanks},
    {"XKE-64 Jog", 1325, 80, 2, kColumns, kBanks},
    {"XKE-64 Jog", 1326, 80, 2, kColumns, kBanks},
    {"XKE-64 Jog", 1327, 80, 2, kColumns, kBanks},
    {"XKE-64 Jog", 1328, 80, 2, kColumns, kBanks},
    {"XKE-64 Jog", 1329, 80, 2, kColumns, kBanks},
    {"XKE-64 Jog", 1330, 80, 2, kColumns, kBanks},
    {"XKE-64 Jog", 1331, 80, 2, kColumns, kBanks},
    {"XKE-64 Jog", 1332, 80, 2, kColumns, kBanks},
    {"XK-68 Jog", 1114, 80, 2, kColumns, kBanks},
    {"XK-68 Jog", 1116, 80, 2, kColumns, kBanks},
    {"XK-68 Joystick", 1117, 80, 2, kColumns, kBanks},
    {"XK-68 Joystick", 1119, 80, 2, kColumns, kBanks},
    {"XK-128", 1227, 128, 2, kColumns, kBanks},
    {"XK-128", 1228, 128, 2, kColumns, kBanks},
    {"XK-128", 1229, 128, 2, kColumns, kBanks},
    {"XK-128", 1230, 128, 2, kColumns, kBanks},
    {"XK-128 T-Bar", 1275, 128, 2, kColumns, kBanks},
    {"XK-128 T-Bar", 1276, 128, 2, kColumns, kBanks},
    {"XK-128 T-Bar", 1277, 128, 2, kColumns, kBanks},
    {"XK-128 T-Bar", 1278, 128, 2, kColumns, kBanks},
    {"", 0, 0, 0, kColumns, kBanks},
};
static_assert(sizeof kModels / sizeof kModels[0] == 59, "58 models and the end row");

} // namespace

int XKeysModel::ledIndex(int bank, int key) const {
    if (key < 0 || key >= keyCount) {
        return -1;
    }
    if (ledLayout == kStickBacklight) {
        return key < kBacklitStickKeys ? key / kBacklitKeysPerRow * kBacklightRow + key % kBacklitKeysPerRow
                                       : -1;
    }
    return bank * keyCount + key;
}

const XKeysModel* findXKeysModel(int32_t productId) {
    for (const XKeysModel* model = kModels; model->productId != 0; ++model) {
        if (model->productId == productId) {
            return model;
        }
    }
    return nullptr;
}
