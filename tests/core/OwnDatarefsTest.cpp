/*
 * Tests Tovenal's own datarefs as a second plugin reads and writes them. It covers which datarefs
 * exist with what type and writability, how array and byte offsets are bounded, which writes are
 * refused or normalised, and how values map onto units, devices and the configuration. Results are
 * checked both through the datarefs and through the plugin's own functions, such as
 * getCustomString, getLedState and getUnitShiftState.
 */
#include "OtherPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/core/ArrayIndex.h"
#include "plugin/core/CustomStrings.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/XTouchDatarefView.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"

#include <array>
#include <cstring>

namespace {

using OwnDatarefsTest = OtherPluginFixture;

struct NamedDataref {
    const char* name;
    XPLMDataTypeID type;
    bool writable;
};

// The 31 named datarefs; together with the custom strings they must make up all 81 under the
// prefix.
const NamedDataref kNamedDatarefs[] = {
    {"numeric_buffer", xplmType_Data, false},
    {"numeric_buffer_length", xplmType_Int, false},
    {"numeric_buffer_value", xplmType_Float, false},
    {"teleporter_icao", xplmType_Data, true},
    {"teleporter_icao_distance", xplmType_Float, false},
    {"current_key_states", xplmType_IntArray, false},
    {"key_pressed_flags", xplmType_IntArray, true},
    {"blue_leds", xplmType_IntArray, true},
    {"red_leds", xplmType_IntArray, true},
    {"Drag_Data", xplmType_IntArray, false},
    {"SharedInt", xplmType_IntArray, true},
    {"SharedFloat", xplmType_FloatArray, true},
    {"FormulaInt", xplmType_IntArray, false},
    {"FormulaFloat", xplmType_FloatArray, false},
    {"Virtual_Device_Selected_Unit", xplmType_IntArray, true},
    {"XTouch_Encoder_Mode", xplmType_IntArray, false},
    {"XTouch_Encoder_Leds", xplmType_IntArray, true},
    {"UnitSelector", xplmType_Int, true},
    {"LedBrightness", xplmType_Int, true},
    {"LedBlinkSpeed", xplmType_Int, true},
    {"LedBlinkState", xplmType_Int, false},
    {"CommandSpeechEnabled", xplmType_Int, false},
    {"ShiftState", xplmType_Int, false},
    {"ConfigLoadCounter", xplmType_Int, false},
    {"Virtual_Click_Area", xplmType_Int, false},
    {"XTouch_Last_Active_Layer", xplmType_IntArray, false},
    {"Unit_Shift_State", xplmType_IntArray, true},
    {"TeleportDistance", xplmType_Int, true},
    {"TeleportElevation", xplmType_Int, true},
    {"TeleportBearing", xplmType_Int, true},
    {"teleporter_icao_valid", xplmType_Int, false},
};

TEST_F(OwnDatarefsTest, EightyOneDatarefsWithTheirTypesAndWritability) {
    int own = 0;
    for (const std::string& name : host->dataRefNames()) {
        // rfind at position 0 matches only at the start, so this counts the names that begin with
        // the prefix.
        own += name.rfind("QNT/Tovenal/", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(own, 81);
    for (int i = 0; i < kCustomStringCount; ++i) {
        XPLMDataRef handle = ref("custom_string_" + std::to_string(i));
        ASSERT_NE(handle, nullptr) << i;
        EXPECT_EQ(XPLMGetDataRefTypes(handle), xplmType_Data) << i;
        EXPECT_TRUE(XPLMCanWriteDataRef(handle)) << i;
    }
    for (const NamedDataref& expected : kNamedDatarefs) {
        XPLMDataRef handle = ref(expected.name);
        ASSERT_NE(handle, nullptr) << expected.name;
        EXPECT_EQ(XPLMGetDataRefTypes(handle), expected.type) << expected.name;
        EXPECT_EQ(XPLMCanWriteDataRef(handle) != 0, expected.writable) << expected.name;
    }
}

TEST_F(OwnDatarefsTest, CustomStringsFollowTheByteArrayConvention) {
    // A read with no buffer gives the size, 200 bytes.
    EXPECT_EQ(readBytes("custom_string_3", nullptr, 0, 0), 200);
    writeBytes("custom_string_3", "HELLO", 0, 6);
    // A write replaces only the bytes it covers: ABC written over HELLO and its NUL leaves ABCLO.
    writeBytes("custom_string_3", "ABC", 0, 3);
    EXPECT_EQ(readText("custom_string_3"), "ABCLO");
    EXPECT_EQ(getCustomString(3), "ABCLO");

    std::array<char, 300> source;
    source.fill('x');
    // The 300 bytes written from offset 150 are cut to the 50 that fit before 200. The read
    // returns 50 and leaves the rest of its zeroed buffer untouched.
    writeBytes("custom_string_3", source.data(), 150, 300);
    std::array<char, 300> read{};
    EXPECT_EQ(readBytes("custom_string_3", read.data(), 150, 300), 50);
    EXPECT_EQ(std::string(read.data(), 50), std::string(50, 'x'));
    EXPECT_EQ(read[50], '\0');
    EXPECT_EQ(getCustomString(3).substr(0, 5), "ABCLO");
}

TEST_F(OwnDatarefsTest, OutOfRangeOffsetsAndCountsTouchNothing) {
    writeBytes("custom_string_7", "KEEP", 0, 5);
    // Each case falls outside its dataref: a negative offset, an offset at or past the end, a zero
    // or negative count, or the lowest int as offset. None of them may write or read anything.
    const struct {
        const char* name;
        int offset;
        int count;
    } cases[] = {{"custom_string_7", -1, 5},
                 {"custom_string_7", 200, 5},
                 {"custom_string_7", 10, 0},
                 {"custom_string_7", 10, -3},
                 {"custom_string_7", -2147483647 - 1, 4},
                 {"SharedInt", 50, 2},
                 {"SharedInt", -1, 2},
                 {"SharedInt", 0, 0},
                 {"key_pressed_flags", 256, 2},
                 {"key_pressed_flags", -5, 2},
                 {"Unit_Shift_State", 8, 1},
                 {"Virtual_Device_Selected_Unit", -1, 1},
                 {"XTouch_Encoder_Leds", 128, 1},
                 {"blue_leds", 256, 1},
                 {"Drag_Data", 8, 1},
                 {"teleporter_icao", 5, 1}};
    for (const auto& c : cases) {
        // Custom strings and the teleporter identifier are byte datarefs; the rest are int arrays.
        const bool bytes =
            std::string(c.name).rfind("custom", 0) == 0 || std::string(c.name) == "teleporter_icao";
        int values[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
        char text[8] = {'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
        if (bytes) {
            writeBytes(c.name, "garbage", c.offset, c.count);
            EXPECT_EQ(readBytes(c.name, text, c.offset, c.count), 0) << c.name << " " << c.offset;
        } else {
            asOther([&] {
                XPLMSetDatavi(ref(c.name), values, c.offset, c.count);
                return 0;
            });
            EXPECT_EQ(asOther([&] { return XPLMGetDatavi(ref(c.name), values, c.offset, c.count); }), 0)
                << c.name << " " << c.offset;
        }
        EXPECT_EQ(text[0], 'z');
        EXPECT_EQ(values[0], -9);
    }
    // The values written earlier survive every refused write.
    EXPECT_EQ(readText("custom_string_7"), "KEEP");
    EXPECT_EQ(getInts("SharedInt"), std::vector<int>(50, 0));
    EXPECT_EQ(getInts("Unit_Shift_State"), std::vector<int>(8, 0));
    EXPECT_EQ(readText("teleporter_icao"), "     ");
}

TEST_F(OwnDatarefsTest, CustomStringOfTwoHundredBytesIsReadWithoutATerminator) {
    const std::string full(200, 'q');
    // A string that fills all 200 bytes has no NUL, yet getCustomString returns all of it; indexes
    // 50 and -1 give empty text.
    writeBytes("custom_string_49", full.data(), 0, 200);
    EXPECT_EQ(getCustomString(49), full);
    EXPECT_EQ(getCustomString(50), "");
    EXPECT_EQ(getCustomString(-1), "");
}

struct RefusedWrite {
    const char* name;
    int value;
    const char* message;
};

TEST_F(OwnDatarefsTest, InvalidUnitSelectorAndLedSettingsAreLoggedAndIgnored) {
    // Valid writes first set known values, so each refused write can be checked against one.
    setInt("UnitSelector", 5);
    setInt("LedBrightness", 200);
    setInt("LedBlinkSpeed", 100);
    const RefusedWrite cases[] = {
        {"UnitSelector", 9,
         "A script or plugin is attempting to set an invalid unit selector value of 9 in Tovenal"},
        {"UnitSelector", -1,
         "A script or plugin is attempting to set an invalid unit selector value of -1 in Tovenal"},
        {"LedBrightness", 256,
         "A script or plugin is attempting to set an invalid Led Brightness value of 256 in Tovenal"},
        {"LedBrightness", -1,
         "A script or plugin is attempting to set an invalid Led Brightness value of -1 in Tovenal"},
        {"LedBlinkSpeed", 256,
         "A script or plugin is attempting to set an invalid Led Flash Speed value of 256 in Tovenal"},
    };
    for (const RefusedWrite& c : cases) {
        const int before = getInt(c.name);
        setInt(c.name, c.value);
        EXPECT_EQ(getInt(c.name), before) << c.name << " " << c.value;
        EXPECT_TRUE(logHasLine(std::string("Tovenal: ") + c.message)) << c.message;
    }
    EXPECT_EQ(getInt("UnitSelector"), 5);
    EXPECT_EQ(GlobalSettings().ledBrightness, 200);
    EXPECT_EQ(GlobalSettings().blinkFrequency, 100);
}

TEST_F(OwnDatarefsTest, TeleporterNumbersAreStoredNormalised) {
    // Distance and elevation below 0 store 0. A bearing is brought into 0..359, so 370 gives 10,
    // -30 gives 330 and 360 gives 0.
    const struct {
        const char* name;
        int written;
        int stored;
    } cases[] = {{"TeleportDistance", -5, 0},  {"TeleportDistance", 12, 12},
                 {"TeleportElevation", -1, 0}, {"TeleportElevation", 5000, 5000},
                 {"TeleportBearing", 370, 10}, {"TeleportBearing", -30, 330},
                 {"TeleportBearing", 360, 0},  {"TeleportBearing", 359, 359}};
    for (const auto& c : cases) {
        setInt(c.name, c.written);
        EXPECT_EQ(getInt(c.name), c.stored) << c.name << " " << c.written;
    }
}

TEST_F(OwnDatarefsTest, VirtualDeviceSelectedUnitShowsAndSelectsUnitsWithShift) {
    // With no virtual device open, all 8 entries read -1, and a write to a closed slot is ignored.
    EXPECT_EQ(getInts("Virtual_Device_Selected_Unit"), std::vector<int>(8, -1));
    setInts("Virtual_Device_Selected_Unit", {11}, 0);
    EXPECT_EQ(getInts("Virtual_Device_Selected_Unit"), std::vector<int>(8, -1));

    VirtualDeviceSlot& slot = virtualDeviceSlots()[2];
    for (int unit : {0, 3, 5}) {
        getCurrentUnit(unit)->Name = "Unit";
    }
    openVirtualDevice(2);
    // 11 selects unit 3 with its shift state set and reads back as 11. 3 selects the same unit
    // unshifted, so the two values differ by 8. 16 and -1 are refused.
    setInts("Virtual_Device_Selected_Unit", {11}, 2);
    EXPECT_EQ(slot.window->getUnit(), 3);
    EXPECT_EQ(getUnitShiftState(3), 1);
    EXPECT_EQ(getInts("Virtual_Device_Selected_Unit")[2], 11);

    setInts("Virtual_Device_Selected_Unit", {3}, 2);
    EXPECT_EQ(getUnitShiftState(3), 0);
    EXPECT_EQ(getInts("Virtual_Device_Selected_Unit")[2], 3);
    for (int refused : {16, -1}) {
        setInts("Virtual_Device_Selected_Unit", {refused}, 2);
        EXPECT_EQ(getInts("Virtual_Device_Selected_Unit")[2], 3) << refused;
    }
    // Closing the window keeps later tests from finding slot 2 open.
    slot.window->close(false);
}

// Two devices of 16 ring LEDs each; only device 1's encoder 15 has mode 2, and every LED write is
// recorded as changed.
class FakeXTouch : public XTouchDatarefView {
  public:
    int deviceCount() const override { return 2; }
    int encoderMode(int device, int encoder) const override { return device == 1 && encoder == 15 ? 2 : 0; }
    int ringLed(int device, int led) const override { return leds[device][led]; }
    void setRingLed(int device, int led, int value) override {
        leds[device][led] = value;
        changed[device][led] = true;
    }
    int lastActiveLayer(int device) const override { return device + 1; }

    int leds[2][16] = {};
    bool changed[2][16] = {};
};

TEST_F(OwnDatarefsTest, XTouchDatarefsReachTheDevicesInOrder) {
    EXPECT_EQ(getInts("XTouch_Encoder_Mode"), std::vector<int>(128, 0));
    FakeXTouch xtouch;
    setXTouchDatarefView(&xtouch);
    // The flat index is device * 16 + led, so offset 4 reaches device 0's LEDs 4 and 5.
    setInts("XTouch_Encoder_Leds", {7, 9}, 4);
    EXPECT_EQ(xtouch.leds[0][4], 7);
    EXPECT_EQ(xtouch.leds[0][5], 9);
    EXPECT_TRUE(xtouch.changed[0][4] && xtouch.changed[0][5]);
    // Offset 31 is device 1's LED 15, which takes 300 as written. The next value would land at
    // index 32, device 2, which does not exist.
    setInts("XTouch_Encoder_Leds", {300, 1}, 31);
    EXPECT_EQ(xtouch.leds[1][15], 300) << "the device makes it a byte it can show";
    setInts("XTouch_Encoder_Leds", {5}, 32); // device 2 does not exist
    EXPECT_EQ(getInts("XTouch_Encoder_Leds")[32], 0);
    EXPECT_EQ(getInts("XTouch_Encoder_Leds")[5], 9);
    // Index 31 reads device 1 encoder 15's mode. The layer list has 8 slots, one per device, and
    // is zero past the two devices.
    EXPECT_EQ(getInts("XTouch_Encoder_Mode")[31], 2);
    EXPECT_EQ(getInts("XTouch_Last_Active_Layer"), (std::vector<int>{1, 2, 0, 0, 0, 0, 0, 0}));
    // The view points at a local object, so it is unset before xtouch goes out of scope.
    setXTouchDatarefView(nullptr);
}

TEST_F(OwnDatarefsTest, SharedValuesAreBoundedByTheirFiftyElements) {
    // Three values from 48 keep only the two that fit. The float array does the same, and a read
    // of 5 from 49 returns 1.
    setInts("SharedInt", {1, 2, 3}, 48);
    std::vector<int> expected(50, 0);
    expected[48] = 1;
    expected[49] = 2;
    EXPECT_EQ(getInts("SharedInt"), expected);
    float floats[3] = {0.5f, 1.5f, 2.5f};
    asOther([&] {
        XPLMSetDatavf(ref("SharedFloat"), floats, 49, 3);
        return 0;
    });
    float read[5] = {};
    EXPECT_EQ(asOther([&] { return XPLMGetDatavf(ref("SharedFloat"), read, 49, 5); }), 1);
    EXPECT_EQ(read[0], 0.5f);
}

TEST_F(OwnDatarefsTest, UnitShiftStateTakesOnlyZeroAndOne) {
    // 5 is not stored, so element 1 stays 0; the three values from 7 keep only element 7.
    setInts("Unit_Shift_State", {1, 5, 0, 1}, 0);
    setInts("Unit_Shift_State", {1, 1, 1}, 7);
    EXPECT_EQ(getInts("Unit_Shift_State"), (std::vector<int>{1, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(getUnitShiftState(7), 1);
}

TEST_F(OwnDatarefsTest, LedRowsShowAndTakeTheSelectedUnitsTable) {
    // The LED rows are the selected unit's table. Blue at 254 takes 1 and 2, and red at 0 takes 2;
    // getLedState shows these in rows 0 and 1 for unit 2 only.
    setInt("UnitSelector", 2);
    setInts("blue_leds", {1, 2}, 254);
    setInts("red_leds", {2}, 0);
    EXPECT_EQ(getLedState(2, 0, 254), 1);
    EXPECT_EQ(getLedState(2, 0, 255), 2);
    EXPECT_EQ(getLedState(2, 1, 0), 2);
    EXPECT_EQ(getLedState(3, 0, 254), 0);
    const std::vector<int> blue = getInts("blue_leds");
    ASSERT_EQ(blue.size(), 256u);
    EXPECT_EQ(blue[254], 1);
    // Selecting unit 3 shows its untouched table, all zero.
    setInt("UnitSelector", 3);
    EXPECT_EQ(getInts("blue_leds"), std::vector<int>(256, 0));
}

TEST_F(OwnDatarefsTest, KeyStatesAndPressedFlagsComeFromTheSelectedUnitsBlock) {
    setInt("UnitSelector", 4);
    XKeysDevice& block = *getUnitDevice(4);
    block.keyStates[9] = 1;
    EXPECT_EQ(getInts("current_key_states")[9], 1);
    // A write of two flags at 255 keeps only the last element, which the block then latches.
    setInts("key_pressed_flags", {1, 1}, 255);
    EXPECT_EQ(block.latchedFlag(255), 1);
    EXPECT_EQ(getInts("key_pressed_flags")[255], 1);
    // The block is reset so its state does not carry into later tests.
    block = XKeysDevice{};
}

TEST_F(OwnDatarefsTest, FormulaResultsOfTheCurrentConfiguration) {
    // The formula datarefs read the current configuration's result arrays; FormulaInt has 100
    // elements.
    FormulaSet& formulas = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().formulas;
    formulas.floatResults[3] = 2.5f;
    formulas.intResults[99] = 7;
    EXPECT_EQ(getInts("FormulaInt").size(), 100u);
    EXPECT_EQ(getInts("FormulaInt")[99], 7);
    float value = 0.0f;
    EXPECT_EQ(asOther([&] { return XPLMGetDatavf(ref("FormulaFloat"), &value, 3, 1); }), 1);
    EXPECT_EQ(value, 2.5f);
}

TEST_F(OwnDatarefsTest, NumericBufferDatarefsShowTheTypedNumber) {
    EXPECT_EQ(readBytes("numeric_buffer", nullptr, 0, 0), 17);
    for (const char* key : {"Keypad_1", "Keypad_2", "Keypad_Decimal", "Keypad_5"}) {
        // Each keypad command adds one character, giving 12.5: four characters long, with the
        // value 12.5.
        host->commandOnce(std::string("QNT/Tovenal/") + key);
    }
    EXPECT_EQ(readText("numeric_buffer"), "12.5");
    EXPECT_EQ(getInt("numeric_buffer_length"), 4);
    EXPECT_EQ(getFloat("numeric_buffer_value"), 12.5f);
    host->commandOnce("QNT/Tovenal/Keypad_Clear");
    EXPECT_EQ(getFloat("numeric_buffer_value"), 0.0f);
}

TEST_F(OwnDatarefsTest, TeleporterIdentifierIsCleanedAndResolved) {
    host->navaids().add({xplm_Nav_Airport, 40.6398f, -73.7789f, 4.0f, 0, 0.0f, "KJFK", "Kennedy Intl", true});
    // The lowercase identifier is not taken, so the identifier stays five spaces, not valid, with
    // distance 0.
    writeBytes("teleporter_icao", "kjfk", 0, 4);
    EXPECT_EQ(readText("teleporter_icao"), "     ");
    EXPECT_EQ(getInt("teleporter_icao_valid"), 0);
    EXPECT_EQ(getFloat("teleporter_icao_distance"), 0.0f);

    // One degree of latitude due north of the airport: 60 nautical miles.
    host->setDataRef("sim/flightmodel/position/latitude", 41.6398);
    host->setDataRef("sim/flightmodel/position/longitude", -73.7789);
    // An airport found among the navaids is stored padded to 5 bytes and marked valid, with its
    // distance from the aircraft in nautical miles.
    writeBytes("teleporter_icao", "KJFK", 0, 4);
    EXPECT_EQ(readText("teleporter_icao"), "KJFK ");
    EXPECT_EQ(getInt("teleporter_icao_valid"), 1);
    EXPECT_NEAR(getFloat("teleporter_icao_distance"), 60.0f, 0.05f);

    // Ten bytes from offset 3 are cut to the 2 that fit, giving KJFXX, which names no known
    // airport.
    writeBytes("teleporter_icao", "XXXXXXXXXX", 3, 10);
    EXPECT_EQ(readText("teleporter_icao"), "KJFXX");
    EXPECT_EQ(getInt("teleporter_icao_valid"), 0);
}

TEST_F(OwnDatarefsTest, ParseArrayIndexSplitsOnlyWellFormedIndexes) {
    // A well-formed index, with spaces allowed inside the brackets, is split off. A name without
    // brackets is left alone and not logged. Any other bracket use, a non-digit, negative or empty
    // index, or one too large for an int is logged and leaves both name and index unchanged.
    const struct {
        const char* text;
        bool parsed;
        const char* name;
        int index;
        bool logged;
    } cases[] = {
        {"sim/a/b[3]", true, "sim/a/b", 3, false},
        {"sim/a/b[ 12 ]", true, "sim/a/b", 12, false},
        {"sim/a/b", false, "sim/a/b", -7, false},
        {"sim/a/b[3", false, "sim/a/b[3", -7, true},
        {"sim/a/b3]", false, "sim/a/b3]", -7, true},
        {"sim/a/b]3[", false, "sim/a/b]3[", -7, true},
        {"sim/a/b[x]", false, "sim/a/b[x]", -7, true},
        {"sim/a/b[-1]", false, "sim/a/b[-1]", -7, true},
        {"sim/a/b[]", false, "sim/a/b[]", -7, true},
        {"sim/a/b[99999999999]", false, "sim/a/b[99999999999]", -7, true},
    };
    for (const auto& c : cases) {
        // The log is cleared for each case so the check sees only this call's line.
        host->clearLog();
        std::string text = c.text;
        int index = -7;
        EXPECT_EQ(parseArrayIndex(text, index), c.parsed) << c.text;
        EXPECT_EQ(text, c.name) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        EXPECT_EQ(logHasLine(std::string("Tovenal: Invalid array index specification: ") + c.text), c.logged)
            << c.text;
    }
}

} // namespace
