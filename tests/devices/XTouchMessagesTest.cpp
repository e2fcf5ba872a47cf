/*
 * Tests check the plugin's X-Touch message helpers and configuration defaults as plain functions,
 * with no device or port. Raw bytes are packed with packXTouchMessage and then decoded into a
 * control type and index for a given layer, read as an encoder delta, tested as a press or a
 * release slot, and classified as the input callback would classify them. Other tests cover
 * clamping a ring value to a MIDI data byte, the numbering of buttons and encoders in
 * XTouchConfiguration, stepping a value by detents under a rule of increment, bounds and mode, and
 * building per-device file names.
 */
#include "plugin/devices/xtouch/XTouchMessages.h"
#include "plugin/devices/xtouch/XTouchConfiguration.h"
#include "plugin/devices/xtouch/XTouchDatarefStep.h"
#include "plugin/devices/xtouch/XTouchFileNames.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

// Every test builds its input through this, so each one goes through packXTouchMessage as a real
// message would.
XTouchRawMessage xtouchMessage(std::vector<uint8_t> bytes) {
    return packXTouchMessage(bytes.data(), bytes.size());
}

// layer selects the numbering to decode with (0 or 1), and type is the expected kXTouchInput kind.
struct XTouchDecodeCase {
    std::vector<uint8_t> bytes;
    int layer;
    int type;
    uint32_t control; // when type is not 0
};

// Standard mode uses 0x9A/0x8A notes 0 to 47 for buttons, controls 1 to 8 and 11 to 18 on 0xBA for
// encoders 0 to 15, and controls 9 and 10 for the sliders. MC mode uses 0x90 notes, with 84 and 85
// for the layers, 0xB0 controls from 16 for encoders, and 0xE8 for the slider, whose index follows
// the layer. Anything just outside these ranges decodes as none.
TEST(XTouchMessagesTest, DecodesEveryKeptStatusInBothLayers) {
    const XTouchDecodeCase cases[] = {
        {{0x9A, 47, 127}, 0, kXTouchInputButton, 47}, {{0x8A, 0, 0}, 1, kXTouchInputButton, 0},
        {{0x9A, 48, 127}, 0, kXTouchInputNone, 0},    {{0x90, 84, 0}, 1, kXTouchInputLayer, 0},
        {{0x90, 85, 127}, 0, kXTouchInputLayer, 1},   {{0x90, 32, 127}, 0, kXTouchInputButton, 0},
        {{0x90, 89, 0}, 0, kXTouchInputButton, 8},    {{0x90, 95, 127}, 1, kXTouchInputButton, 47},
        {{0x90, 46, 127}, 0, kXTouchInputNone, 0},    {{0xB0, 16, 1}, 0, kXTouchInputEncoder, 0},
        {{0xB0, 16, 1}, 1, kXTouchInputEncoder, 8},   {{0xB0, 5, 1}, 0, kXTouchInputNone, 0},
        {{0xB0, 24, 1}, 0, kXTouchInputEncoder, 8},   {{0xB0, 32, 1}, 0, kXTouchInputNone, 0},
        {{0xBA, 1, 65}, 0, kXTouchInputEncoder, 0},   {{0xBA, 8, 65}, 0, kXTouchInputEncoder, 7},
        {{0xBA, 9, 10}, 1, kXTouchInputSlider, 0},    {{0xBA, 10, 10}, 0, kXTouchInputSlider, 1},
        {{0xBA, 11, 63}, 0, kXTouchInputEncoder, 8},  {{0xBA, 18, 63}, 0, kXTouchInputEncoder, 15},
        {{0xBA, 0, 63}, 0, kXTouchInputNone, 0},      {{0xBA, 19, 63}, 0, kXTouchInputNone, 0},
        {{0xE8, 0, 127}, 0, kXTouchInputSlider, 0},   {{0xE8, 0, 127}, 1, kXTouchInputSlider, 1},
        {{0x80, 1, 1}, 0, kXTouchInputNone, 0},
    };
    for (const XTouchDecodeCase& c : cases) {
        // Set to 999 so a decode that forgot to write control cannot pass by matching a leftover
        // value.
        uint32_t control = 999;
        const int type = decodeXTouchMessage(xtouchMessage(c.bytes), control, c.layer);
        EXPECT_EQ(type, c.type) << int{c.bytes[0]} << " " << int{c.bytes[1]} << " layer " << c.layer;
        if (type != kXTouchInputNone) {
            EXPECT_EQ(control, c.control) << int{c.bytes[0]} << " " << int{c.bytes[1]};
        }
    }
}

// On 0xB0, values 1 to 64 count forward and 65 to 127 count back as 64 minus the value, so 65
// gives -1 and 127 gives -63. On 0xBA the delta is the value minus 64, so 67 gives 3 and 61 gives
// -3. Slider and button messages give 0.
TEST(XTouchMessagesTest, EncoderDeltaCountsSignedDetents) {
    const std::pair<std::vector<uint8_t>, int> cases[] = {
        {{0xB0, 16, 1}, 1},  {{0xB0, 16, 64}, 64}, {{0xB0, 16, 65}, -1}, {{0xB0, 16, 127}, -63},
        {{0xB0, 16, 0}, 0},  {{0xBA, 1, 64}, 0},   {{0xBA, 1, 67}, 3},   {{0xBA, 18, 61}, -3},
        {{0xBA, 9, 100}, 0}, {{0x90, 32, 127}, 0}, {{0xB0, 5, 3}, 0},
    };
    for (const auto& [bytes, delta] : cases) {
        EXPECT_EQ(encoderDelta(xtouchMessage(bytes)), delta)
            << int{bytes[0]} << " " << int{bytes[1]} << " " << int{bytes[2]};
    }
}

// A standard-mode 0x9A note counts as a press even at velocity 0, while an MC-mode 0x90 note
// counts only at velocity 127.
TEST(XTouchMessagesTest, PressesAreStandardNoteOnsAndMcVelocity127) {
    EXPECT_TRUE(isXTouchPress(xtouchMessage({0x9A, 3, 0})));
    EXPECT_TRUE(isXTouchPress(xtouchMessage({0x90, 32, 127})));
    EXPECT_FALSE(isXTouchPress(xtouchMessage({0x90, 32, 126})));
    EXPECT_FALSE(isXTouchPress(xtouchMessage({0x8A, 3, 127})));
}

// Only controls are queued, and the 0x51 system exclusive reply is taken as the device id. A
// differing system exclusive, clock and program change are dropped. Wrong lengths, data bytes of
// 128 or more, and a null pointer even with size 3 are malformed.
TEST(XTouchMessagesTest, TheCallbackKeepsControlsAndTheIdReplyAndRefusesMalformedMessages) {
    using V = XTouchInputVerdict;
    const std::pair<std::vector<uint8_t>, V> cases[] = {
        {{0xB0, 16, 1}, V::kQueue},
        {{0xF0, 0x40, 0x41, 0x42, 0x51, 3, 0, 0, 0, 0, 0, 0, 0, 0xF7}, V::kDeviceId},
        {{0xF0, 0x40, 0x41, 0x42, 0x52, 3, 0, 0, 0, 0, 0, 0, 0, 0xF7}, V::kDrop},
        {{0xF8}, V::kDrop},
        {{0xC0, 1}, V::kDrop},
        {{}, V::kMalformed},
        {{0xB0, 16}, V::kMalformed},
        {{0xB0, 16, 1, 2}, V::kMalformed},
        {{0x90, 0x80, 1}, V::kMalformed},
        {{0x90, 32, 0xFF}, V::kMalformed},
    };
    for (const auto& [bytes, verdict] : cases) {
        EXPECT_EQ(classifyXTouchInput(bytes.data(), bytes.size()), verdict) << bytes.size() << " bytes";
    }
    EXPECT_EQ(classifyXTouchInput(nullptr, 3), V::kMalformed);
}

// MIDI data bytes are 0 to 127: a byte of 128 or more would be read as a status byte.
TEST(XTouchMessagesTest, ARingValueBecomesTheNearestByteTheRingTakes) {
    // Fractions are cut toward zero (126.9 gives 126, -0.9 gives 0), and anything out of range,
    // infinite or NaN lands on 0 or 127.
    const std::pair<double, int> cases[] = {
        {0, 0},
        {11, 11},
        {127, 127},
        {126.9, 126},
        {-0.9, 0},
        {-1, 0},
        {128, 127},
        {220, 127},
        {255, 127},
        {300, 127},
        {-2147483648.0, 0},
        {1e12, 127},
        {std::nan(""), 0},
        {-INFINITY, 0},
        {INFINITY, 127},
    };
    for (const auto& [value, byte] : cases) {
        EXPECT_EQ(xtouchRingByte(value), byte) << value;
    }
}

// A release keeps its slot and comes back as the device sent it; a press, a turn or a layer
// change has no slot.
TEST(XTouchMessagesTest, OnlyAButtonReleaseHasAReleaseSlot) {
    // Standard releases on 0x8A and MC note-offs on 0x90 at velocity 0 both have a slot, and
    // rebuilding from mode and note gives back the same bytes.
    const std::vector<std::vector<uint8_t>> releases = {
        {0x8A, 0, 0}, {0x8A, 47, 0}, {0x90, 32, 0}, {0x90, 95, 0}};
    for (const std::vector<uint8_t>& bytes : releases) {
        int mode = -1;
        int note = -1;
        ASSERT_TRUE(xtouchReleaseSlot(xtouchMessage(bytes), mode, note))
            << int{bytes[0]} << " " << int{bytes[1]};
        EXPECT_LT(mode, kXTouchReleaseModes);
        EXPECT_LT(note, kXTouchReleaseNotes);
        EXPECT_EQ(xtouchReleaseMessage(mode, note), xtouchMessage(bytes));
    }
    // Press, MC press, the layer note 84, an encoder, an out-of-range button 48 and a slider
    // message all lack a slot.
    const std::vector<std::vector<uint8_t>> others = {{0x9A, 3, 0},  {0x90, 32, 127}, {0x90, 84, 0},
                                                      {0xB0, 16, 1}, {0x8A, 48, 0},   {0xE8, 0, 5}};
    for (const std::vector<uint8_t>& bytes : others) {
        int mode = 0;
        int note = 0;
        EXPECT_FALSE(xtouchReleaseSlot(xtouchMessage(bytes), mode, note))
            << int{bytes[0]} << " " << int{bytes[1]};
    }
}

TEST(XTouchMessagesTest, ControlNumbering) {
    // Buttons 8 to 23 and 32 to 47 have LEDs, while 0 to 7 and 24 to 31 belong to encoders. Button
    // 48 also counts as an encoder button.
    for (int button = 0; button < 48; ++button) {
        const bool led = (button >= 8 && button <= 23) || button >= 32;
        EXPECT_EQ(XTouchConfiguration::isLedButton(button), led) << button;
        EXPECT_EQ(XTouchConfiguration::isEncoderButton(button), !led) << button;
    }
    EXPECT_TRUE(XTouchConfiguration::isEncoderButton(48));
    // Encoders 0 to 7 use buttons 0 to 7, and encoders 8 to 15 use buttons 24 to 31, that is the
    // encoder index plus 16.
    const std::pair<int, int> encoderButtons[] = {{0, 0}, {7, 7}, {8, 24}, {15, 31}};
    for (const auto& [encoder, button] : encoderButtons) {
        EXPECT_EQ(XTouchConfiguration::encoderButtonIndex(encoder), button);
        EXPECT_EQ(XTouchConfiguration::encoderOfButton(button), encoder);
    }
    // encoderOfButton returns 0 for LED and out-of-range buttons, so 0 alone does not show that
    // the button belongs to encoder 0.
    for (int button : {8, 23, 32, 47, -1, 48}) {
        EXPECT_EQ(XTouchConfiguration::encoderOfButton(button), 0) << button;
    }
    XTouchConfiguration configuration;
    EXPECT_FALSE(configuration.isEncoderSwapButton(25));
    // Button 25 is encoder 9's button (9 + 16), so it swaps only once encoder 9 is in dual mode.
    configuration.dualEncoders[9].DualMode = true;
    EXPECT_TRUE(configuration.isEncoderSwapButton(25));
    configuration.dualEncoders[2].DualMode = true;
    EXPECT_FALSE(configuration.isEncoderSwapButton(10)) << "an LED button never swaps";
}

TEST(XTouchMessagesTest, ANewConfigurationNamesEveryControl) {
    XTouchConfiguration configuration;
    EXPECT_EQ(configuration.dualEncoders[3].name, "ENCODER-3");
    EXPECT_EQ(configuration.dualEncoders[3].encoders.size(), 2u);
    EXPECT_FALSE(configuration.dualEncoders[3].DualMode);
    EXPECT_EQ(configuration.dualEncoders[3].ButtonMode, XTouchDualEncoder::kToggleEncoder);
    EXPECT_EQ(configuration.dualEncoders[3].JsonVersion, 1);
    EXPECT_EQ(configuration.buttons[47].name, "BUTTON-47");
    EXPECT_EQ(configuration.sliders[1].name, "SLIDER-1");
    EXPECT_EQ(configuration.JsonVersion, 0);
    XTouchButton& button = configuration.buttons[10];
    button.logicTest = LogicTest(LogicTest::kEqual, "1");
    button.OnSpeech = "on";
    // Only commands count as content; a logic test and speech text alone do not.
    EXPECT_FALSE(button.hasContent()) << "tests and speech are no content";
    button.shortPressCommands.emplace_back();
    EXPECT_TRUE(button.hasContent());
    // clear takes the index so it can restore the default name BUTTON-10 while dropping the
    // commands.
    button.clear(10);
    EXPECT_FALSE(button.hasContent());
    EXPECT_EQ(button.name, "BUTTON-10");
}

TEST(XTouchMessagesTest, ShortTextsAreCutAt199BytesOnACharacterBoundary) {
    XTouchConfiguration configuration;
    // The limit is 199 bytes, and the two-byte character spans bytes 199 and 200, so it is dropped
    // whole and 198 bytes remain rather than half a character.
    const std::string text = std::string(198, 'a') + "\xC3\xA9" + "tail"; // é straddles byte 199
    configuration.buttons[0].name = text;
    EXPECT_EQ(configuration.buttons[0].name.str(), std::string(198, 'a'));
    EXPECT_NO_THROW(configuration.toText()) << "a cut name still writes as JSON";
}

struct XTouchIntegerStepCase {
    int64_t value;
    int detents;
    const char* increment;
    const char* min;
    const char* max;
    int mode;
    bool reverse;
    int32_t expected;
};

TEST(XTouchMessagesTest, IntegerStepsAreComputedIn64BitsAndSaturated) {
    // With bounds 0 to 10 and increment 2, 10 + 2 comes back to 8 in mode 3, wraps to 0 in mode 2,
    // stops at 10 in mode 1, and gives 10 - 2 = 8 when reversed. Going down from 0, mode 2 wraps
    // to 10 and mode 3 comes back to 2. An empty or unreadable increment leaves the value
    // unchanged. 63 steps of INT_MAX from INT_MAX would overflow 32 bits, so the 64-bit result is
    // held at INT_MAX, and at INT_MIN when reversed from INT_MIN.
    const XTouchIntegerStepCase cases[] = {
        {10, 1, "2", "0", "10", 3, false, 8},
        {10, 1, "2", "0", "10", 2, false, 0},
        {10, 1, "2", "0", "10", 1, false, 10},
        {10, 1, "2", "0", "10", 1, true, 8},
        {0, -1, "2", "0", "10", 2, false, 10},
        {0, -1, "2", "0", "10", 3, false, 2},
        {5, 3, "", "0", "10", 1, false, 5},
        {5, 3, "abc", "", "", 0, false, 5},
        {INT_MAX, 63, "2147483647", "", "", 0, false, INT_MAX},
        {INT_MIN, 63, "2147483647", "", "", 0, true, INT_MIN},
    };
    for (const XTouchIntegerStepCase& c : cases) {
        const XTouchStepRule rule{c.increment, c.min, c.max, c.mode, c.reverse};
        EXPECT_EQ(steppedInteger(c.value, c.detents, rule), c.expected)
            << c.value << " " << c.detents << " x " << c.increment << " mode " << c.mode;
    }
    // 1 + 2 × 0.5 = 2, while 9.5 + 1 = 10.5 is held at 10 in mode 1, wraps to 0 in mode 2, and
    // gives 8.5 when reversed.
    EXPECT_FLOAT_EQ(steppedDecimal(1.0f, 2, {"0.5", "0", "10", 1, false}), 2.0f);
    EXPECT_FLOAT_EQ(steppedDecimal(9.5f, 2, {"0.5", "0", "10", 1, false}), 10.0f);
    EXPECT_FLOAT_EQ(steppedDecimal(9.5f, 2, {"0.5", "0", "10", 2, false}), 0.0f);
    EXPECT_FLOAT_EQ(steppedDecimal(9.5f, 2, {"0.5", "0", "10", 1, true}), 8.5f);
}

TEST(XTouchMessagesTest, FileNamesFollowTheDeviceCountAndTheAircraftName) {
    // The second argument is the device's index and the third its id: with one device the file
    // number is the index, and with several it is id + 1.
    EXPECT_EQ(xtouchFileNumber(1, 0, 7), 0) << "one device: its index";
    EXPECT_EQ(xtouchFileNumber(2, 0, 0), 1) << "several: device id + 1";
    EXPECT_EQ(xtouchFileNumber(2, 1, 3), 4);
    EXPECT_EQ(xtouchAircraftFile("/F/", 0, "MyPlane", "json"), "/F/X-Touch-0_MyPlane.json");
    EXPECT_EQ(xtouchDefaultFile("/P/", 0, "json"), "/P/X-Touch-0.json");
    // The 3000-byte folder makes the name too long, and it is cut to 1999 bytes.
    EXPECT_EQ(xtouchAircraftFile("/" + std::string(3000, 'f') + "/", 0, "A", "json").size(), 1999u);
}

} // namespace
