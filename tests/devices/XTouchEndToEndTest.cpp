/*
 * Runs the whole plugin through XTouchPluginFixture against a simulated X-Touch Mini loaded with
 * an edge-case aircraft file. Tests send MIDI through the fixture's helpers, run host frames, and
 * then check command journals, dataref values and the simulated device's LEDs and rings. Fixture
 * subclasses override prepare() to write "Tovenal.ini" before the plugin starts, or plugXTouches()
 * to plug in other ports. A parameterized suite lets go of a held Momentary Swap push through
 * several editor actions.
 */
#include "XTouchPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/editor/keypad/KeypadEditorFiles.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/editor/xtouch/XTouchEditorActions.h"

#include "XPLMDataAccess.h"

#include <fstream>
#include <functional>

namespace {

using Kinds = std::vector<std::string>;

// The whole road on a simulated X-Touch Mini and the edge-case file: MIDI messages through the
// callback, the queue and the per-frame update to X-Plane's commands and datarefs, and datarefs
// through the LED tests and ring expressions back to the device.
class XTouchEndToEndTest : public XTouchPluginFixture {};

TEST_F(XTouchEndToEndTest, StartsTheDeviceInMcModeWithItsAircraftFileLoaded) {
    EXPECT_TRUE(logged("Adding MIDI device X-TOUCH MINI"));
    const midi::SimulatedXTouchState state = shown();
    EXPECT_TRUE(state.mcMode);
    EXPECT_EQ(state.mcLayerLed, 0);
    EXPECT_TRUE(device().isAttached());
    EXPECT_EQ(device().currentFilePath, aircraftFile(0));
    EXPECT_EQ(configuration().dualEncoders[3].encoders.size(), 3u);
    // Any error line fails the test, and the whole log is printed with the failure.
    EXPECT_FALSE(loggedContaining("[ERROR]")) << host->logText();
}

TEST_F(XTouchEndToEndTest, TheDeviceIdReplySetsTheId) {
    // Byte 5 of the reply carries the id, 3 here.
    xtouches().sendRaw(0, {0xF0, 0x40, 0x41, 0x42, 0x51, 0x03, 0, 0, 0, 0, 0, 0, 0, 0xF7});
    xtouches().waitUntilDelivered();
    EXPECT_EQ(device().deviceId, 3);
}

// One increment mode under test: its number, the reverse flag, and the value expected after one
// detent starting from 10.
struct IntegerStepCase {
    const char* mode;
    int incrementMode;
    bool reverse;
    int expected;
};

TEST_F(XTouchEndToEndTest, IntegerStepsFollowTheIncrementMode) {
    // Every case starts at 10 and turns one detent. Up-Down gives 8 in both directions. Wrap gives
    // 0, or 8 when reversed. Limits gives 10, or 8 when reversed. None gives 12.
    const IntegerStepCase cases[] = {
        {"Up-Down", 3, false, 8}, {"Wrap", 2, false, 0}, {"Limits", 1, false, 10}, {"None", 0, false, 12},
        {"Up-Down", 3, true, 8},  {"Wrap", 2, true, 8},  {"Limits", 1, true, 8},
    };
    XTouchEncoder& com = configuration().dualEncoders[0].encoders[0];
    for (const IntegerStepCase& c : cases) {
        host->setDataRef("sim/cockpit/radios/com1_freq_hz", 10);
        com.Dataref.IncrementMode = c.incrementMode;
        com.Reverse = c.reverse;
        turn(0, 1);
        EXPECT_EQ(host->getDataRef("sim/cockpit/radios/com1_freq_hz"), c.expected)
            << c.mode << (c.reverse ? " reversed" : "");
    }
}

TEST_F(XTouchEndToEndTest, AnIncrementWithAPointTakesTheFloatPath) {
    host->setDataRef("sim/cockpit2/autopilot/altitude_dial_ft", 100.25);
    turn(4, 2);
    // Two detents add 1.0 in total on the float path.
    EXPECT_DOUBLE_EQ(host->getDataRef("sim/cockpit2/autopilot/altitude_dial_ft"), 101.25);
    configuration().dualEncoders[4].encoders[0].Dataref.setIncrementAmount("1");
    turn(4, 2);
    // From 101.25, two detents of 1 give 103.0 and not 103.25: the integer path drops the
    // fraction.
    EXPECT_DOUBLE_EQ(host->getDataRef("sim/cockpit2/autopilot/altitude_dial_ft"), 103.0)
        << "the integer path";
}

TEST_F(XTouchEndToEndTest, DetentsBecomeOnceRequestsOrBeginEndPairsOneAFrame) {
    turn(1, 3);
    // Three detents fire one "once" request per frame. The first fires at the turn, and all three
    // have fired within the next five frames.
    EXPECT_EQ(journalOf("sim/autopilot/heading_up"), (Kinds{"once"}));
    host->runFrames(5);
    EXPECT_EQ(journalOf("sim/autopilot/heading_up"), (Kinds{"once", "once", "once"}));
    host->clearJournal();
    turn(2, -3);
    host->runFrames(4);
    // Going the other way, each detent is a begin and end pair, one entry per frame. After four
    // frames the third begin is in, and the next frame brings the sixth entry, its end.
    EXPECT_EQ(journalOf("sim/autopilot/heading_down"), (Kinds{"begin", "end", "begin", "end", "begin"}));
    host->runFrame();
    EXPECT_EQ(journalOf("sim/autopilot/heading_down").size(), 6u);
}

TEST_F(XTouchEndToEndTest, APlainButtonHoldsItsCommandsWhilePressed) {
    press(8);
    host->runFrame();
    // Button 8 begins both of its commands on the press frame. They are not repeated over the 100
    // held frames and both end at the release.
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin"}));
    EXPECT_EQ(journalOf("sim/flight_controls/landing_gear_toggle"), (Kinds{"begin"}));
    host->runFrames(100);
    release(8);
    host->runFrame();
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin", "end"}));
    EXPECT_EQ(journalOf("sim/flight_controls/landing_gear_toggle"), (Kinds{"begin", "end"}));
}

TEST_F(XTouchEndToEndTest, ALongPressFiresWhileHeldAndEndsItsCommand75msLater) {
    press(9);
    host->runFrames(250);
    // After 250 held frames the press is not yet long; after 252 its long-press command has begun.
    EXPECT_TRUE(journalOf("sim/flight_controls/flaps_down").empty()) << "not past the delay yet";
    host->runFrames(2);
    EXPECT_EQ(journalOf("sim/flight_controls/flaps_down"), (Kinds{"begin"}));
    host->runFrames(74);
    EXPECT_EQ(journalOf("sim/flight_controls/flaps_down"), (Kinds{"begin"}));
    host->runFrames(2);
    // The begin is still unmatched after 74 more frames and ended after 76, so the end comes 75
    // frames after the begin, give or take one frame.
    EXPECT_EQ(journalOf("sim/flight_controls/flaps_down"), (Kinds{"begin", "end"}));
    release(9);
    host->runFrames(100);
    // Releasing after the long press has fired sends no further begin and does not fire the
    // short-press list.
    EXPECT_EQ(journalOf("sim/flight_controls/flaps_down").size(), 2u);
    EXPECT_TRUE(journalOf("sim/flight_controls/flaps_up").empty());
    // A short press fires the short list as a pair.
    press(9);
    release(9);
    host->runFrames(100);
    EXPECT_EQ(journalOf("sim/flight_controls/flaps_up"), (Kinds{"begin", "end"}));
}

TEST_F(XTouchEndToEndTest, TheDualEncoderToggleSelectsEachEncoderInTurnAndResetTimeReturnsToTheFirst) {
    // Index 3 of this dataref is the number of the selected encoder on dual encoder 3, counting
    // from 1.
    const auto mode = [this] { return host->getDataRef("QNT/Tovenal/XTouch_Encoder_Mode", 3); };
    EXPECT_EQ(mode(), 1.0);
    for (double expected : {2.0, 3.0, 1.0, 2.0}) {
        // Dual encoder 3 has three encoders, so each press and release steps 1 → 2 → 3 → 1.
        press(3);
        release(3);
        EXPECT_EQ(mode(), expected);
    }
    turn(3, 1);
    host->runFrame();
    EXPECT_EQ(journalOf("sim/flight_controls/flaps_down"), (Kinds{"once"})) << "the second encoder turned";
    EXPECT_TRUE(journalOf("sim/engines/engage_starters").empty()) << "its own commands do not run";
    // 4990 frames after the turn the second encoder is still selected. 20 more frames and the
    // first one is selected again.
    host->runFrames(4990);
    EXPECT_EQ(mode(), 2.0);
    host->runFrames(20);
    EXPECT_EQ(mode(), 1.0) << "five seconds after the last turn";
}

TEST_F(XTouchEndToEndTest, MomentarySwapHoldsTheSecondEncoderAndShortToggleSwitchesOnAShortRelease) {
    const auto mode = [this] { return host->getDataRef("QNT/Tovenal/XTouch_Encoder_Mode", 3); };
    XTouchDualEncoder& dual = configuration().dualEncoders[3];
    dual.ButtonMode = XTouchDualEncoder::kMomentarySwap;
    press(3);
    EXPECT_EQ(mode(), 2.0) << "the second encoder while held";
    release(3);
    EXPECT_EQ(mode(), 1.0) << "the first again once released";

    dual.ButtonMode = XTouchDualEncoder::kShortToggleLongCommand;
    XTouchCommand gear;
    gear.CommandName = "sim/flight_controls/landing_gear_toggle";
    gear.command = XPLMFindCommand("sim/flight_controls/landing_gear_toggle");
    // Button 3 is the knob's push. It gets a single long-press command so that a long hold can be
    // told apart from a short release.
    configuration().buttons[3].longPressCommands.assign(1, gear);
    press(3);
    EXPECT_EQ(mode(), 1.0) << "a short press toggles on its release";
    release(3);
    EXPECT_EQ(mode(), 2.0);
    press(3);
    // Held for 252 frames, the push passes the long-press delay, so its command begins without
    // toggling the encoder.
    host->runFrames(252);
    EXPECT_EQ(journalOf("sim/flight_controls/landing_gear_toggle"), (Kinds{"begin"}))
        << "held past the delay";
    release(3);
    host->runFrames(100);
    EXPECT_EQ(journalOf("sim/flight_controls/landing_gear_toggle"), (Kinds{"begin", "end"}));
    EXPECT_EQ(mode(), 2.0) << "a long press does not toggle";
}

// Let go in layer B, where the same physical button is button 27: the push that began in layer A
// ends there.
TEST_F(XTouchEndToEndTest, AMomentarySwapLetGoInTheOtherLayerReturnsToItsFirstEncoder) {
    const auto mode = [this] { return host->getDataRef("QNT/Tovenal/XTouch_Encoder_Mode", 3); };
    configuration().dualEncoders[3].ButtonMode = XTouchDualEncoder::kMomentarySwap;
    press(3);
    EXPECT_EQ(mode(), 2.0);
    // In layer B the same physical knob push is button 27, yet the release still ends the swap
    // that began in layer A.
    switchLayer(1);
    release(3);
    EXPECT_EQ(mode(), 1.0);
}

TEST_F(XTouchEndToEndTest, TheFaderScalesBetweenMinAndMaxInEachLayer) {
    slide(127);
    // Full travel, 127, gives the maximum of 1.0 and 0 gives 0.0 in layer A. In layer B, 127 gives
    // 0.0.
    EXPECT_DOUBLE_EQ(host->getDataRef("sim/cockpit2/controls/flap_ratio"), 1.0);
    slide(0);
    EXPECT_DOUBLE_EQ(host->getDataRef("sim/cockpit2/controls/flap_ratio"), 0.0);
    switchLayer(1);
    slide(127);
    EXPECT_DOUBLE_EQ(host->getDataRef("sim/cockpit2/controls/flap_ratio"), 0.0)
        << "layer B's fader is reversed";
}

TEST_F(XTouchEndToEndTest, AnLedFollowsItsDatarefOnBlinkAndOff) {
    // Button 8 sits at MC note-table position 8.
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 1);
    host->runFrame();
    EXPECT_EQ(shown().mcLeds[8], 1);
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 2);
    host->runFrame();
    EXPECT_EQ(shown().mcLeds[8], 2);
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 0);
    host->runFrame();
    EXPECT_EQ(shown().mcLeds[8], 0);
}

TEST_F(XTouchEndToEndTest, AFrameReadsEachDatarefOnceHoweverManyLedTestsAskForIt) {
    // The counter is static so that the lambda can stay captureless and convert to the plain
    // function pointer the registration call takes. It reads 2 every time, so both buttons blink.
    static int reads = 0;
    const auto readTwo = [](void*) {
        ++reads;
        return 2;
    };
    XPLMDataRef counted = XPLMRegisterDataAccessor("test/xtouch/counted", xplmType_Int, 0, readTwo, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(counted, nullptr);
    // Two buttons, each with an on test and a blink test, make four tests on one dataref, yet a
    // frame reads it once.
    for (size_t button : {8, 9}) { // both LED buttons of layer A, blinking: each runs its on and blink test
        XTouchButton& led = configuration().buttons[button];
        ASSERT_EQ(led.Dataref.bindByName("test/xtouch/counted"), "");
        led.logicTest = LogicTest(LogicTest::kEqual, "1");
        led.flashingLogicTest = LogicTest(LogicTest::kEqual, "2");
    }
    // The first frame runs before the count is reset, so any reads caused by the new bindings are
    // not counted.
    host->runFrame();
    reads = 0;
    host->runFrame();
    EXPECT_EQ(reads, 1);
    const midi::SimulatedXTouchState state = shown();
    EXPECT_EQ(state.mcLeds[8], 2);
    EXPECT_EQ(state.mcLeds[9], 2);
    // The accessor captures nothing from this test, but it is unregistered so that it does not
    // stay bound into later tests.
    XPLMUnregisterDataAccessor(counted);
}

TEST_F(XTouchEndToEndTest, AnEditOrAVariableOfAnExpressionShowsAtTheNextFrameThoughTheValueStayed) {
    // Button 8 tests the battery, which reads 0 throughout, for 1: each change alone lights it.
    const auto expressionOfTheGear = [](xpsim::Host&, XTouchButton& b) {
        // Binds the button to expression "A", where A reads the gear handle, 0 until the change
        // sets it to 1.
        Formula& formula = b.Dataref.formula();
        formula.setExpression("A");
        formula.variables.emplace_back();
        formula.variables.back().setName("A");
        formula.variables.back().dataref.bindByName("sim/cockpit2/controls/gear_handle_down");
        b.Dataref.UseExpression = true;
    };
    using Step = void (*)(xpsim::Host&, XTouchButton&);
    // Each case prepares the button while its LED is dark, then makes one change that alone should
    // light it.
    const struct {
        const char* what;
        Step prepare;
        Step change;
    } cases[] = {
        {"compare value", [](xpsim::Host&, XTouchButton&) {},
         [](xpsim::Host&, XTouchButton& b) { b.logicTest.setCompareValue("0"); }},
        {"binding", [](xpsim::Host&, XTouchButton&) {},
         [](xpsim::Host&, XTouchButton& b) { b.Dataref.bindByName("sim/cockpit/electrical/avionics_on"); }},
        {"expression", [](xpsim::Host&, XTouchButton&) {},
         [](xpsim::Host&, XTouchButton& b) {
             b.Dataref.formula().setExpression("1");
             b.Dataref.UseExpression = true;
         }},
        {"variable of the expression", expressionOfTheGear,
         [](xpsim::Host& simulator, XTouchButton&) {
             simulator.setDataRef("sim/cockpit2/controls/gear_handle_down", 1);
         }},
    };
    // Avionics is set to 1 so that rebinding the button to it satisfies the test "equal to 1".
    host->setDataRef("sim/cockpit/electrical/avionics_on", 1);
    for (const auto& c : cases) {
        XTouchButton& button = configuration().buttons[8];
        // clear(8) resets button 8 between cases. Bound to the battery, which stays 0, with the
        // test "equal to 1", it must be dark after two frames.
        button.clear(8);
        ASSERT_EQ(button.Dataref.bindByName("sim/cockpit/electrical/battery_on"), "");
        button.logicTest = LogicTest(LogicTest::kEqual, "1");
        c.prepare(*host, button);
        host->runFrames(2);
        EXPECT_EQ(shown().mcLeds[8], 0) << c.what;
        c.change(*host, button);
        host->runFrame();
        EXPECT_EQ(shown().mcLeds[8], 1) << c.what;
    }
}

// More datarefs than a frame keeps: each of them still shows at the next frame.
TEST_F(XTouchEndToEndTest, AnExpressionOverMoreDatarefsThanAreKeptFollowsEachOfThemFrameByFrame) {
    const char* const inputs[] = {"sim/cockpit/electrical/battery_on", "sim/cockpit/electrical/avionics_on",
                                  "sim/cockpit/electrical/beacon_lights_on",
                                  "sim/cockpit/electrical/landing_lights_on"};
    XTouchButton& button = configuration().buttons[8];
    button.clear(8);
    Formula& formula = button.Dataref.formula();
    // With four inputs, exactly one of them at 1 makes the sum 1, which lights the LED.
    formula.setExpression("A + B + C + D");
    const char* const names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        formula.variables.emplace_back();
        formula.variables.back().setName(names[i]);
        ASSERT_EQ(formula.variables.back().dataref.bindByName(inputs[i]), "");
    }
    button.Dataref.UseExpression = true;
    button.logicTest = LogicTest(LogicTest::kEqual, "1");
    host->runFrames(2);
    ASSERT_EQ(shown().mcLeds[8], 0);
    for (const char* input : inputs) {
        // Each input is raised, checked, lowered and checked on its own, with an extra frame after
        // each check, so each of the four must be read again frame by frame.
        host->setDataRef(input, 1);
        host->runFrame();
        EXPECT_EQ(shown().mcLeds[8], 1) << input << " on";
        host->runFrame();
        host->setDataRef(input, 0);
        host->runFrame();
        EXPECT_EQ(shown().mcLeds[8], 0) << input << " off";
        host->runFrame();
    }
}

TEST_F(XTouchEndToEndTest, AnLedChangeIsSpokenOnlyRightAfterTheCommandsRan) {
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 1);
    host->runFrame();
    EXPECT_TRUE(host->spokenTexts().empty()) << "a change without a command is silent";
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 2);
    // Gear value 2 and the press that runs commands come together, so the LED's speech text is
    // spoken once.
    press(11); // its begin empties the queue: the speech pass follows
    host->runFrames(3);
    EXPECT_EQ(host->spokenTexts(), (std::vector<std::string>{"Gear moving"}));
    GlobalSettings().enableCommandSpeech = false;
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 0);
    release(11);
    host->runFrames(3);
    // With speech switched off, the next LED change after the release is not spoken.
    EXPECT_EQ(host->spokenTexts().size(), 1u);
}

// A ring takes MIDI data bytes: a value of its expression, or one written to its dataref, outside 0
// to 127 shows as the nearer end.
TEST_F(XTouchEndToEndTest, ARingShowsItsValueWithinTheBytesItTakes) {
    host->runFrame();
    EXPECT_EQ(shown().rings[5], 127) << "its expression gives 300";
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/XTouch_Encoder_Leds", 5), 127.0);
    // The ring dataref follows com1 onto ring 6. Written directly at index 3, the value shows on
    // ring 3. 220 becomes 127, −1 becomes 0, and 7 and 127 pass unchanged.
    const std::pair<int, int> values[] = {{7, 7}, {220, 127}, {-1, 0}, {127, 127}};
    for (const auto& [value, byte] : values) {
        host->setDataRef("sim/cockpit/radios/com1_freq_hz", value);
        host->runFrame();
        EXPECT_EQ(shown().rings[6], byte) << value;
        ASSERT_TRUE(host->setDataRef("QNT/Tovenal/XTouch_Encoder_Leds", value, 3));
        EXPECT_EQ(shown().rings[3], byte) << "written " << value;
    }
}

// A ring whose expression is cleared goes dark, by "Clear Ring LED Expression" and by CLR alike;
// a ring no expression lit keeps what the ring dataref wrote.
TEST_F(XTouchEndToEndTest, AClearedRingExpressionLeavesTheRingDarkAndADatarefWrittenRingStays) {
    // Two roads that clear dual encoder 5's ring expression. Each case first gives the expression
    // "300" and writes 9 to ring 2 through the dataref.
    const struct {
        const char* road;
        std::function<void()> clear;
    } cases[] = {
        {"Clear Ring LED Expression",
         [] { configuration().dualEncoders[5].RingLedExpression.reset(false); }},
        {"CLR", [] { clearDualEncoder(configuration(), 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        configuration().dualEncoders[5].RingLedExpression.setExpression("300");
        ASSERT_TRUE(host->setDataRef("QNT/Tovenal/XTouch_Encoder_Leds", 9, 2));
        host->runFrame();
        ASSERT_EQ(shown().rings[5], 127);
        c.clear();
        host->runFrame();
        EXPECT_EQ(shown().rings[5], 0);
        // Ring 2 keeps 9 through both roads.
        EXPECT_EQ(shown().rings[2], 9) << "encoder 2 has no expression";
    }
}

// The first and the last LED button and ring of each layer follow their sources, as those
// between them do.
TEST_F(XTouchEndToEndTest, TheFirstAndLastLedButtonAndRingOfEachLayerFollowTheirSources) {
    const struct {
        int layer;
        int buttons[2];
        int rings[2];
    } kLayers[] = {{0, {8, 23}, {0, 7}}, {1, {32, 47}, {8, 15}}};
    for (const auto& layer : kLayers) {
        for (int index : layer.buttons) {
            XTouchButton& button = configuration().buttons[static_cast<size_t>(index)];
            button.clear(index);
            ASSERT_EQ(button.Dataref.bindByName("sim/cockpit2/controls/gear_handle_down"), "");
            button.logicTest = LogicTest(LogicTest::kEqual, "1");
        }
        for (int index : layer.rings) {
            Formula& ring = configuration().dualEncoders[static_cast<size_t>(index)].RingLedExpression;
            ring.setExpression(std::to_string(20 + index));
        }
    }
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 1);
    host->runFrame();
    for (const auto& layer : kLayers) {
        SCOPED_TRACE("layer " + std::to_string(layer.layer));
        switchLayer(layer.layer);
        host->runFrame();
        const midi::SimulatedXTouchState state = shown();
        // Both layers show their first and last LED buttons at positions 8 and 23. Their rings
        // show at 0 and 7: 20 and 27 in layer A, 28 and 35 in layer B.
        EXPECT_EQ(state.mcLeds[8], 1) << "button " << layer.buttons[0];
        EXPECT_EQ(state.mcLeds[23], 1) << "button " << layer.buttons[1];
        EXPECT_EQ(state.rings[0], 20 + layer.rings[0]);
        EXPECT_EQ(state.rings[7], 20 + layer.rings[1]);
    }
}

TEST_F(XTouchEndToEndTest, LayerBShowsItsOwnLedsAndRings) {
    // Battery on lights button 32, layer B's position 8, so position 8 stays dark until the layer
    // switch.
    host->setDataRef("sim/cockpit/electrical/battery_on", 1);
    host->runFrame();
    EXPECT_EQ(shown().mcLeds[8], 0) << "button 32 belongs to layer B";
    switchLayer(1);
    const midi::SimulatedXTouchState state = shown();
    EXPECT_EQ(state.mcLayerLed, 1);
    EXPECT_EQ(state.mcLeds[8], 1);
    EXPECT_EQ(state.rings[5], 0) << "encoder 5's ring is layer A's";
    // Index 0 of this dataref reads 1 after the switch to layer B.
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/XTouch_Last_Active_Layer", 0), 1.0);
    turn(4, 1); // knob 4 is encoder 12 in layer B
    host->runFrame();
    EXPECT_EQ(journalOf("sim/autopilot/heading_up"), (Kinds{"once"}));
}

TEST_F(XTouchEndToEndTest, AButtonWithUseDatarefTakesTheTypedNumber) {
    for (const char* digit :
         {"QNT/Tovenal/Keypad_4", "QNT/Tovenal/Keypad_5", "QNT/Tovenal/Keypad_0", "QNT/Tovenal/Keypad_0"}) {
        host->commandOnce(digit);
    }
    press(10);
    EXPECT_DOUBLE_EQ(host->getDataRef("sim/cockpit2/autopilot/altitude_dial_ft"), 4500.0);
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/numeric_buffer_length"), 0.0);
}

TEST_F(XTouchEndToEndTest, AReleaseEndsWhatItsPressBeganAcrossAReload) {
    press(8);
    host->runFrames(3);
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrames(2);
    // The reload has replaced the configuration, and the button's list is also emptied, yet the
    // release still ends the command the press began.
    configuration().buttons[8].shortPressCommands.clear();
    release(8);
    host->runFrames(3);
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin", "end"}));
}

TEST_F(XTouchEndToEndTest, StoppingEndsEveryCommandStillBegunAndLeavesMcMode) {
    press(8);
    host->runFrames(3);
    host->unloadAllPlugins();
    // Unloading ends the command still held. It leaves MC mode, closes both ports and leaves all
    // eight rings at 0.
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin", "end"}));
    const midi::SimulatedXTouchState state = xtouches().state(0);
    EXPECT_FALSE(state.mcMode);
    EXPECT_FALSE(state.outputOpen);
    EXPECT_FALSE(state.inputOpen);
    EXPECT_EQ(state.rings, (std::array<int, 8>{}));
}

TEST_F(XTouchEndToEndTest, KeepMackieModeLeavesTheDeviceInMcModeButDark) {
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 1);
    host->runFrame();
    ASSERT_EQ(shown().mcLeds[8], 1);
    GlobalSettings().keepMackieMode = true;
    host->unloadAllPlugins();
    const midi::SimulatedXTouchState state = xtouches().state(0);
    EXPECT_TRUE(state.mcMode);
    // The device stays in MC mode, but LED 8 and ring 5 are turned off.
    EXPECT_EQ(state.mcLeds[8], 0);
    EXPECT_EQ(state.rings[5], 0);
}

TEST_F(XTouchEndToEndTest, DisablingXTouchSupportClosesTheDevicesAndNamesThePorts) {
    GlobalSettings().disableXTouch = true; // saved and read back by the reload
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrames(2);
    // No device is kept, the log names the port, and the input is closed.
    EXPECT_EQ(manager().deviceCount(), 0);
    EXPECT_TRUE(logged("X-Touch Mini Support has been disabled on the Tovenal settings page. MIDI device "
                       "X-TOUCH MINI will not be used"));
    EXPECT_FALSE(xtouches().state(0).inputOpen);
    GlobalSettings().disableXTouch = false;
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrames(2);
    ASSERT_EQ(manager().deviceCount(), 1) << "switched on again";
    EXPECT_EQ(configuration().dualEncoders[3].encoders.size(), 3u) << "and its file loaded";
}

// Support switched off in "Tovenal.ini" before X-Plane starts: another program owns the device.
class XTouchDisabledAtStartTest : public XTouchPluginFixture {
  protected:
    void prepare() override {
        XTouchPluginFixture::prepare();
        // Replaces the ini with this single setting before the plugin starts.
        std::ofstream(host->root() + "Resources/plugins/Tovenal/Tovenal.ini") << "DISABLE_XTOUCH 1\n";
    }
};

TEST_F(XTouchDisabledAtStartTest, TheDeviceIsNeitherOpenedNorSentAnything) {
    host->runFrames(5);
    EXPECT_EQ(manager().deviceCount(), 0);
    EXPECT_FALSE(xtouches().state(0).inputOpen);
    EXPECT_FALSE(xtouches().state(0).outputOpen);
    host->unloadAllPlugins();
    // Nothing is received at start, during the frames or at unload.
    EXPECT_TRUE(xtouches().received(0).empty()) << "no mode switch, there or back";
}

// A second port that is no X-Touch Mini, and an X-Touch Mini whose output another program holds.
class XTouchPortsTest : public XTouchPluginFixture {
  protected:
    void plugXTouches() override {
        xtouches().add("Midi Through Port-0");
        xtouches().add("X-TOUCH MINI 2");
        // Port 0 is not an X-Touch Mini. Port 1 refuses its output but not its input.
        xtouches().refusePorts(1, false, true);
    }
};

TEST_F(XTouchPortsTest, AnotherPortIsIgnoredAndAHeldPortLeavesTheDeviceDetached) {
    EXPECT_TRUE(logged("Ignoring MIDI device Midi Through Port-0"));
    EXPECT_TRUE(
        loggedContaining("Error: Unable to attach X-Touch Mini device 0, is another program using it? "
                         "Msg: MidiOutSim::openPort: X-TOUCH MINI 2 is in use"));
    ASSERT_EQ(manager().deviceCount(), 1);
    EXPECT_FALSE(device().isAttached());
    EXPECT_TRUE(xtouches().received(1).empty()) << "a detached device is sent nothing";
    EXPECT_FALSE(xtouches().state(1).mcMode);
    // Its input was open before the failure: it still turns encoders.
    ASSERT_TRUE(xtouches().turn(1, 1, 1)); // standard mode: BA 02 41
    xtouches().waitUntilDelivered();
    host->runFrames(2);
    EXPECT_EQ(journalOf("sim/autopilot/heading_up"), (Kinds{"once"}));
    // The activity reports an encoder turn on device 0, control 1. Taking it clears it, so a
    // second take is invalid.
    const XTouchActivity activity = manager().takeLastActivity();
    EXPECT_EQ(activity.inputType, kXTouchInputEncoder);
    EXPECT_EQ(activity.deviceIndex, 0);
    EXPECT_EQ(activity.controlIndex, 1u);
    EXPECT_TRUE(activity.valid);
    EXPECT_FALSE(manager().takeLastActivity().valid) << "taken once";
    std::vector<std::string> names{"stale"};
    // The list is replaced rather than extended ("stale" is gone), and only the X-Touch port is
    // counted.
    EXPECT_EQ(XTouchManager::listXTouchPorts(names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"X-TOUCH MINI 2"}));
}

// An X-Touch Mini whose output another program holds stays in its standard mode: its layer button
// switches only the device's own layer, and layer B's buttons send notes of their own.
class XTouchStandardModeTest : public XTouchPluginFixture {
  protected:
    void plugXTouches() override {
        xtouches().add("X-TOUCH MINI");
        // With its output refused, the device is never switched out of standard mode.
        xtouches().refusePorts(0, false, true);
    }
};

// Pressed in layer A (note 8), let go in layer B (note 32): the release ends what the press began.
TEST_F(XTouchStandardModeTest, AButtonHeldAcrossALayerSwitchEndsItsCommandsAtItsRelease) {
    ASSERT_FALSE(xtouches().state(0).mcMode);
    press(8);
    switchLayer(1);
    // In layer B the same physical button sends its release as a note-off for note 32.
    ASSERT_EQ(xtouches().buttonMessage(0, 8, false), (midi::Message{0x8A, 32, 0}));
    release(8);
    host->runFrames(4);
    EXPECT_EQ(journalOf("sim/engines/engage_starters"), (Kinds{"begin", "end"}));
    EXPECT_EQ(journalOf("sim/flight_controls/landing_gear_toggle"), (Kinds{"begin", "end"}));
}

// A knob's Momentary Swap push held while an editor replaces, clears, closes or switches the
// configuration in use: the let-go returns the knob to its first encoder at once, though its
// release is still to come, and the release changes nothing after it.
struct HeldSwapRoad {
    const char* name;
    // Runs while the push is held. It gets the path of the extra configuration file.
    void (*act)(const std::string& otherFile);
    // Before the push: what makes the configuration one the road leaves.
    void (*prepare)(const std::string& otherFile) = nullptr;
};

class XTouchHeldSwapLetGoTest : public XTouchPluginFixture, public testing::WithParamInterface<HeldSwapRoad> {
  protected:
    void TearDown() override {
        // Some roads create the Stream Deck editor widget, so it is destroyed before the fixture
        // tears the plugin down.
        SDEditWidget::destroyInstance();
        XTouchPluginFixture::TearDown();
    }
};

TEST_P(XTouchHeldSwapLetGoTest, TheLetGoReturnsTheKnobToItsFirstEncoder) {
    const std::string other = host->root() + "Other.json";
    // A minimal configuration file holding only its version, which the prepare and append roads
    // open.
    std::ofstream(other) << "{\n    \"Tovenal Configuration\": {\"Json Version\": 3}\n}\n";
    if (GetParam().prepare != nullptr) {
        GetParam().prepare(other);
    }
    const auto mode = [this] { return host->getDataRef("QNT/Tovenal/XTouch_Encoder_Mode", 3); };
    configuration().dualEncoders[3].ButtonMode = XTouchDualEncoder::kMomentarySwap;
    press(3);
    ASSERT_EQ(mode(), 2.0) << "the second encoder while held";
    GetParam().act(other);
    // The mode must be back at 1 right after the editor action, before the release comes.
    EXPECT_EQ(mode(), 1.0) << "the first again at the let-go";
    release(3);
    EXPECT_EQ(mode(), 1.0);
}

// Each road's name becomes the test name, so names must stay valid gtest identifiers made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Roads, XTouchHeldSwapLetGoTest,
    testing::Values(
        HeldSwapRoad{"KeypadNew", [](const std::string&) { newEditorConfiguration(); }},
        HeldSwapRoad{"KeypadRevert", [](const std::string&) { revertEditorConfiguration(); },
                     [](const std::string& file) { openEditorConfigurationFile(file, false); }},
        HeldSwapRoad{"KeypadClose", [](const std::string&) { closeEditorConfiguration(); },
                     [](const std::string&) { newEditorConfiguration(); }},
        HeldSwapRoad{"KeypadActiveConfiguration", [](const std::string&) { chooseEditorConfiguration(1); },
                     [](const std::string&) {
                         // Creating a new configuration and choosing configuration 0 lets the
                         // action's choice of 1 switch away from the one in use.
                         newEditorConfiguration();
                         chooseEditorConfiguration(0);
                     }},
        HeldSwapRoad{"StreamDeckRevert",
                     [](const std::string&) { SDEditWidget::getInstance()->revertDocument(); }},
        HeldSwapRoad{"StreamDeckClear",
                     [](const std::string&) { SDEditWidget::getInstance()->clearDocument(); }},
        HeldSwapRoad{"StreamDeckAppend",
                     [](const std::string& file) { SDEditWidget::getInstance()->appendDocumentFile(file); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
