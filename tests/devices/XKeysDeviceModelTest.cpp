#include "plugin/devices/XKeysDeviceModel.h"

#include <gtest/gtest.h>

#include <string>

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

// Of the models with four product ids, the first and third send key reports, the others only
// drive the keypad's keyboard side; the XKE models' seven data modes and the two-id models all do.
TEST(XKeysDeviceModelTest, TheSecondAndFourthModesOfTheFourModeModelsSendNoKeys) {
    const struct {
        int32_t productId;
        bool sendsKeys;
        const char* reportingIds;
    } cases[] = {
        {1049, true, "1049 or 1051"},  {1050, false, "1049 or 1051"}, {1251, false, "1049 or 1051"},
        {1131, false, "1130 or 1132"}, {1028, false, "1029 or 1027"}, {1249, false, "1029 or 1027"},
        {1027, true, "1029 or 1027"},  {1090, false, "1089 or 1091"}, {1276, false, "1275 or 1277"},
        {1067, true, "1065 or 1067"},  {1116, true, "1114 or 1116"},  {1331, true, nullptr},
    };
    for (const auto& c : cases) {
        const XKeysModel* model = findXKeysModel(c.productId);
        ASSERT_NE(model, nullptr) << c.productId;
        EXPECT_EQ(model->sendsKeyReports(), c.sendsKeys) << c.productId;
        if (c.reportingIds != nullptr) {
            EXPECT_STREQ(keyReportingProductIds(*model), c.reportingIds) << c.productId;
        }
    }
}

} // namespace
