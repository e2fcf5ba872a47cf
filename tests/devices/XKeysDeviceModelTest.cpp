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

// The LED command's index: bank x key count + key, but the XK-16 Stick's one backlight bank has
// eight indexes a row of six keys.
TEST(XKeysDeviceModelTest, LedIndexesFollowTheModelsLayout) {
    const struct {
        int32_t productId;
        int bank;
        int key;
        int index; // -1: no such LED
    } cases[] = {
        {1089, 0, 79, 79}, {1089, 1, 7, 87},  {1089, 0, 80, -1}, {1227, 1, 0, 128}, {1130, 0, 7, 7},
        {1049, 0, 0, 0},   {1049, 0, 5, 5},   {1049, 0, 6, 8},   {1049, 0, 11, 13}, {1049, 0, 12, 16},
        {1049, 0, 15, 19}, {1049, 0, 16, -1}, {1049, 0, -1, -1},
    };
    for (const auto& c : cases) {
        const XKeysModel* model = findXKeysModel(c.productId);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->ledIndex(c.bank, c.key), c.index)
            << model->name << " bank " << c.bank << " key " << c.key;
    }
}

} // namespace
