/*
 * Tests the key LEDs: keys are built in code, mostly on unit 0, the simulated host's datarefs and
 * frames drive the plugin, and the LED reports each simulated keypad received are compared with
 * what is expected. Running frames reaches the incremental refreshes, which send only LEDs whose
 * state changed, while updateKeyLeds(true) forces a full refresh. takeLedReports clears what it
 * returns, so each check sees only the reports sent since the previous check.
 */
#include "KeypadPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/KeyLeds.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using LedReports = std::vector<std::vector<int>>;

class KeyLedsTest : public KeypadPluginFixture {
  protected:
    void SetUp() override {
        KeypadPluginFixture::SetUp();
        // Drops the reports sent while the plugin started, so each test sees only the reports its
        // own refreshes cause.
        takeLedReports(0);
    }

    // Marks the key at unit 0, shift 0 as defined; an empty name leaves the logic dataref unbound,
    // and bindByName returns an empty string when the binding succeeds.
    static KeyPadKey& ledKey(int index, const std::string& datarefName) {
        KeyPadKey& k = key(0, 0, index);
        k.defined = true;
        if (!datarefName.empty()) {
            EXPECT_EQ(k.logicDataref.bindByName(datarefName), "");
        }
        return k;
    }

    // Long enough for the next incremental refresh (every 150 ms).
    void refreshPeriod() { host->runFrames(151); }
};

// The battery reads 0 at first, so the red test ("0") is the one that holds; red LEDs are reported
// 80 above the blue ones, so key 0's red LED is {80, 1}.
TEST_F(KeyLedsTest, ALogicDatarefChangeShowsAtTheNextIncrementalRefresh) {
    KeyPadKey& battery = ledKey(0, "sim/cockpit/electrical/battery_on");
    battery.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
    battery.ledTests[KeyPadKey::kRedOn] = LogicTest(LogicTest::kEqual, "0");
    refreshPeriod();
    EXPECT_EQ(takeLedReports(0), (LedReports{{80, 1}}));
    EXPECT_EQ(getLedState(0, 1, 0), 1);
    host->setDataRef("sim/cockpit/electrical/battery_on", 1);
    refreshPeriod();
    // Both LEDs changed, so both are reported: blue on, red off.
    EXPECT_EQ(takeLedReports(0), (LedReports{{0, 1}, {80, 0}}));
    EXPECT_EQ(getLedState(0, 0, 0), 1);
    EXPECT_EQ(battery.lastLogicValue, 1);
    refreshPeriod();
    EXPECT_TRUE(takeLedReports(0).empty()); // nothing changed, nothing sent
    EXPECT_EQ(keypads().state(0).blue[0], 1);
}

// With no logic dataref, the incremental refreshes send nothing, even after the compare value is
// edited; only a full refresh evaluates the compare value.
TEST_F(KeyLedsTest, WithoutALogicDatarefTheCompareValueDecidesAtFullRefreshesOnly) {
    KeyPadKey& fixed = ledKey(7, "");
    fixed.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
    refreshPeriod();
    EXPECT_TRUE(takeLedReports(0).empty());
    updateKeyLeds(true);
    EXPECT_EQ(takeLedReports(0), (LedReports{{7, 1}}));
    fixed.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "0");
    refreshPeriod();
    EXPECT_TRUE(takeLedReports(0).empty());
    // The LED keeps the state set by the full refresh, although "0" would now switch it off.
    EXPECT_EQ(getLedState(0, 0, 7), 1);
}

TEST_F(KeyLedsTest, AHugeCompareValueWithoutALogicDatarefSaturatesAndStaysLit) {
    // 2^32 would wrap to 0 if read with atoi; saturated it stays a non-zero integer.
    ledKey(8, "").ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "4294967296");
    updateKeyLeds(true);
    EXPECT_EQ(takeLedReports(0), (LedReports{{8, 1}}));
}

// The battery reads 0, so a test comparing with "0" holds and one comparing with "5" fails; keys
// 10 to 13 take the cases in order, and a key that stays off sends no report.
TEST_F(KeyLedsTest, OnWinsOverBlinkAndBlinkIsStateTwo) {
    const struct {
        const char* on;
        const char* blink;
        int state;
    } cases[] = {{"1", "1", 1}, {"0", "1", 2}, {"1", "0", 1}, {"0", "0", 0}};
    int index = 10;
    LedReports expected;
    for (const auto& c : cases) {
        KeyPadKey& k = ledKey(index, "sim/cockpit/electrical/battery_on");
        k.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, c.on[0] == '1' ? "0" : "5");
        k.ledTests[KeyPadKey::kBlueBlink] = LogicTest(LogicTest::kEqual, c.blink[0] == '1' ? "0" : "5");
        if (c.state != 0) {
            expected.push_back({index, c.state});
        }
        ++index;
    }
    refreshPeriod();
    EXPECT_EQ(takeLedReports(0), expected);
    // Key 11 is the "0", "1" case: it blinks only, which is state 2.
    EXPECT_EQ(keypads().state(0).blue[11], 2);
}

// The key has no logic dataref and blinks red; its report is LED 83, which is key 3 in the red
// bank, 80 above the blue.
TEST_F(KeyLedsTest, AFullRefreshSwitchesEverythingOffAndSendsTheLitLedsAndShiftsAgain) {
    KeyPadKey& lit = ledKey(3, "");
    lit.ledTests[KeyPadKey::kRedBlink] = LogicTest(LogicTest::kAnd, "1");
    getCurrentUnit(0)->currentShift = 0;
    updateKeyLeds(true);
    keypads().clearOutputReports(0);
    // Nothing changed since the first full refresh, yet the second one sends every report again.
    updateKeyLeds(true);
    std::vector<std::vector<int>> reports;
    // Only bytes 1 to 3 of each report are compared. The expected order is the two 0xB6 reports,
    // then the 0xBA report, then the LED report.
    for (const piehid::OutputReport& report : keypads().outputReports(0)) {
        reports.push_back({report[1], report[2], report[3]});
    }
    EXPECT_EQ(reports,
              (std::vector<std::vector<int>>{{0xB6, 0, 0}, {0xB6, 1, 0}, {0xBA, 0x40, 0}, {0xB5, 83, 2}}));
}

class EightKeypadLedsTest : public KeyLedsTest {
  protected:
    // One XK-80 for each unit, so unit n's LEDs can be checked on keypad n.
    void plugKeypads() override {
        for (int i = 0; i < kKeyPadUnitCount; ++i)
            keypads().add("XK-80");
    }
};

// Each unit's LEDs and shift indicator go to its own keypad, the first unit's and the last's, at a
// full refresh and at the incremental ones after.
TEST_F(EightKeypadLedsTest, TheFirstAndTheLastUnitLightTheirOwnKeypads) {
    // Key 79 is the last key of an XK-80. It is lit while the battery reads 0.
    for (int unit : {0, 7}) {
        KeyPadKey& lit = key(unit, 0, 79);
        lit.defined = true;
        EXPECT_EQ(lit.logicDataref.bindByName("sim/cockpit/electrical/battery_on"), "");
        lit.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "0");
        getCurrentUnit(unit)->currentShift = 0;
    }
    for (int keypad = 0; keypad < kKeyPadUnitCount; ++keypad)
        keypads().clearOutputReports(keypad);
    updateKeyLeds(true);
    for (int keypad = 0; keypad < kKeyPadUnitCount; ++keypad) {
        SCOPED_TRACE("keypad " + std::to_string(keypad));
        const std::vector<piehid::OutputReport> sent = keypads().outputReports(keypad);
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                [](const piehid::OutputReport& report) { return report[1] == 0xBA; }),
                  1)
            << "the shift indicator is sent again";
        // Only keypads 0 and 7 have a lit key; every other keypad still gets its 0xBA report but
        // no LED report.
        const bool lit = keypad == 0 || keypad == 7;
        EXPECT_EQ(takeLedReports(keypad), (lit ? LedReports{{79, 1}} : LedReports{}));
    }
    host->setDataRef("sim/cockpit/electrical/battery_on", 1);
    refreshPeriod();
    for (int keypad : {0, 7})
        EXPECT_EQ(takeLedReports(keypad), (LedReports{{79, 0}})) << "keypad " << keypad;
}

// The key is defined on shift layer 1 only, so it is dark while shift 0 is shown and lit once the
// unit's current shift is 1.
TEST_F(KeyLedsTest, TheLayerShownIsTheUnitsCurrentShift) {
    KeyPadKey& shifted = key(0, 1, 4);
    shifted.defined = true;
    shifted.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kAnd, "1");
    updateKeyLeds(true);
    EXPECT_EQ(getLedState(0, 0, 4), 0);
    getCurrentUnit(0)->currentShift = 1;
    updateKeyLeds(true);
    EXPECT_EQ(getLedState(0, 0, 4), 1);
    EXPECT_EQ(keypads().state(0).shiftIndicator, 1);
}

TEST_F(KeyLedsTest, TheBlinkPhaseTogglesAtTheBlinkPeriod) {
    // The period is 100 ms plus the frequency's share of 900 ms; the phase toggles on the first
    // frame past it, one frame a millisecond here.
    const struct {
        int frequency;
        int64_t gapMs;
    } cases[] = {{0, 101}, {75, 365}, {255, 1001}};
    for (const auto& c : cases) {
        GlobalSettings().blinkFrequency = c.frequency;
        std::vector<int64_t> toggles;
        bool last = getLedBlinkState();
        // Four toggles give three gaps, and each gap must match.
        while (toggles.size() < 4) {
            host->runFrame();
            if (getLedBlinkState() != last) {
                toggles.push_back(host->elapsedMilliseconds());
                last = getLedBlinkState();
            }
            // The LedBlinkState dataref must show the phase on every frame, not just at toggles.
            ASSERT_EQ(host->getDataRef("QNT/Tovenal/LedBlinkState"), last ? 1.0 : 0.0);
            // Stops the loop with a failure if a frequency never toggles within 100 seconds of
            // frames.
            ASSERT_LT(host->elapsedMilliseconds(), 100000) << "no toggle at frequency " << c.frequency;
        }
        for (size_t i = 1; i < toggles.size(); ++i) {
            EXPECT_EQ(toggles[i] - toggles[i - 1], c.gapMs) << "frequency " << c.frequency;
        }
    }
}

TEST_F(KeyLedsTest, AnEditOfAnEvaluatedKeyShowsAtTheNextIncrementalRefreshThoughItsValueStayed) {
    // The battery reads 0 throughout; each edit alone turns the blue LED on.
    const struct {
        const char* what;
        void (*edit)(KeyPadKey&);
    } cases[] = {
        {"compare value", [](KeyPadKey& k) { k.ledTests[KeyPadKey::kBlueOn].setCompareValue("0"); }},
        {"binding", [](KeyPadKey& k) { k.logicDataref.bindByName("sim/cockpit/electrical/avionics_on"); }},
        {"expression",
         [](KeyPadKey& k) {
             k.logicDataref.formula().setExpression("1");
             k.logicDataref.UseExpression = true;
         }},
    };
    // avionics_on reads 1, so moving the binding to it makes the blue test "1" hold.
    host->setDataRef("sim/cockpit/electrical/avionics_on", 1);
    int index = 20;
    for (const auto& c : cases) {
        // Each case uses its own key (20, 21, 22), so an earlier case's state cannot carry over.
        KeyPadKey& k = ledKey(index, "sim/cockpit/electrical/battery_on");
        k.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
        refreshPeriod();
        EXPECT_EQ(getLedState(0, 0, index), 0) << c.what;
        c.edit(k);
        refreshPeriod();
        EXPECT_EQ(getLedState(0, 0, index), 1) << c.what;
        ++index;
    }
}

TEST_F(KeyLedsTest, AChangeOfAnExpressionsVariableShowsAtTheNextIncrementalRefresh) {
    KeyPadKey& k = ledKey(30, "");
    Formula& formula = k.logicDataref.formula();
    // The red LED lights when A + 1 equals 2, that is, when the battery reads 1.
    formula.setExpression("A + 1");
    FormulaVariable variable;
    variable.setName("A");
    variable.dataref.bindByName("sim/cockpit/electrical/battery_on");
    formula.variables.push_back(variable);
    k.logicDataref.UseExpression = true;
    k.ledTests[KeyPadKey::kRedOn] = LogicTest(LogicTest::kEqual, "2");
    refreshPeriod();
    EXPECT_EQ(getLedState(0, 1, 30), 0);
    // A refresh with nothing changed comes before the dataref moves, so the variable's dataref is
    // the only thing that can switch the LED.
    refreshPeriod();
    host->setDataRef("sim/cockpit/electrical/battery_on", 1);
    refreshPeriod();
    EXPECT_EQ(getLedState(0, 1, 30), 1);
    host->setDataRef("sim/cockpit/electrical/battery_on", 0);
    refreshPeriod();
    EXPECT_EQ(getLedState(0, 1, 30), 0);
}

// A light whose expression reads more datarefs than a frame keeps (or draws a random number) is
// evaluated again at every refresh: whatever changed shows at the next one.
TEST_F(KeyLedsTest, AnExpressionOverMoreDatarefsThanAreKeptFollowsEachOfThem) {
    const char* const inputs[] = {"sim/cockpit/electrical/battery_on", "sim/cockpit/electrical/avionics_on",
                                  "sim/cockpit/electrical/beacon_lights_on",
                                  "sim/cockpit/electrical/landing_lights_on"};
    KeyPadKey& k = ledKey(40, "");
    Formula& formula = k.logicDataref.formula();
    // The sum equals 1 only while exactly one input reads 1, so each input alone lights the LED.
    formula.setExpression("A + B + C + D");
    const char* const names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        FormulaVariable variable;
        variable.setName(names[i]);
        ASSERT_EQ(variable.dataref.bindByName(inputs[i]), "");
        formula.variables.push_back(variable);
    }
    k.logicDataref.UseExpression = true;
    k.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
    refreshPeriod();
    refreshPeriod();
    ASSERT_EQ(getLedState(0, 0, 40), 0);
    for (const char* input : inputs) {
        host->setDataRef(input, 1);
        refreshPeriod();
        EXPECT_EQ(getLedState(0, 0, 40), 1) << input << " on";
        refreshPeriod();
        host->setDataRef(input, 0);
        refreshPeriod();
        EXPECT_EQ(getLedState(0, 0, 40), 0) << input << " off";
        refreshPeriod();
    }
}

TEST_F(KeyLedsTest, AnExpressionDrawingRandomNumbersIsDrawnAgainAtEveryRefresh) {
    KeyPadKey& k = ledKey(41, "");
    k.logicDataref.formula().setExpression("RND(2)");
    k.logicDataref.UseExpression = true;
    k.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
    // Fixes the C library's random sequence, so the test runs the same way every time.
    std::srand(11);
    refreshPeriod();
    std::vector<int> states;
    for (int i = 0; i < 20; ++i) {
        refreshPeriod();
        states.push_back(getLedState(0, 0, 41));
    }
    // Over 20 refreshes, both a lit and a dark state must appear; a value drawn once and kept
    // would show only one of them.
    EXPECT_NE(std::count(states.begin(), states.end(), 1), 0);
    EXPECT_NE(std::count(states.begin(), states.end(), 0), 0);
}

} // namespace
