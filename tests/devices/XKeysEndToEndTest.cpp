#include "KeypadPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/KeyDispatch.h"

namespace {

using Kinds = std::vector<std::string>;
using LedReports = std::vector<std::vector<int>>;

// The whole road on the sample aircraft's keypad configuration and a simulated XK-80: key data
// reports through the ring to X-Plane's commands, datarefs through the LED tests to the output
// reports.
class XKeysEndToEndTest : public KeypadPluginFixture {
  protected:
    void SetUp() override {
        KeypadPluginFixture::SetUp();
        KeyPadConfiguration& sample = KeyPadConfigurationManager::getInstance()->getMainConfiguration();
        ASSERT_TRUE(loadKeyPadConfiguration(sample)) << sample.filePath;
        ASSERT_EQ(key(0, 0, 0).Name.str(), "Battery");
        // The sample's virtual keypad shows unit 0; without it the keypad gets unit 0's LEDs.
        closeVirtualDevices(true);
        host->runFrames(2);
        notifyConfigurationChanged();
    }

    void refreshPeriod() { host->runFrames(151); }

    int framesUntilThePhaseTurns() {
        const double phase = host->getDataRef("QNT/Tovenal/LedBlinkState");
        int frames = 0;
        while (host->getDataRef("QNT/Tovenal/LedBlinkState") == phase && frames < 5000) {
            host->runFrame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(XKeysEndToEndTest, TheBatteryKeyTogglesOncePerPress) {
    press(0, 0);
    EXPECT_EQ(journalOf("sim/electrical/battery_1_toggle"), (Kinds{"once"}));
    host->runFrames(20);
    release(0, 0);
    EXPECT_EQ(journalOf("sim/electrical/battery_1_toggle"), (Kinds{"once"}));
}

TEST_F(XKeysEndToEndTest, TheStarterKeyBeginsAtThePressAndEndsAtTheRelease) {
    press(0, 1);
    host->runFrames(300);
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin"}));
    release(0, 1);
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin", "end"}));
}

TEST_F(XKeysEndToEndTest, TheBatteryDatarefMovesTheLedFromRedToBlue) {
    EXPECT_EQ(keypads().state(0).red[0], 1); // battery off at the full refresh
    EXPECT_EQ(keypads().state(0).blue[0], 0);
    takeLedReports(0);
    host->setDataRef("sim/cockpit/electrical/battery_on", 1);
    refreshPeriod();
    EXPECT_EQ(takeLedReports(0), (LedReports{{0, 1}, {80, 0}}));
    EXPECT_EQ(keypads().state(0).blue[0], 1);
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/blue_leds", 0), 1.0);
}

TEST_F(XKeysEndToEndTest, ABlinkingLedBlinksOnTheKeypadAtTheBlinkSpeed) {
    KeyPadKey& warning = key(0, 0, 9);
    warning.defined = true;
    ASSERT_EQ(warning.logicDataref.bindByName("sim/cockpit2/controls/gear_handle_down"), "");
    warning.ledTests[KeyPadKey::kBlueBlink] = LogicTest(LogicTest::kEqual, "1");
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 1);
    refreshPeriod();
    EXPECT_EQ(keypads().state(0).blue[9], 2);
    EXPECT_EQ(keypads().state(0).blinkRate, 75);
    // A new blink speed reaches the keypad and the blink phase the virtual keypads draw with.
    host->setDataRef("QNT/Tovenal/LedBlinkSpeed", 255);
    EXPECT_EQ(keypads().state(0).blinkRate, 255);
    framesUntilThePhaseTurns();
    EXPECT_EQ(framesUntilThePhaseTurns(), 1001); // a phase lasts more than 1000 ms
}

TEST_F(XKeysEndToEndTest, ARepeatKeyFiresAgainAfterHalfASecond) {
    addCommand(key(0, 0, 10), "sim/flight_controls/landing_gear_down", kModeRepeat);
    press(0, 10);
    host->runFrames(500);
    EXPECT_EQ(countJournal("sim/flight_controls/landing_gear_down", "once"), 1);
    host->runFrames(1);
    EXPECT_EQ(countJournal("sim/flight_controls/landing_gear_down", "once"), 2);
    release(0, 10);
    const int fired = countJournal("sim/flight_controls/landing_gear_down", "once");
    host->runFrames(600);
    EXPECT_EQ(countJournal("sim/flight_controls/landing_gear_down", "once"), fired);
}

TEST_F(XKeysEndToEndTest, TheGearKeyFollowsItsCommandLogicTest) {
    press(0, 2);
    release(0, 2);
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 1);
    press(0, 2);
    EXPECT_EQ(journalOf("sim/flight_controls/landing_gear_down"), (Kinds{"once"}));
    EXPECT_EQ(journalOf("sim/flight_controls/landing_gear_up"), (Kinds{"once"}));
}

TEST_F(XKeysEndToEndTest, ScriptsSeeTheKeyStateAndThePressLatchedUntilTheyClearIt) {
    const auto keyState = [this] { return host->getDataRef("QNT/Tovenal/current_key_states", 5); };
    const auto latched = [this] { return host->getDataRef("QNT/Tovenal/key_pressed_flags", 5); };
    press(0, 5);
    EXPECT_EQ(keyState(), 1.0);
    EXPECT_EQ(latched(), 1.0);
    release(0, 5);
    EXPECT_EQ(keyState(), 0.0);
    EXPECT_EQ(latched(), 1.0) << "a press stays latched after the release";
    host->setDataRef("QNT/Tovenal/key_pressed_flags", 0.0, 5);
    EXPECT_EQ(latched(), 0.0);
}

} // namespace
