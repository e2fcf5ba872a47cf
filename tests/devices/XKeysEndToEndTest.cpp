#include "KeypadPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/devices/KeyEventRing.h"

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

// Keys held on a keypad whose cable is pulled: the first, the sample's Starter, a middle one and
// the last; each Continuous command ends and the held repeat stops, as if each key had been let go.
TEST_F(XKeysEndToEndTest, AnUnpluggedKeypadLetsGoOfEveryKeyItHeldAndIsNotUsedAgain) {
    const struct {
        int key;
        const char* command;
        int mode;
    } held[] = {
        {0, "sim/engines/throttle_up", kModeContinuous},
        {1, "sim/engines/engage_starters", kModeContinuous}, // the sample's
        {40, "sim/engines/mixture_up", kModeContinuous},
        {79, "sim/flight_controls/flaps_down", kModeRepeat},
    };
    for (const auto& h : held) {
        if (h.key != 1) {
            addCommand(key(0, 0, h.key), h.command, h.mode);
        }
        press(0, h.key);
    }
    host->runFrames(600);
    for (const auto& h : held) {
        EXPECT_EQ(host->getDataRef("QNT/Tovenal/current_key_states", h.key), 1.0) << h.key;
    }
    const int writesBefore = keypads().writeCalls(0);

    ASSERT_TRUE(keypads().unplug(0));
    keypads().waitUntilDelivered();
    host->runFrames(10);
    for (const auto& h : held) {
        SCOPED_TRACE(h.command);
        if (h.mode == kModeContinuous) {
            EXPECT_EQ(journalOf(h.command), (Kinds{"begin", "end"}));
        }
        EXPECT_EQ(host->getDataRef("QNT/Tovenal/current_key_states", h.key), 0.0);
    }
    const int repeats = countJournal("sim/flight_controls/flaps_down", "once");
    host->runFrames(600);
    EXPECT_EQ(countJournal("sim/flight_controls/flaps_down", "once"), repeats) << "the repeat stopped";

    int warnings = 0;
    for (const std::string& line : host->logLines()) {
        warnings +=
            line.find("[WARNING] X-Keys device XK-80 (unit 0) can no longer be read") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
    // Gone until the next start: no LED reports, even on a full refresh.
    host->setDataRef("sim/cockpit/electrical/battery_on", 1);
    notifyConfigurationChanged();
    refreshPeriod();
    EXPECT_EQ(keypads().writeCalls(0), writesBefore);
    EXPECT_FALSE(keypads().state(0).open) << "shut down";
}

// The releases come behind a full ring rather than get lost.
TEST_F(XKeysEndToEndTest, AnUnpluggedKeypadsReleaseWaitsForRoomInAFullRing) {
    press(0, 1);
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin"}));
    while (pushKeyEvent(7, 7, 255, 0, 1)) {
    }
    ASSERT_TRUE(keypads().unplug(0));
    keypads().waitUntilDelivered();
    host->runFrames(static_cast<int>(KeyEventRing::kSize) + 5);
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin", "end"}));
}

} // namespace
