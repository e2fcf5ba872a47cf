/*
 * Exercises numeric entry: Keypad commands fill a buffer of at most 16 characters that a display
 * hook shows, and Set_Sim_Variable_N or a hooked piggyback command writes that buffer into a
 * legacy slot's dataref. With an empty buffer Set_Sim_Variable_N steps the value by the slot's
 * mode, while a piggyback command passes through to the simulator. NumericDataref tests call
 * applyNumericInput directly, and the IncrementModeTest and LegacyModeTest cases check the
 * stepping functions alone. The fixture swaps the display and message-box hooks for recorders and
 * empties the legacy slots around each test; tests run a frame before reading spoken texts or
 * boxes.
 */
#include "PluginFixture.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/core/LegacyNumericSlots.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/core/NumericWindow.h"
#include "plugin/core/PluginCommands.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/NumericDataref.h"
#include "tests/model/DecimalCommaLocale.h"
#include "xpsim/Simulator.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kAltitude = "sim/cockpit/autopilot/altitude";
const char* const kHeading = "sim/cockpit/autopilot/heading_mag";
const char* const kAutopilotMode = "sim/cockpit/autopilot/autopilot_mode";
const char* const kPiggyback = "sim/lights/landing_lights_toggle";

// The plugin after its first load, with the numeric-entry window and message boxes recorded.
class NumericEntryTest : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        host->runFrames(3);
        resetLegacyNumericSlots(); // the tests fill the slots themselves
        // The display hook records every text shown and the latest out-of-limits flag, so tests
        // read shownTexts.back() in place of a window.
        NumericEntryDisplay display;
        display.setText = [this](const char* text) { shownTexts.emplace_back(text); };
        display.setOutOfLimits = [this](bool flag) { outOfLimits = flag; };
        setNumericEntryDisplay(display);
        // Message boxes are collected rather than opened.
        setMessageBoxOpener([this](const MessageBoxRequest& box) { boxes.push_back(box); });
    }

    void TearDown() override {
        resetLegacyNumericSlots();
        // Both hooks capture this fixture, so they are reset before it is destroyed.
        setNumericEntryDisplay({});
        setMessageBoxOpener(nullptr);
        PluginFixture::TearDown();
    }

    void run(const std::string& command) { host->commandOnce("QNT/Tovenal/" + command); }

    void type(const std::string& text) {
        for (char c : text) {
            run(c == '.' ? "Keypad_Decimal" : c == '-' ? "Keypad_Minus" : std::string("Keypad_") + c);
        }
    }

    std::string buffer() const { return getNumericBuffer(); }

    // The texts spoken by the next frame.
    std::vector<std::string> spokenNextFrame() {
        // Cleared first so that only the texts of this one frame are returned.
        host->clearSpoken();
        host->runFrame();
        return host->spokenTexts();
    }

    LegacyNumericSlot& slot(int index, const std::string& dataref) {
        LegacyNumericSlot& record = *getLegacyNumericSlot(index);
        // An empty string from bind means success; the record is returned for further setup.
        EXPECT_EQ(record.primary().bind(dataref, false), "");
        return record;
    }

    // Counts the host's records of this command being run by the simulator; zero means the plugin
    // swallowed every phase.
    int simulatorRuns(const std::string& command) const {
        int count = 0;
        for (const xpsim::SimulatorRun& run : host->simulatorRuns()) {
            count += run.command == command ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> shownTexts;
    bool outOfLimits = false;
    std::vector<MessageBoxRequest> boxes;
};

// ---- The Keypad commands ----

TEST_F(NumericEntryTest, KeypadCommandsTypeAtMostSixteenCharactersAndShowThem) {
    // Seventeen characters are typed, but the sixteenth is the last one kept.
    type("12345678901234567");
    EXPECT_EQ(buffer(), "1234567890123456");
    EXPECT_EQ(shownTexts.back(), "1234567890123456");
    run("Keypad_BackSpace");
    EXPECT_EQ(buffer(), "123456789012345");
    run("Keypad_Clear");
    EXPECT_EQ(buffer(), "");
    // BackSpace on an empty buffer does nothing.
    run("Keypad_BackSpace");
    EXPECT_EQ(buffer(), "");
    EXPECT_EQ(shownTexts.back(), "");
    // A leading minus and a bare decimal point are accepted: '-.5' stays as typed.
    type("-.5");
    EXPECT_EQ(buffer(), "-.5");
}

TEST_F(NumericEntryTest, MomentaryShiftHoldsTheOtherShiftAndToggleShiftSwitchesOnPress) {
    // While Momentary_Shift is held, both the global shift and unit 5's shift read 1; the release
    // puts both back to 0.
    host->commandBegin("QNT/Tovenal/Momentary_Shift");
    EXPECT_EQ(getGlobalShiftState(), 1);
    EXPECT_EQ(getUnitShiftState(5), 1);
    host->commandEnd("QNT/Tovenal/Momentary_Shift");
    EXPECT_EQ(getGlobalShiftState(), 0);
    EXPECT_EQ(getUnitShiftState(5), 0);

    // Toggle_Shift switches on the press, so after a full press and release the state stays 1,
    // mirrored by the ShiftState dataref.
    host->commandBegin("QNT/Tovenal/Toggle_Shift");
    host->commandEnd("QNT/Tovenal/Toggle_Shift");
    EXPECT_EQ(getGlobalShiftState(), 1);
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/ShiftState"), 1.0);
}

TEST_F(NumericEntryTest, ToggleShiftUnitChangesOnlyThatUnit) {
    // Unit 3 starts shifted, so the first toggle clears it and the second sets it; unit 2 and the
    // global state are untouched.
    getCurrentUnit(3)->currentShift = 1;
    run("Toggle_Shift_Unit_3");
    EXPECT_EQ(getUnitShiftState(3), 0);
    run("Toggle_Shift_Unit_3");
    EXPECT_EQ(getUnitShiftState(3), 1);
    EXPECT_EQ(getUnitShiftState(2), 0);
    EXPECT_EQ(getGlobalShiftState(), 0);
}

TEST_F(NumericEntryTest, EditorCommandShowsAndHidesTheKeypadEditor) {
    run("Toggle_XKeys_Editor");
    ASSERT_TRUE(KeyPadKeyEditWidget::exists());
    EXPECT_TRUE(KeyPadKeyEditWidget::getInstance()->IsShown());
    run("Toggle_XKeys_Editor");
    EXPECT_FALSE(KeyPadKeyEditWidget::getInstance()->IsShown());
    // With 42 typed, showing the editor again is expected to redisplay the buffer exactly once.
    type("42");
    shownTexts.clear();
    run("Toggle_XKeys_Editor");
    EXPECT_EQ(shownTexts, std::vector<std::string>{"42"});
}

TEST_F(NumericEntryTest, VirtualDeviceToggleClosesOpenWindowsElseOpensEveryLayout) {
    VirtualDeviceSettings& record = GlobalSettings().virtualDevices[1];
    VirtualDeviceSlot& slot = virtualDeviceSlots()[1];
    record.saved = true;
    getCurrentUnit(4)->Name = "Four";
    getCurrentUnit(5)->Name = "Five";
    openVirtualDevice(1);
    slot.window->selectUnit(4);
    // With a window open, the toggle closes it and keeps the chosen unit 4 and the saved flag.
    run("Toggle_Virtual_Device_Visability");
    EXPECT_EQ(slot.window, nullptr);
    EXPECT_EQ(record.unit, 4);
    EXPECT_TRUE(record.saved);
    run("Toggle_Virtual_Device_Visability");
    EXPECT_FALSE(record.saved); // the configuration has no layout for it
}

// ---- Increment Modes of numeric datarefs ----

struct IncrementCase {
    int mode;
    float value;
    int clickArea;
    float expected;
    bool goingDownAfter;
};

TEST(IncrementModeTest, EachModeStepsWithinTheLimits) {
    // low 0, high 10, increment 2.5, radio value 7, starting upwards.
    const IncrementCase cases[] = {
        {1, 5.0f, 0, 7.5f, false},   {2, 9.0f, 0, 0.0f, false},   {2, 5.0f, 0, 7.5f, false},
        {3, 9.0f, 0, 7.5f, true},    {4, 9.0f, 0, 10.0f, false},  {5, 1.0f, 0, 0.0f, false},
        {6, 3.0f, 0, 7.0f, false},   {7, 9.0f, 0, 10.0f, false},  {7, 1.0f, 2, 0.0f, false},
        {8, 9.0f, 1, 10.0f, false},  {8, 5.0f, 0, 2.5f, false},   {9, 9.0f, 0, 0.0f, false},
        {9, 1.0f, 2, 10.0f, false},  {10, 9.0f, 3, 0.0f, false},  {10, 1.0f, 2, 10.0f, false},
        {11, 5.0f, 0, 2.5f, false},  {11, 9.0f, 2, 10.0f, false}, {12, 5.0f, 1, 2.5f, false},
        {12, 9.0f, 0, 10.0f, false}, {13, 1.0f, 0, 10.0f, false}, {13, 9.0f, 2, 0.0f, false},
        {14, 1.0f, 1, 10.0f, false}, {14, 9.0f, 0, 0.0f, false},  {0, 4.0f, 0, 4.0f, false},
        {15, 4.0f, 0, 4.0f, false},
    };
    // Worked rows: mode 1 from 5 adds 2.5 to reach 7.5; mode 2 from 9 would pass 10 and wraps to
    // 0; mode 3 from 9 ends at 7.5, that is 10 - 2.5, going down; mode 4 from 9 stops at 10; mode
    // 5 from 1 stops at 0; mode 6 sets the radio value 7; modes 0 and 15 leave 4 as it is.
    IncrementStep step;
    step.low = 0.0f;
    step.high = 10.0f;
    step.increment = 2.5f;
    step.radioValue = 7.0f;
    for (const IncrementCase& c : cases) {
        // From mode 7 on, the click area picks the direction, e.g. mode 7 goes up from 9 to 10 on
        // area 0 but down from 1 to 0 on area 2.
        step.clickArea = c.clickArea;
        // Reset for each row, so every row starts going upwards.
        bool goingDown = false;
        EXPECT_EQ(stepIncrementMode(c.mode, c.value, step, goingDown), c.expected)
            << "mode " << c.mode << " from " << c.value << " click " << c.clickArea;
        EXPECT_EQ(goingDown, c.goingDownAfter) << "mode " << c.mode;
    }
}

TEST(IncrementModeTest, UpDownTurnsAtBothLimits) {
    IncrementStep step;
    step.low = 0.0f;
    step.high = 3.0f;
    step.increment = 1.0f;
    bool goingDown = false;
    float value = 0.0f;
    std::vector<float> steps;
    for (int i = 0; i < 7; ++i) {
        value = stepIncrementMode(3, value, step, goingDown);
        steps.push_back(value);
    }
    // The value reaches each limit and holds it for that step; the direction flips only when the
    // next step would pass it, so 3 is followed by 2 and 0 by 1.
    EXPECT_EQ(steps, (std::vector<float>{1, 2, 3, 2, 1, 0, 1}));
}

TEST(IncrementModeTest, UpDownAndLimitsStayWithinARangeSmallerThanTheIncrement) {
    IncrementStep step;
    step.low = 0.0f;
    step.high = 1.0f;
    step.increment = 5.0f;
    for (const int mode : {1, 3}) {
        bool goingDown = false;
        float value = 0.0f;
        std::vector<float> steps;
        for (int i = 0; i < 4; ++i) {
            value = stepIncrementMode(mode, value, step, goingDown);
            steps.push_back(value);
        }
        // An increment of 5 in a range of 1 is expected to alternate 0 and 1 for both modes, never
        // leaving the range.
        EXPECT_EQ(steps, (std::vector<float>{0, 1, 0, 1})) << "mode " << mode;
    }
}

TEST(LegacyModeTest, SlotModesStepBetweenTheLimits) {
    bool goingDown = false;
    int value = 0;
    std::vector<int> steps;
    for (int i = 0; i < 7; ++i) {
        value = stepLegacyMode(kLegacyModeUpDown, value, 0, 3, 0, goingDown);
        steps.push_back(value);
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 2, 1, 0, 1}));
    goingDown = false;
    // At the limits, Wrap from 3 goes to 0, Up stays at 3 and Down stays at 0, while Set returns
    // its radio value 2 whatever the current value.
    EXPECT_EQ(stepLegacyMode(kLegacyModeWrap, 3, 0, 3, 0, goingDown), 0);
    EXPECT_EQ(stepLegacyMode(kLegacyModeUp, 3, 0, 3, 0, goingDown), 3);
    EXPECT_EQ(stepLegacyMode(kLegacyModeDown, 0, 0, 3, 0, goingDown), 0);
    EXPECT_EQ(stepLegacyMode(kLegacyModeSet, 1, 0, 3, 2, goingDown), 2);
    // INT_MAX as the current value must not overflow: Up clamps to the maximum 5 and Wrap goes to
    // the minimum -5.
    EXPECT_EQ(stepLegacyMode(kLegacyModeUp, 2147483647, -5, 5, 0, goingDown), 5);
    EXPECT_EQ(stepLegacyMode(kLegacyModeWrap, 2147483647, -5, 5, 0, goingDown), -5);
}

// ---- Numeric datarefs of keys ----

class NumericDatarefTest : public NumericEntryTest {
  protected:
    // Altitude bound by name with limits 0 to 10; tests widen the maximum where they need to.
    NumericDataref altitude() {
        NumericDataref dataref;
        EXPECT_EQ(dataref.bindByName(kAltitude), "");
        dataref.setMin("0");
        dataref.setMax("10");
        return dataref;
    }
};

TEST_F(NumericDatarefTest, UpByAFractionReadsTheFloatAndStopsAtMax) {
    NumericDataref dataref = altitude();
    dataref.IncrementMode = 4;
    dataref.setIncrementAmount("2.5");
    // Mode 4 with 2.5 from 9 gives 11.5, stopped at the maximum 10.
    host->setDataRef(kAltitude, 9.0);
    EXPECT_EQ(applyNumericInput(dataref, "", nullptr), NumericInputResult::kWritten);
    EXPECT_EQ(host->getDataRef(kAltitude), 10.0);
}

TEST_F(NumericDatarefTest, NegativeAmountStepsByItsSizeFromTheIntegerValue) {
    NumericDataref dataref = altitude();
    dataref.IncrementMode = 4;
    dataref.setIncrementAmount("-2");
    // A negative amount is taken by its size: 4.75 is read as the integer 4, and 4 + 2 gives 6.
    host->setDataRef(kAltitude, 4.75);
    applyNumericInput(dataref, "", nullptr);
    EXPECT_EQ(host->getDataRef(kAltitude), 6.0);
}

// A whole-number amount steps the integer value, which is the float times Scale Factor: the
// step is on that scale, the Radio Value and a fractional step on the float itself.
TEST_F(NumericDatarefTest, StepsOnTheScaleTheValueWasReadOn) {
    const struct {
        int mode;
        const char* amount;
        float from;
        float to;
    } cases[] = {
        {4, "1", 2.6f, 2.7f},   {5, "1", 5.5f, 5.4f}, {3, "5", 9.9f, 9.5f},
        {4, "0.1", 2.6f, 2.7f}, {6, "1", 8.0f, 2.5f},
    };
    // Traced with Scale Factor 10: mode 4 by 1 reads 2.6 as 26 and writes 27 as 2.7; mode 5 reads
    // 55 and writes 54 as 5.4; mode 3 reads 99, and 99 + 5 passes the maximum 100, so it turns to
    // 95, written as 9.5; a 0.1 step adds to 2.6 directly; mode 6 writes the radio value 2.5
    // unscaled.
    for (const auto& c : cases) {
        NumericDataref dataref = altitude();
        dataref.setMax("100");
        dataref.ScaleFactor = 10;
        dataref.RadioValue = 2.5f;
        dataref.IncrementMode = c.mode;
        dataref.setIncrementAmount(c.amount);
        host->setDataRef(kAltitude, c.from);
        EXPECT_EQ(applyNumericInput(dataref, "", nullptr), NumericInputResult::kWritten);
        EXPECT_FLOAT_EQ(static_cast<float>(host->getDataRef(kAltitude)), c.to)
            << "mode " << c.mode << " by " << c.amount << " from " << c.from;
    }
}

TEST_F(NumericDatarefTest, TypedValueOutsideTheLimitsIsRefusedAndSpoken) {
    NumericDataref dataref = altitude();
    dataref.setMin("10");
    dataref.setMax("100");
    host->setDataRef(kAltitude, 50.0);
    // 5 is below MIN 10, so the input is refused, the flag is raised and the dataref keeps 50; the
    // reason, naming the limit crossed, is spoken on the next frame.
    EXPECT_EQ(applyNumericInput(dataref, "5", nullptr), NumericInputResult::kOutOfLimits);
    EXPECT_TRUE(outOfLimits);
    EXPECT_EQ(host->getDataRef(kAltitude), 50.0);
    EXPECT_EQ(spokenNextFrame(),
              std::vector<std::string>{"The dataref can not be set to a value less than 10"});
    EXPECT_EQ(applyNumericInput(dataref, "150", nullptr), NumericInputResult::kOutOfLimits);
    EXPECT_EQ(spokenNextFrame(),
              std::vector<std::string>{"The dataref can not be set to a value greater than 100"});
    EXPECT_EQ(host->getDataRef(kAltitude), 50.0);
}

TEST_F(NumericDatarefTest, ATypedDecimalPointReadsTheSameUnderADecimalCommaLocale) {
    // Skipped when no decimal-comma locale is available; otherwise a typed '.' must still be read
    // as the decimal point.
    DecimalCommaLocale comma;
    if (!comma.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    EXPECT_EQ(decimalValue("12.5"), 12.5f);
    EXPECT_EQ(decimalValue("118.25"), 118.25f);
    NumericDataref dataref = altitude();
    dataref.setMin("118.2");
    dataref.setMax("136.975");
    host->setDataRef(kAltitude, 120.0);
    EXPECT_EQ(applyNumericInput(dataref, "118.25", nullptr), NumericInputResult::kWritten);
    EXPECT_EQ(host->getDataRef(kAltitude), 118.25);
    // 136.98 is above the maximum 136.975, so it is refused and 118.25 stays.
    EXPECT_EQ(applyNumericInput(dataref, "136.98", nullptr), NumericInputResult::kOutOfLimits);
    EXPECT_EQ(host->getDataRef(kAltitude), 118.25);
}

TEST_F(NumericDatarefTest, TypedValueIsMultipliedAndReachesTheSlaves) {
    NumericDataref dataref = altitude();
    dataref.setMax("100");
    dataref.MultiplyBy = "3";
    dataref.slaveDatarefs.emplace_back();
    ASSERT_EQ(dataref.slaveDatarefs.back().bindByName(kHeading), "");
    // 4 times MultiplyBy 3 gives 12, written to the dataref and to its slave alike.
    EXPECT_EQ(applyNumericInput(dataref, "4", nullptr), NumericInputResult::kWritten);
    EXPECT_EQ(host->getDataRef(kAltitude), 12.0);
    EXPECT_EQ(host->getDataRef(kHeading), 12.0);
    EXPECT_FALSE(outOfLimits);
}

TEST_F(NumericDatarefTest, TypedValueSpeaksTheSpeechSetWithTheNumber) {
    NumericDataref dataref = altitude();
    dataref.setMax("100");
    SpeechItem item;
    item.test.type = LogicTest::kAlwaysTrue;
    item.Speech = "Altitude [n] set";
    dataref.speechSet.items.push_back(item);
    applyNumericInput(dataref, "12", nullptr);
    // [n] is replaced by the number with a space on each side, hence the double spaces.
    EXPECT_EQ(spokenNextFrame(), std::vector<std::string>{"Altitude  12  set"});
    GlobalSettings().enableNumericSpeech = false;
    // With numeric speech turned off in the settings, the same write speaks nothing.
    applyNumericInput(dataref, "13", nullptr);
    EXPECT_TRUE(spokenNextFrame().empty());
}

TEST_F(NumericDatarefTest, StepsWithoutUsableLimitsOpenAMessageBox) {
    NumericDataref dataref = altitude();
    dataref.IncrementMode = 4;
    dataref.setMin("");
    // Stepping with an empty MIN fails with kBadLimits; the boxes are checked after the frame
    // below.
    EXPECT_EQ(applyNumericInput(dataref, "", nullptr), NumericInputResult::kBadLimits);
    dataref.setMin("10");
    // MIN 10 equal to MAX 10 is refused too, as MIN must be less than MAX.
    EXPECT_EQ(applyNumericInput(dataref, "", nullptr), NumericInputResult::kBadLimits);
    dataref.IncrementMode = 0;
    // Mode 0 does not step, so it reports kNothing without checking the limits and adds no box.
    EXPECT_EQ(applyNumericInput(dataref, "", nullptr), NumericInputResult::kNothing);
    host->runFrame();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Tovenal Error");
    EXPECT_EQ(boxes[0].text,
              "Dataref sim/cockpit/autopilot/altitude needs to have both a MIN and MAX value specified");
    EXPECT_EQ(
        boxes[1].text,
        "Dataref sim/cockpit/autopilot/altitude needs to have a MIN value less then the MAX value specified");
}

// ---- Legacy numeric slots ----

TEST_F(NumericEntryTest, SetSimVariableWritesItsSlotAndEmptiesTheBuffer) {
    // slot() is zero-based while the command number is one-based: slot 6 answers
    // Set_Sim_Variable_7.
    slot(6, kAltitude);
    type("5");
    run("Set_Sim_Variable_7");
    EXPECT_EQ(host->getDataRef(kAltitude), 5.0);
    EXPECT_EQ(buffer(), "");
    EXPECT_EQ(shownTexts.back(), "");
}

TEST_F(NumericEntryTest, SetSimVariableKeepsTheTypedTextWhenTheLimitsRefuseIt) {
    LegacyNumericSlot& record = slot(0, kAltitude);
    record.MIN = "10";
    host->setDataRef(kAltitude, 50.0);
    type("5");
    run("Set_Sim_Variable_1");
    // The refused number stays in the buffer, while the dataref keeps 50.
    EXPECT_EQ(buffer(), "5");
    EXPECT_EQ(host->getDataRef(kAltitude), 50.0);
    EXPECT_TRUE(outOfLimits);
    EXPECT_EQ(spokenNextFrame(),
              std::vector<std::string>{"The dataref can not be set to a value less than 10"});
}

TEST_F(NumericEntryTest, TypedSlotValueIsMultipliedAndReachesBoundSlavesOnly) {
    LegacyNumericSlot& record = slot(2, kAltitude);
    record.Multiply = "100";
    // bindings[5] is the only other bound entry, so the unbound entries between it and the primary
    // are expected to be skipped.
    ASSERT_EQ(record.bindings[5].bind(kHeading, false), "");
    // 1.5 times 100 gives 150 for both.
    EXPECT_EQ(writeLegacySlot(2, "1.5"), NumericInputResult::kWritten);
    EXPECT_EQ(host->getDataRef(kAltitude), 150.0);
    EXPECT_EQ(host->getDataRef(kHeading), 150.0);
}

// A multiplier and limits near the largest double pass the limit check as infinities.
TEST_F(NumericEntryTest, ASlotValueThatOverflowsToInfinityIsNotWritten) {
    LegacyNumericSlot& record = slot(2, kAltitude);
    record.Multiply = "1e308";
    record.MIN = "-1e308";
    record.MAX = "1e308";
    host->setDataRef(kAltitude, 5000.0);
    host->clearLog();
    // 10 times 1e308 overflows to infinity, which is logged as a value no dataref can take, and
    // the dataref keeps 5000.
    writeLegacySlot(2, "10");
    EXPECT_EQ(host->getDataRef(kAltitude), 5000.0);
    EXPECT_TRUE(logHasLine(std::string("Tovenal: [WARNING] inf is not a number a dataref can take, not written to ") +
                           kAltitude))
        << host->logText();
}

TEST_F(NumericEntryTest, EmptyBufferStepsTheSlotByItsMode) {
    LegacyNumericSlot& record = slot(9, kAutopilotMode);
    record.MIN = "0";
    record.MAX = "3";
    record.mode = kLegacyModeUpDown;
    // Speech entries are matched on the value written: 0 says Off, 1 says On, and the
    // unconditioned Other covers 2 and 3.
    record.speech = "Off[=0];On[=1];Other";
    std::vector<int> values;
    std::vector<std::string> spoken;
    // Each empty-buffer press steps UpDown once: 1, 2, 3, then back down to 0 and up to 1.
    for (int i = 0; i < 7; ++i) {
        run("Set_Sim_Variable_10");
        values.push_back(static_cast<int>(host->getDataRef(kAutopilotMode)));
        const std::vector<std::string> said = spokenNextFrame();
        spoken.push_back(said.empty() ? "" : said.back());
    }
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 2, 1, 0, 1}));
    EXPECT_EQ(spoken, (std::vector<std::string>{"On", "Other", "Other", "Other", "On", "Off", "On"}));
}

TEST_F(NumericEntryTest, SlotStepsWithoutUsableLimitsOpenAMessageBox) {
    LegacyNumericSlot& record = slot(4, kAutopilotMode);
    record.mode = kLegacyModeWrap;
    record.MIN = "0";
    // Wrap with MAX not yet set gives the both-limits box; MAX 0 equal to MIN 0 gives the
    // less-than box.
    writeLegacySlot(4, "");
    record.MAX = "0";
    writeLegacySlot(4, "");
    host->runFrame();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Tovenal Error");
    EXPECT_EQ(
        boxes[0].text,
        "Dataref sim/cockpit/autopilot/autopilot_mode needs to have both a MIN and MAX value specified");
    EXPECT_EQ(boxes[1].text, "Dataref sim/cockpit/autopilot/autopilot_mode needs to have a MIN value less "
                             "then the MAX value specidied");
}

TEST_F(NumericEntryTest, ReadOnlySlotDatarefIsReportedAndNotWritten) {
    slot(1, "sim/aircraft/engine/acf_num_engines");
    // The slot's dataref is read-only, so the write is logged and the value stays 1.
    writeLegacySlot(1, "4");
    EXPECT_TRUE(logHasLine("Tovenal: Attempted to write to a read-ony dataref"));
    EXPECT_EQ(host->getDataRef("sim/aircraft/engine/acf_num_engines"), 1.0);
}

TEST_F(NumericEntryTest, ASlotWhoseDatarefTookNothingSpeaksNothing) {
    LegacyNumericSlot& record = slot(1, "sim/aircraft/engine/acf_num_engines");
    record.mode = kLegacyModeUp;
    record.MIN = "0";
    record.MAX = "8";
    // A typed number and a step.
    const std::pair<const char*, const char*> cases[] = {{"4", "Servo [N]"}, {"", "Servo"}};
    // Both a typed 4 and an empty-buffer step are refused by the read-only dataref, and nothing is
    // spoken even though speech is set.
    for (const auto& [text, speech] : cases) {
        record.speech = speech;
        EXPECT_EQ(writeLegacySlot(1, text), NumericInputResult::kRefused) << "typed '" << text << "'";
        EXPECT_TRUE(spokenNextFrame().empty()) << "typed '" << text << "'";
    }
    // Rebound to a writable dataref, the same step writes and speaks.
    ASSERT_EQ(record.primary().bind(kAutopilotMode, false), "");
    EXPECT_EQ(writeLegacySlot(1, ""), NumericInputResult::kWritten);
    EXPECT_FALSE(spokenNextFrame().empty());
}

TEST_F(NumericEntryTest, SlotReadsScaleFloatsAndArrayElements) {
    LegacyNumericSlot& record = slot(3, "sim/cockpit2/radios/actuators/barometer_setting_in_hg_pilot");
    // With scale 100, the float 29.92 is read as the integer 2992.
    record.primary().scale = 100;
    host->setDataRef("sim/cockpit2/radios/actuators/barometer_setting_in_hg_pilot", 29.92);
    EXPECT_EQ(record.readIntValue(), 2992);
    // A name ending in [1] binds element 1 of an array dataref, used both for the read and for
    // writing 0.
    ASSERT_EQ(record.primary().bind("sim/cockpit2/electrical/battery_on[1]", false), "");
    host->setDataRef("sim/cockpit2/electrical/battery_on", 1.0, 1);
    EXPECT_EQ(record.readIntValue(), 1);
    writeLegacySlot(3, "0");
    EXPECT_EQ(host->getDataRef("sim/cockpit2/electrical/battery_on", 1), 0.0);
}

// ---- Piggyback commands ----

class PiggybackTest : public NumericEntryTest {
  protected:
    void SetUp() override {
        NumericEntryTest::SetUp();
        // Slot 0 gets the landing-lights command hooked as its piggyback; slot 6, with heading 90,
        // shows whether another slot is written while the piggyback is held.
        LegacyNumericSlot& record = slot(0, kAltitude);
        record.piggybackCommand = XPLMFindCommand(kPiggyback);
        hookLegacySlotCommand(0);
        slot(6, kHeading);
        host->setDataRef(kHeading, 90.0);
    }
};

TEST_F(PiggybackTest, TypedNumberGoesToTheSlotInsteadOfTheCommand) {
    type("250");
    host->commandBegin(kPiggyback);
    // The press writes 250 at once and keeps the buffer until the release.
    EXPECT_EQ(host->getDataRef(kAltitude), 250.0);
    EXPECT_TRUE(isLegacyWriteActive());
    EXPECT_EQ(buffer(), "250");
    // While the piggyback write is active, Set_Sim_Variable_7 neither writes the heading nor
    // touches the buffer.
    run("Set_Sim_Variable_7");
    EXPECT_EQ(host->getDataRef(kHeading), 90.0);
    EXPECT_EQ(buffer(), "250");
    host->commandEnd(kPiggyback);
    EXPECT_EQ(buffer(), "");
    EXPECT_FALSE(isLegacyWriteActive());
    // The release clears the buffer, and no phase of the command reached the simulator.
    EXPECT_EQ(simulatorRuns(kPiggyback), 0);
}

TEST_F(PiggybackTest, WithoutANumberTheCommandRunsAsUsual) {
    host->commandBegin(kPiggyback);
    host->runFrame();
    host->commandEnd(kPiggyback);
    // At least the begin and the end pass through, first and last.
    EXPECT_GE(simulatorRuns(kPiggyback), 2);
    EXPECT_EQ(host->simulatorRuns().front().phase, xplm_CommandBegin);
    EXPECT_EQ(host->simulatorRuns().back().phase, xplm_CommandEnd);
}

TEST_F(PiggybackTest, TheEndFollowsWhatTheBeginDid) {
    host->commandBegin(kPiggyback);
    type("7");
    // The begin passed through with an empty buffer, so the end passes through too and the 7 typed
    // in between stays.
    host->commandEnd(kPiggyback);
    EXPECT_EQ(buffer(), "7");
    EXPECT_EQ(host->simulatorRuns().back().phase, xplm_CommandEnd);

    xpsim::sim().commands.clearSimulatorRuns();
    // Now the begin finds 7 and takes the write, so the end is swallowed too, even though the
    // buffer was cleared meanwhile.
    host->commandBegin(kPiggyback);
    run("Keypad_Clear");
    host->commandEnd(kPiggyback);
    EXPECT_EQ(simulatorRuns(kPiggyback), 0);
    EXPECT_FALSE(isLegacyWriteActive());
}

TEST_F(PiggybackTest, RefusedNumberStaysTypedAfterTheRelease) {
    getLegacyNumericSlot(0)->MAX = "100";
    type("250");
    host->commandBegin(kPiggyback);
    host->commandEnd(kPiggyback);
    // 250 is above MAX 100, so the release keeps it typed and the command still does not reach the
    // simulator.
    EXPECT_EQ(buffer(), "250");
    EXPECT_EQ(simulatorRuns(kPiggyback), 0);
}

TEST_F(PiggybackTest, StopUnhooksThePiggybackCommand) {
    const xpsim::Command* command = xpsim::sim().commands.find(kPiggyback);
    auto hooked = [command] {
        int count = 0;
        for (const auto& handler : command->handlers) {
            count += handler->removed ? 0 : 1;
        }
        return count;
    };
    // One live handler while loaded, none after the unload.
    EXPECT_EQ(hooked(), 1);
    host->unloadPlugin(pluginId);
    EXPECT_EQ(hooked(), 0);
}

// ---- What the numeric-entry window shows of a refused number ----

// The plugin's own numeric-entry window instead of the recorder; slot 1 takes at least 10, typed
// or through its piggyback command.
class RefusedNumberWindowTest : public NumericEntryTest {
  protected:
    void SetUp() override {
        NumericEntryTest::SetUp();
        // The plugin's numeric window must exist, since its text and out-of-limits functions
        // become the display hooks.
        ASSERT_NE(numericWindowId(), nullptr);
        setNumericEntryDisplay({setNumericWindowText, setNumericOutOfLimits});
        LegacyNumericSlot& record = slot(0, kAltitude);
        record.MIN = "10";
        record.piggybackCommand = XPLMFindCommand(kPiggyback);
        hookLegacySlotCommand(0);
    }

    void TearDown() override {
        // Restores the display setting that one test turns off.
        GlobalSettings().showNumericBuffer = true;
        NumericEntryTest::TearDown();
    }

    bool windowShown() const { return host->window(numericWindowId())->visible; }

    void typeAndRefuse(bool piggyback) {
        // Cleared first so that a number left from an earlier call does not turn 5 into 55.
        run("Keypad_Clear");
        type("5");
        if (piggyback) {
            host->commandBegin(kPiggyback);
            host->commandEnd(kPiggyback);
        } else {
            run("Set_Sim_Variable_1");
        }
    }
};

TEST_F(RefusedNumberWindowTest, TheRefusedNumberIsShownAgainAfterOutOfLimits) {
    for (const bool piggyback : {false, true}) {
        SCOPED_TRACE(piggyback ? "piggyback" : "Set_Sim_Variable");
        typeAndRefuse(piggyback);
        host->runFrame();
        // The frame after the refusal draws Out of Limits; after 3.1 seconds the window shows the
        // refused 5 again, still in the buffer.
        EXPECT_EQ(numericWindowDrawnText(), "Out of Limits");
        host->runSeconds(3.1);
        EXPECT_EQ(buffer(), "5");
        EXPECT_TRUE(windowShown());
        EXPECT_STREQ(getNumericWindowText(), "5");
        EXPECT_EQ(numericWindowDrawnText(), "5");
    }
}

TEST_F(RefusedNumberWindowTest, WithTheDisplayOffNothingStaysOnTheScreen) {
    type("3");
    EXPECT_TRUE(windowShown());
    GlobalSettings().showNumericBuffer = false;
    host->runFrame();
    // Turning the setting off hides an already shown window on the next frame.
    EXPECT_FALSE(windowShown()) << "the display turned off while a number was shown";

    typeAndRefuse(false);
    host->runFrame();
    // Neither the refusal nor the 3.1 seconds after it may bring the window back while the setting
    // is off.
    EXPECT_FALSE(windowShown());
    host->runSeconds(3.1);
    EXPECT_FALSE(windowShown());

    GlobalSettings().showNumericBuffer = true;
    run("Keypad_Clear");
    type("7");
    host->runFrame();
    // Once the setting is back on, a newly typed number is shown and drawn.
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(numericWindowDrawnText(), "7");
}

} // namespace
