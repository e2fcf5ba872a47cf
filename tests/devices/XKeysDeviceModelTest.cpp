#include "plugin/devices/XKeysDeviceModel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct ModelCase {
    int32_t productId;
    const char* name; // empty: not a keypad
    int32_t keyCount;
    int32_t ledBanks;
};

TEST(XKeysDeviceModelTest, ProductIdsFindTheirModelRows) {
    const ModelCase cases[] = {
        {1049, "XK-16", 32, 1},
        {1251, "XK-16", 32, 1},
        {1130, "XK-8", 8, 1},
        {1253, "XK-4", 4, 1},
        {1067, "XK-12 Joystick", 32, 2},
        {1027, "XK-24", 32, 2},
        {1355, "XKE-40", 40, 2},
        {1362, "XKE-40", 40, 2},
        {1254, "XK-60", 80, 2},
        {1089, "XK-80", 80, 2},
        {1250, "XK-80", 80, 2},
        {1240, "XK-80/60 KVM", 80, 2},
        {1332, "XKE-64 Jog", 80, 2},
        {1116, "XK-68 Jog", 80, 2},
        {1119, "XK-68 Joystick", 80, 2},
        {1227, "XK-128", 128, 2},
        {1278, "XK-128 T-Bar", 128, 2},
        {0, "", 0, 0},
        {1066, "", 0, 0},
        {1363, "", 0, 0},
        {-1, "", 0, 0},
    };
    for (const ModelCase& c : cases) {
        const XKeysModel* model = findXKeysModel(c.productId);
        if (std::string(c.name).empty()) {
            EXPECT_EQ(model, nullptr) << c.productId;
            continue;
        }
        ASSERT_NE(model, nullptr) << c.productId;
        EXPECT_STREQ(model->name, c.name) << c.productId;
        EXPECT_EQ(model->keyCount, c.keyCount) << c.productId;
        EXPECT_EQ(model->ledBanks, c.ledBanks) << c.productId;
    }
}

// The LED command's index: bank x key count + key, but the Sticks' one backlight bank has eight
// indexes a row of six keys: the maker's key S at 8 x (S / 6) + S % 6. The XK-16's key indexes are
// those of its four key bytes read in a row (the maker's key S is 8 x (S % 4) + S / 4); the XK-8's
// are the maker's.
TEST(XKeysDeviceModelTest, LedIndexesFollowTheModelsLayout) {
    const struct {
        int32_t productId;
        int bank;
        int key;
        int index; // -1: no such LED
    } cases[] = {
        {1089, 0, 79, 79}, {1089, 1, 7, 87},  {1089, 0, 80, -1}, {1227, 1, 0, 128}, {1127, 0, 3, 3},
        {1130, 0, 5, 5},   {1130, 0, 6, 8},   {1130, 0, 7, 9},   {1130, 0, 8, -1},
        {1049, 0, 0, 0},   {1049, 0, 8, 1},   {1049, 0, 24, 3},  {1049, 0, 1, 4},   {1049, 0, 9, 5},
        {1049, 0, 17, 8},  {1049, 0, 2, 10},  {1049, 0, 26, 13}, {1049, 0, 3, 16},  {1049, 0, 27, 19},
        {1049, 0, 4, -1},  {1049, 0, 31, -1}, {1049, 0, 32, -1}, {1049, 0, -1, -1},
    };
    for (const auto& c : cases) {
        const XKeysModel* model = findXKeysModel(c.productId);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->ledIndex(c.bank, c.key), c.index)
            << model->name << " bank " << c.bank << " key " << c.key;
    }
}

// The jog and shuttle bits of the XK-68 Jog are no keys; on other models every bit is one.
TEST(XKeysDeviceModelTest, OnlyTheXK68JogHasBitsThatAreNoKeys) {
    for (int32_t productId : {1114, 1116}) {
        const XKeysModel* jog = findXKeysModel(productId);
        ASSERT_NE(jog, nullptr);
        for (int key = 0; key < jog->keyCount; ++key) {
            EXPECT_EQ(jog->isKey(key), key != 31 && key != 39 && key != 47) << productId << " key " << key;
        }
    }
    for (int32_t productId : {1089, 1325, 1117}) {
        const XKeysModel* model = findXKeysModel(productId);
        ASSERT_NE(model, nullptr);
        for (int key = 0; key < model->keyCount; ++key) {
            EXPECT_TRUE(model->isKey(key)) << productId << " key " << key;
        }
    }
}

// The maker's product table (its data report pages): each model's product ids, and which of them
// give the data interface an input report. The others are hardware-macro modes (keys typed by
// the keypad's keyboard side) and KVM modes (a boot keyboard alone).
struct MakersModel {
    const char* name;
    std::vector<std::pair<int32_t, bool>> modes; // product id, sends key reports
};

const std::vector<MakersModel>& makersTable() {
    static const std::vector<MakersModel> table = {
        {"XK-16", {{1049, true}, {1050, false}, {1051, true}, {1251, false}}},
        {"XK-8", {{1130, true}, {1131, false}, {1132, true}, {1252, false}}},
        {"XK-4", {{1127, true}, {1128, false}, {1129, true}, {1253, false}}},
        {"XK-12 Joystick", {{1065, true}, {1067, true}}},
        {"XK-24", {{1027, true}, {1028, false}, {1029, true}, {1249, false}}},
        {"XKE-40",
         {{1355, true},
          {1356, true},
          {1357, true},
          {1358, true},
          {1359, true},
          {1360, true},
          {1361, true},
          {1362, false}}},
        {"XK-60", {{1121, true}, {1122, false}, {1123, true}, {1254, false}}},
        {"XK-80", {{1089, true}, {1090, false}, {1091, true}, {1250, false}}},
        {"XK-80/60 KVM", {{1237, true}, {1238, false}, {1239, true}, {1240, false}}},
        {"XKE-64 Jog",
         {{1325, true},
          {1326, true},
          {1327, true},
          {1328, true},
          {1329, true},
          {1330, true},
          {1331, true},
          {1332, false}}},
        {"XK-68 Jog", {{1114, true}, {1115, false}, {1116, true}}},
        {"XK-68 Joystick", {{1117, true}, {1118, false}, {1119, true}}},
        {"XK-128", {{1227, true}, {1228, false}, {1229, false}, {1230, true}}},
        {"XK-128 T-Bar", {{1275, true}, {1276, false}, {1277, false}, {1278, true}}},
    };
    return table;
}

// Every model's row holds exactly the maker's product ids, each reporting keys as the maker's
// table says, and nothing else finds a row.
TEST(XKeysDeviceModelTest, EveryModelsModesAreTheMakersProductTable) {
    ASSERT_EQ(kXKeysModelCount, static_cast<int>(makersTable().size()));
    for (const MakersModel& maker : makersTable()) {
        SCOPED_TRACE(maker.name);
        for (const auto& [productId, sendsKeys] : maker.modes) {
            const XKeysModel* model = findXKeysModel(productId);
            ASSERT_NE(model, nullptr) << productId;
            EXPECT_STREQ(model->name, maker.name) << productId;
            EXPECT_EQ(model->sendsKeyReports(productId), sendsKeys) << productId;
            EXPECT_EQ(model->modeCount(), static_cast<int>(maker.modes.size()));
        }
    }
    for (int32_t stranger : {0, -1, 1066, 1213, 1363, 1231}) {
        EXPECT_EQ(findXKeysModel(stranger), nullptr) << stranger;
    }
}

// The advice of the warning for a mode without keys names the model's modes that send them.
TEST(XKeysDeviceModelTest, TheModesThatSendKeysAreNamedInTableOrder) {
    const struct {
        int32_t productId;
        const char* reportingIds;
    } cases[] = {
        {1050, "1049 or 1051"}, {1249, "1029 or 1027"}, {1228, "1227 or 1230"},
        {1277, "1275 or 1278"}, {1115, "1114 or 1116"}, {1362, "1355, 1356, 1357, 1358, 1359, 1360 or 1361"},
    };
    for (const auto& c : cases) {
        const XKeysModel* model = findXKeysModel(c.productId);
        ASSERT_NE(model, nullptr) << c.productId;
        EXPECT_EQ(keyReportingProductIds(*model), c.reportingIds) << c.productId;
    }
}

// Each product id of a model keys and lights as the model's first does: the same key count, LED
// banks, key bit of every key index, LED index of every key in every bank, and the same bits
// that are no keys. (The models' own layouts are checked against the maker's above and in the
// data reader's tests.)
TEST(XKeysDeviceModelTest, EveryProductIdOfAModelKeysAndLightsAsTheModelDoes) {
    for (const MakersModel& maker : makersTable()) {
        const XKeysModel* first = findXKeysModel(maker.modes.front().first);
        ASSERT_NE(first, nullptr) << maker.name;
        for (const auto& [productId, sendsKeys] : maker.modes) {
            SCOPED_TRACE(std::string(maker.name) + " product id " + std::to_string(productId));
            const XKeysModel* model = findXKeysModel(productId);
            ASSERT_NE(model, nullptr);
            ASSERT_EQ(model->keyCount, first->keyCount);
            ASSERT_EQ(model->ledBanks, first->ledBanks);
            for (int key = 0; key < first->keyCount; ++key) {
                const XKeysKeyBit at = model->keyBit(key);
                const XKeysKeyBit expected = first->keyBit(key);
                EXPECT_TRUE(at.byte == expected.byte && at.bit == expected.bit) << "key " << key;
                EXPECT_EQ(model->isKey(key), first->isKey(key)) << "key " << key;
                for (int bank = 0; bank < first->ledBanks; ++bank) {
                    EXPECT_EQ(model->ledIndex(bank, key), first->ledIndex(bank, key))
                        << "bank " << bank << " key " << key;
                }
            }
        }
    }
}

} // namespace
