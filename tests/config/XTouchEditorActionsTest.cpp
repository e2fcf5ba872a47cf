// What the X-Touch Mini editor's buttons do to a configuration, run without a window: Dual Mode,
// Button Mode, encoders added and deleted, clears, clipboards, drops, Activity, command and
// dataref checks, imports and the cross-reference rows.
#include "plugin/editor/xtouch/XTouchEditorActions.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "plugin/editor/xtouch/XTouchCrossReference.h"
#include "tests/config/FileOperationsFixture.h"

#include <fstream>

namespace {

// Gives each test its own default XTouchConfiguration on top of ConfigFixture, plus shortcuts into
// its dual-encoder and button arrays. The shortcuts return references, so every action and
// assertion works on the same configuration in place.
class XTouchEditorActionsTest : public ConfigFixture {
  protected:
    // Indexes with operator[] after a cast to size_t, so callers pass numbers inside the array, as
    // each test here does.
    XTouchDualEncoder& dual(int index) { return configuration.dualEncoders[static_cast<size_t>(index)]; }
    XTouchButton& button(int index) { return configuration.buttons[static_cast<size_t>(index)]; }

    // Builds the command through setCommandName rather than by assigning CommandName, so the name
    // is stored and looked up the same way the editor's own edits do it.
    static XTouchCommand namedCommand(const std::string& name) {
        XTouchCommand command;
        setCommandName(command, name);
        return command;
    }

    XTouchConfiguration configuration;
};

// Buttons 11 and 27 both start with a name and a command. This shows that turning Dual Mode on
// resets only the push button of encoder 11, which becomes a swap button, and leaves the
// same-numbered button of the other layer alone.
TEST_F(XTouchEditorActionsTest, DualModeOnClearsThePushButtonAndOffLeavesTwoEncodersTheSecondEmpty) {
    // Encoder 11 (layer B) pushes button 27; button 11 is an LED button of layer A.
    button(27).name = "Push";
    button(27).shortPressCommands.push_back(namedCommand("test/command"));
    button(11).name = "Plain";
    button(11).shortPressCommands.push_back(namedCommand("test/command"));
    setDualMode(configuration, 11, true);
    EXPECT_TRUE(dual(11).DualMode);
    EXPECT_EQ(button(27).name, "BUTTON-27");
    EXPECT_TRUE(button(27).shortPressCommands.empty());
    EXPECT_TRUE(configuration.isEncoderSwapButton(27));
    EXPECT_EQ(button(11).name, "Plain") << "the LED button of the same number keeps its definition";
    EXPECT_EQ(button(11).shortPressCommands.size(), 1u);

    // Two more encoders make room for index 3 below. Turning Dual Mode off then cuts the list back
    // to two: the first keeps its command, the second is emptied, and an active index of 3 falls
    // back to 0.
    addEncoder(dual(11));
    addEncoder(dual(11));
    for (XTouchEncoder& encoder : dual(11).encoders) {
        setClockwiseCommand(encoder, "test/command");
    }
    dual(11).activeEncoder = 3;
    setDualMode(configuration, 11, false);
    ASSERT_EQ(dual(11).encoders.size(), 2u);
    EXPECT_EQ(dual(11).encoders[0].ClockwiseCommandName, "test/command");
    EXPECT_FALSE(dual(11).encoders[1].hasContent());
    EXPECT_EQ(dual(11).activeEncoder, 0) << "the active encoder left the list";
}

// Per the existing comment, encoder 9 pairs with button 25, just as encoder 11 pairs with 27
// above.
TEST_F(XTouchEditorActionsTest, ButtonModeTwoLeavesOneEmptyLongPressCommandAndModeZeroEmptiesTheList) {
    // Encoder 9's push button is button 25 (layer B).
    button(25).longPressCommands.push_back(namedCommand("test/command"));
    // The one long-press command already there does not survive the switch: the list ends with
    // exactly one entry, and that entry is blank, with no name and no system flag.
    setButtonMode(configuration, 9, XTouchDualEncoder::kShortToggleLongCommand);
    ASSERT_EQ(button(25).longPressCommands.size(), 1u);
    EXPECT_TRUE(button(25).longPressCommands[0].CommandName.empty());
    EXPECT_FALSE(button(25).longPressCommands[0].SystemCommand);
    // Leaving that mode empties the long-press list completely and stores the new mode on the dual
    // encoder.
    setButtonMode(configuration, 9, XTouchDualEncoder::kToggleEncoder);
    EXPECT_TRUE(button(25).longPressCommands.empty());
    EXPECT_EQ(dual(9).ButtonMode, XTouchDualEncoder::kToggleEncoder);
}

// The mode is set once first, so the second call chooses the mode already in force. The two
// commands given in between must survive, which shows the list is reshaped only on a real change
// of mode.
TEST_F(XTouchEditorActionsTest, ChoosingTheButtonModeInForceKeepsTheLongPressCommands) {
    setButtonMode(configuration, 9, XTouchDualEncoder::kShortToggleLongCommand);
    button(25).longPressCommands = {namedCommand("test/first"), namedCommand("test/second")};
    setButtonMode(configuration, 9, XTouchDualEncoder::kShortToggleLongCommand);
    ASSERT_EQ(button(25).longPressCommands.size(), 2u);
    EXPECT_EQ(button(25).longPressCommands[0].CommandName, "test/first");
    EXPECT_EQ(button(25).longPressCommands[1].CommandName, "test/second");
}

// One row per deletion: the list length, the active index, the index deleted, whether
// deleteEncoder should report a removal, and the active index expected afterwards.
struct XTouchDeleteCase {
    const char* name;
    int encoders;
    int active;
    int deleted;
    bool removed;
    int expectedActive;
};

class XTouchDeleteEncoderTest : public XTouchEditorActionsTest,
                                public ::testing::WithParamInterface<XTouchDeleteCase> {};

// Every encoder gets a distinct name "E0", "E1" and so on, so a shift is visible. For example,
// deleting index 2 of four should leave the old "E3" at index 2.
TEST_P(XTouchDeleteEncoderTest, DeletingMovesLaterEncodersUpAndKeepsTheActiveOneInTheList) {
    const XTouchDeleteCase& c = GetParam();
    XTouchDualEncoder& d = dual(0);
    d.DualMode = true;
    d.encoders.resize(static_cast<size_t>(c.encoders));
    for (int i = 0; i < c.encoders; ++i) {
        d.encoders[static_cast<size_t>(i)].name = "E" + std::to_string(i);
    }
    d.activeEncoder = c.active;
    // The return value tells whether anything was removed. When it is false, both the size and the
    // active index must stay as they were.
    EXPECT_EQ(deleteEncoder(d, c.deleted), c.removed);
    EXPECT_EQ(static_cast<int>(d.encoders.size()), c.removed ? c.encoders - 1 : c.encoders);
    EXPECT_EQ(d.activeEncoder, c.expectedActive);
    // The shift is checked only when an element now sits at the deleted index; deleting the last
    // one leaves nothing there to compare.
    if (c.removed && c.deleted < static_cast<int>(d.encoders.size())) {
        EXPECT_EQ(d.encoders[static_cast<size_t>(c.deleted)].name, "E" + std::to_string(c.deleted + 1));
    }
}

// The active index is not moved down to follow its encoder. Deleting index 2 while 3 is active
// leaves three encoders and active 0. Index 1 and an index past the end are refused. The name
// field becomes the test name, so each must be unique and usable as an identifier.
INSTANTIATE_TEST_SUITE_P(Encoders, XTouchDeleteEncoderTest,
                         ::testing::Values(XTouchDeleteCase{"ActiveLastOfThree", 3, 2, 2, true, 0},
                                           XTouchDeleteCase{"ActiveBeforeTheDeleted", 4, 1, 2, true, 1},
                                           XTouchDeleteCase{"MiddleOfFourWhileTheLastIsActive", 4, 3, 2, true,
                                                            0},
                                           XTouchDeleteCase{"SecondaryStays", 3, 1, 1, false, 1},
                                           XTouchDeleteCase{"BeyondTheList", 3, 2, 3, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The body runs twice, once per Button Mode, on the same encoder 4. The reference is taken again
// each round, and the clear from the first round is what resets the second round's starting state.
TEST_F(XTouchEditorActionsTest, ClearingAnEncoderSetsItBackAndEmptiesTheLongPressListOnlyInButtonModeTwo) {
    for (int mode : {XTouchDualEncoder::kShortToggleLongCommand, XTouchDualEncoder::kMomentarySwap}) {
        XTouchDualEncoder& d = dual(4);
        d.name = "Heading";
        d.DualMode = true;
        d.ButtonMode = mode;
        d.ResetTime = 7;
        // After the extra encoder the list has at least three entries. The size-2 check below
        // shows that clearing cuts it back, besides emptying the content.
        addEncoder(d);
        setClockwiseCommand(d.encoders[0], "test/command");
        d.RingLedExpression.setExpression("1+1");
        button(4).longPressCommands.assign(1, namedCommand("test/command"));
        clearDualEncoder(configuration, 4);
        EXPECT_EQ(d.name, "ENCODER-4");
        EXPECT_FALSE(d.DualMode);
        EXPECT_EQ(d.encoders.size(), 2u);
        EXPECT_FALSE(dualEncoderHasContent(d));
        EXPECT_EQ(d.ButtonMode, 0);
        EXPECT_EQ(d.ResetTime, 0);
        EXPECT_TRUE(d.RingLedExpression.getExpression().empty());
        EXPECT_FALSE(d.RingLedExpression.Global);
        // Button 4 is encoder 4's push button. Its long-press list is emptied only when the
        // cleared mode was kShortToggleLongCommand; under kMomentarySwap it keeps its single
        // command.
        EXPECT_EQ(button(4).longPressCommands.size(),
                  mode == XTouchDualEncoder::kShortToggleLongCommand ? 0u : 1u)
            << "Button Mode " << mode;
    }
}

// Clearing gives the control back its numbered default name, "SLIDER-1" or "BUTTON-40", and drops
// its dataref, commands and Reverse flag.
TEST_F(XTouchEditorActionsTest, ClearingASliderOrAButtonNamesItByItsNumber) {
    configuration.sliders[1].name = "Throttle";
    configuration.sliders[1].Dataref.bindByName("test/float");
    configuration.sliders[1].Reverse = true;
    clearSlider(configuration, 1);
    EXPECT_EQ(configuration.sliders[1].name, "SLIDER-1");
    EXPECT_FALSE(configuration.sliders[1].hasContent());
    EXPECT_FALSE(configuration.sliders[1].Reverse);
    button(40).name = "Lights";
    button(40).shortPressCommands.push_back(namedCommand("test/command"));
    clearButton(configuration, 40);
    EXPECT_EQ(button(40).name, "BUTTON-40");
    EXPECT_FALSE(button(40).hasContent());
}

// Copy Encoder also stores encoder 2's push button. The later Copy Button of button 10 replaces
// only the button clipboard, so pasting the encoder onto 5 must bring back "push of two", while
// pasting a button brings "other".
TEST_F(XTouchEditorActionsTest, TheEncoderClipboardKeepsItsOwnPushButton) {
    XTouchClipboards clipboards;
    EXPECT_FALSE(dualEncoderHasContent(clipboards.encoder)) << "starts empty";
    setDualMode(configuration, 2, true);
    setClockwiseCommand(dual(2).encoders[1], "test/command"); // content only in Dual Mode
    button(2).name = "push of two";
    button(10).name = "other";
    button(10).shortPressCommands.push_back(namedCommand("test/command"));
    copyDualEncoder(configuration, 2, clipboards);
    EXPECT_EQ(clipboards.button.name, "push of two") << "Copy Encoder also fills the button clipboard";
    copyButton(configuration, 10, clipboards);
    // This rename after the copy must not reach the clipboard, which holds the state as it was
    // when copied.
    button(2).name = "changed after the copy";

    pasteDualEncoder(configuration, 5, clipboards);
    EXPECT_TRUE(dual(5).DualMode);
    EXPECT_EQ(dual(5).encoders[1].ClockwiseCommandName, "test/command");
    EXPECT_EQ(button(5).name, "push of two");
    pasteButton(configuration, 12, clipboards);
    EXPECT_EQ(button(12).name, "other");
}

// Each switch empties whatever the other choice would have used. Using a dataref clears both
// command names, their looked-up pointers and Continuous; going back to commands unbinds the
// dataref.
TEST_F(XTouchEditorActionsTest, UseDatarefAndLongPressSwitchesEmptyWhatTheyReplace) {
    XTouchEncoder& encoder = dual(0).encoders[0];
    setClockwiseCommand(encoder, "test/command");
    setCounterclockwiseCommand(encoder, "test/command");
    encoder.Continuous = true;
    setEncoderUseDataref(encoder, true);
    EXPECT_TRUE(encoder.ClockwiseCommandName.empty());
    EXPECT_TRUE(encoder.CounterclockwiseCommandName.empty());
    EXPECT_EQ(encoder.clockwiseCommand, nullptr);
    EXPECT_EQ(encoder.counterclockwiseCommand, nullptr);
    EXPECT_FALSE(encoder.Continuous);
    encoder.Dataref.bindByName("test/int");
    setEncoderUseDataref(encoder, false);
    EXPECT_TRUE(encoder.Dataref.getName().empty());

    XTouchButton& b = button(9);
    b.shortPressCommands.push_back(namedCommand("test/command"));
    b.longPressCommands.push_back(namedCommand("test/command"));
    // Turning long press on and then off again drops the long-press commands and keeps the
    // short-press one.
    setLongPressMode(b, true);
    setLongPressMode(b, false);
    EXPECT_TRUE(b.longPressCommands.empty());
    EXPECT_EQ(b.shortPressCommands.size(), 1u);
    b.longPressCommands.push_back(namedCommand("test/command"));
    // For buttons the dataref switch empties both command lists. Switching back unbinds
    // numericDataref; the LED Dataref is not checked here.
    setButtonUseDataref(b, true);
    EXPECT_TRUE(b.shortPressCommands.empty());
    EXPECT_TRUE(b.longPressCommands.empty());
    b.numericDataref.bindByName("test/int");
    setButtonUseDataref(b, false);
    EXPECT_TRUE(b.numericDataref.getName().empty());
}

// One drag: where it started (unit, list, index), where it landed, and the result
// dropXTouchControl should return.
struct XTouchDropCase {
    const char* name;
    XTouchSelection source;
    int sourceIndex;
    XTouchSelection target;
    int targetIndex;
    XTouchDropResult expected;
};

// Dual Mode on encoder 1 turns button 1 into a swap button, which two cases drop onto or from.
// Every encoder and both sliders get distinct names, so a swap changes the text form of the
// configuration.
class XTouchDropTest : public XTouchEditorActionsTest, public ::testing::WithParamInterface<XTouchDropCase> {
  protected:
    void SetUp() override {
        XTouchEditorActionsTest::SetUp();
        setDualMode(configuration, 1, true); // button 1 swaps encoder 1
        for (int i = 0; i < XTouchConfiguration::kDualEncoders; ++i) {
            dual(i).name = "dual " + std::to_string(i);
        }
        configuration.sliders[0].name = "left";
        configuration.sliders[1].name = "right";
    }
};

// The check compares whole toText() dumps, so a refused drop must change nothing anywhere. A
// successful swap is confirmed by repeating it and getting the starting text back.
TEST_P(XTouchDropTest, ADropSwapsOnlyWithinTheListItCameFrom) {
    const XTouchDropCase& c = GetParam();
    const std::string before = configuration.toText();
    EXPECT_EQ(dropXTouchControl(configuration, c.source, c.sourceIndex, c.target, c.targetIndex), c.expected);
    if (c.expected != XTouchDropResult::kSwapped) {
        EXPECT_EQ(configuration.toText(), before);
        return;
    }
    EXPECT_NE(configuration.toText(), before);
    dropXTouchControl(configuration, c.source, c.sourceIndex, c.target, c.targetIndex);
    EXPECT_EQ(configuration.toText(), before) << "a second swap puts both back";
}

// Only the unit and the list of these selections matter for a drop; their control field stays 0
// because the indices are passed separately.
const XTouchSelection kXTouchUnitOneEncoders{1, kXTouchEncoders, 0};
const XTouchSelection kXTouchUnitOneButtons{1, kXTouchButtons, 0};
const XTouchSelection kXTouchUnitOneSliders{1, kXTouchSliders, 0};
const XTouchSelection kXTouchUnitTwoEncoders{2, kXTouchEncoders, 0};

// The cases refuse a drop that crosses units or lists, a source past the two sliders and a
// negative target. A swap button on either end gets its own result, kEncoderSwapButton, instead of
// a plain refusal.
INSTANTIATE_TEST_SUITE_P(
    Drops, XTouchDropTest,
    ::testing::Values(XTouchDropCase{"Encoders", kXTouchUnitOneEncoders, 1, kXTouchUnitOneEncoders, 6,
                                     XTouchDropResult::kSwapped},
                      XTouchDropCase{"Sliders", kXTouchUnitOneSliders, 0, kXTouchUnitOneSliders, 1,
                                     XTouchDropResult::kSwapped},
                      XTouchDropCase{"Buttons", kXTouchUnitOneButtons, 8, kXTouchUnitOneButtons, 30,
                                     XTouchDropResult::kSwapped},
                      XTouchDropCase{"FromAnotherUnit", kXTouchUnitTwoEncoders, 1, kXTouchUnitOneEncoders, 6,
                                     XTouchDropResult::kIgnored},
                      XTouchDropCase{"FromAnotherList", kXTouchUnitOneEncoders, 1, kXTouchUnitOneSliders, 0,
                                     XTouchDropResult::kIgnored},
                      XTouchDropCase{"SourceBeyondTheSliders", kXTouchUnitOneSliders, 5,
                                     kXTouchUnitOneSliders, 1, XTouchDropResult::kIgnored},
                      XTouchDropCase{"NegativeTarget", kXTouchUnitOneButtons, 8, kXTouchUnitOneButtons, -1,
                                     XTouchDropResult::kIgnored},
                      XTouchDropCase{"OntoASwapButton", kXTouchUnitOneButtons, 8, kXTouchUnitOneButtons, 1,
                                     XTouchDropResult::kEncoderSwapButton},
                      XTouchDropCase{"FromASwapButton", kXTouchUnitOneButtons, 1, kXTouchUnitOneButtons, 8,
                                     XTouchDropResult::kEncoderSwapButton}),
    [](const auto& info) { return std::string(info.param.name); });

// Dropping encoder 0 on 7 exchanges the dual encoders but leaves buttons 0 and 7 where they were.
TEST_F(XTouchEditorActionsTest, SwappedDualEncodersLeaveTheirPushButtonsInPlace) {
    dual(0).name = "zero";
    button(0).name = "push zero";
    dual(7).name = "seven";
    button(7).name = "push seven";
    dropXTouchControl(configuration, kXTouchUnitOneEncoders, 0, kXTouchUnitOneEncoders, 7);
    EXPECT_EQ(dual(0).name, "seven");
    EXPECT_EQ(dual(7).name, "zero");
    EXPECT_EQ(button(0).name, "push zero");
    EXPECT_EQ(button(7).name, "push seven");
}

// The activity to apply, whether Activity is switched on in the editor, and whether the selection
// should move.
struct XTouchActivityCase {
    const char* name;
    XTouchActivity activity;
    bool activityOn;
    bool taken;
};

// Takes no configuration, so it uses the plain parameterized base rather than the editor fixture.
class XTouchActivityTest : public ::testing::TestWithParam<XTouchActivityCase> {};

// The selection starts on unit 1, sliders, control 1, which differs from every accepted case, so a
// move is always visible. Units are one-based: device index 0 becomes unit 1.
TEST_P(XTouchActivityTest, OnlyAKnownControlOfAListedDeviceSelects) {
    const XTouchActivityCase& c = GetParam();
    XTouchSelection selection{1, kXTouchSliders, 1};
    EXPECT_EQ(applyXTouchActivity(selection, c.activity, 2, c.activityOn), c.taken);
    if (c.taken) {
        EXPECT_EQ(selection.unit, c.activity.deviceIndex + 1);
        EXPECT_EQ(selection.inputType, c.activity.inputType);
        EXPECT_EQ(selection.control, static_cast<int>(c.activity.controlIndex));
    } else {
        EXPECT_EQ(selection.unit, 1);
        EXPECT_EQ(selection.inputType, kXTouchSliders);
        EXPECT_EQ(selection.control, 1);
    }
}

// The activity braces give, in order, the input type, the device index, the control index and
// whether new activity is pending. With 2 passed in, device index 1 is accepted and 2 is refused.
// The valid controls run from encoder 15, slider 1 and button 47 downward; input types 0 and 4 are
// never taken.
INSTANTIATE_TEST_SUITE_P(
    Activities, XTouchActivityTest,
    ::testing::Values(XTouchActivityCase{"LastEncoder", {1, 1, 15, true}, true, true},
                      XTouchActivityCase{"FirstSlider", {2, 0, 0, true}, true, true},
                      XTouchActivityCase{"LastButton", {3, 1, 47, true}, true, true},
                      XTouchActivityCase{"ActivityOff", {1, 1, 3, true}, false, false},
                      XTouchActivityCase{"NothingSinceLastTaken", {1, 1, 3, false}, true, false},
                      XTouchActivityCase{"UnknownMessage", {0, 0, 0, true}, true, false},
                      XTouchActivityCase{"LayerChange", {4, 0, 1, true}, true, false},
                      XTouchActivityCase{"EncoderBeyondTheList", {1, 0, 16, true}, true, false},
                      XTouchActivityCase{"SliderBeyondTheList", {2, 0, 2, true}, true, false},
                      XTouchActivityCase{"ButtonBeyondTheList", {3, 0, 48, true}, true, false},
                      XTouchActivityCase{"DeviceBeyondTheList", {1, 2, 0, true}, true, false},
                      XTouchActivityCase{"NegativeDevice", {1, -1, 0, true}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A command typed as a system line or an X-Plane command name, and whether the editor should mark
// it invalid.
struct XTouchCommandCase {
    const char* name;
    bool system;
    const char* text;
    bool invalid;
};

class XTouchCommandCheckTest : public XTouchEditorActionsTest,
                               public ::testing::WithParamInterface<XTouchCommandCase> {};

// Each case is entered twice, flag first and then name, and name first and then flag, so the
// result must not depend on typing order. A pointer is kept only for a known, non-empty X-Plane
// command.
TEST_P(XTouchCommandCheckTest, InvalidOnlyForANamedUnknownXPlaneCommand) {
    const XTouchCommandCase& c = GetParam();
    XTouchCommand command;
    // Typed in either order: the flag before the name, and the name before the flag.
    setSystemCommand(command, c.system);
    setCommandName(command, c.text);
    EXPECT_EQ(commandShowsInvalid(command), c.invalid);
    XTouchCommand other;
    setCommandName(other, c.text);
    setSystemCommand(other, c.system);
    EXPECT_EQ(commandShowsInvalid(other), c.invalid);
    EXPECT_EQ(other.command != nullptr, !c.system && !c.invalid && *c.text != '\0');
}

// Only an unknown X-Plane name is invalid. An empty name is not flagged, and a system line is
// never looked up, even when it reads like a known command.
INSTANTIATE_TEST_SUITE_P(Commands, XTouchCommandCheckTest,
                         ::testing::Values(XTouchCommandCase{"Known", false, "test/command", false},
                                           XTouchCommandCase{"Unknown", false, "no/such/command", true},
                                           XTouchCommandCase{"Empty", false, "", false},
                                           XTouchCommandCase{"SystemLine", true, "ls -l /tmp", false},
                                           XTouchCommandCase{"SystemNamedLikeACommand", true, "test/command",
                                                             false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each setter looks the name up again, so a pointer found earlier is dropped as soon as the name
// turns unknown or empty.
TEST_F(XTouchEditorActionsTest, EncoderCommandNamesAreLookedUpAgainOnEveryChange) {
    XTouchEncoder& encoder = dual(0).encoders[0];
    setClockwiseCommand(encoder, "test/command");
    EXPECT_NE(encoder.clockwiseCommand, nullptr);
    setClockwiseCommand(encoder, "no/such/command");
    EXPECT_EQ(encoder.clockwiseCommand, nullptr);
    setCounterclockwiseCommand(encoder, "test/command");
    EXPECT_NE(encoder.counterclockwiseCommand, nullptr);
    setCounterclockwiseCommand(encoder, "");
    EXPECT_EQ(encoder.counterclockwiseCommand, nullptr);
}

// With a size of 8 the valid range is 0 to 7. The values -1, 8 and 9 all become 0, not the nearest
// edge.
TEST(XTouchArrayIndexTest, AnIndexOutsideTheArrayBecomesZero) {
    for (const auto& [typed, expected] :
         std::vector<std::pair<int, int>>{{-1, 0}, {8, 0}, {9, 0}, {7, 7}, {0, 0}, {3, 3}}) {
        EXPECT_EQ(clampedArrayIndex(typed, 8), expected) << "typed " << typed;
    }
}

// The dataref's name, increment mode, increment amount, minimum and maximum as typed, and the
// exact list of status signs expected, in order.
struct XTouchSignCase {
    const char* name;
    const char* dataref;
    int mode;
    const char* increment;
    const char* min;
    const char* max;
    std::vector<XTouchStatusSign> signs;
};

class XTouchEncoderSignsTest : public XTouchEditorActionsTest,
                               public ::testing::WithParamInterface<XTouchSignCase> {};

// The signs come from the dataref alone. For example, mode 2 with a minimum but no maximum yields
// the single min/max sign, while mode 0 without limits yields none.
TEST_P(XTouchEncoderSignsTest, SignsFollowTheDatarefsBindingAndLimits) {
    const XTouchSignCase& c = GetParam();
    NewDataRef dataref;
    dataref.bindByName(c.dataref);
    dataref.IncrementMode = c.mode;
    dataref.setIncrementAmount(c.increment);
    dataref.setMin(c.min);
    dataref.setMax(c.max);
    EXPECT_EQ(encoderDatarefSigns(dataref), c.signs);
}

// One sign is shared by every case where a mode needs limits but one of them is blank.
const XTouchStatusSign kXTouchMinMaxError{"The dataref must have both a minimum and maximum value", false};

// The cases show the order writable, increment, limits. A name that does not bind produces only
// the invalid-dataref sign, and an empty name produces none at all.
INSTANTIATE_TEST_SUITE_P(
    Signs, XTouchEncoderSignsTest,
    ::testing::Values(
        XTouchSignCase{"Complete", "test/int", 1, "1", "0", "10", {}},
        XTouchSignCase{"WrapWithoutMax", "test/int", 2, "1", "0", "", {kXTouchMinMaxError}},
        XTouchSignCase{"LimitsWithoutMin", "test/int", 1, "1", "", "5", {kXTouchMinMaxError}},
        XTouchSignCase{"InfiniteWithoutLimits", "test/int", 0, "1", "", "", {}},
        XTouchSignCase{"NoIncrement",
                       "test/int",
                       0,
                       "",
                       "",
                       "",
                       {{"The dataref should have an increment amount!", true}}},
        XTouchSignCase{"ReadOnlyWrapWithoutBoth",
                       "test/readonly",
                       2,
                       "",
                       "",
                       "",
                       {{"The dataref must be writable", false},
                        {"The dataref should have an increment amount!", true},
                        kXTouchMinMaxError}},
        XTouchSignCase{"Unbound", "no/such/dataref", 2, "", "", "", {{"This is an invalid dataref!", false}}},
        XTouchSignCase{"Empty", "", 2, "", "", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Names are kept to at most 199 bytes without splitting a character. 198 'a' bytes plus a two-byte
// character would reach byte 200, so the character and everything after it are dropped. 197 'b'
// bytes plus a three-byte character end the same way.
TEST(XTouchFieldTextTest, NamesAreCutAt199BytesOnAUtf8BoundaryAndShownAsValidUtf8) {
    const std::string ascii198(198, 'a');
    XTouchCommand command;
    setCommandName(command, ascii198 + "\xC3\xA9" + "tail"); // é would end at byte 200
    EXPECT_EQ(command.CommandName.str(), ascii198);
    XTouchEncoder encoder;
    setClockwiseCommand(encoder, std::string(197, 'b') + "\xE2\x82\xAC"); // € ends at byte 200
    EXPECT_EQ(encoder.ClockwiseCommandName.str(), std::string(197, 'b'));
    // xtouchFieldText cuts at 199 bytes the same way. Each byte that does not form valid UTF-8,
    // such as a lead byte with nothing after it or a lone 0xFF, is shown as '?'.
    EXPECT_EQ(xtouchFieldText(std::string(199, 'c') + "more"), std::string(199, 'c'));
    EXPECT_EQ(xtouchFieldText("ab\xC3"), "ab?") << "a sequence cut short by a file";
    EXPECT_EQ(xtouchFieldText("\xFF"
                              "ok"),
              "?ok");
}

// ---- import ----

class XTouchImportTest : public ConfigFixture {
  protected:
    // Two devices each get a fresh configuration, and device 1's button 0 is renamed so both an
    // import and an undo can be seen. The import file wraps an exported configuration under its
    // top-level key, written with four-space indents.
    void SetUp() override {
        ConfigFixture::SetUp();
        manager.devices.push_back(std::make_unique<XTouchDevice>(0));
        manager.devices.push_back(std::make_unique<XTouchDevice>(1));
        for (auto& device : manager.devices) {
            device->configuration = std::make_unique<XTouchConfiguration>();
        }
        manager.devices[1]->configuration->buttons[0].name = "before the import";
        XTouchConfiguration imported;
        imported.buttons[0].name = "imported";
        std::ofstream(importPath()) << nlohmann::json{{"X-TOUCH-MINI CONFIGURATION", imported.toJson()}}.dump(
            4);
    }

    // The file sits under the fixture's path(), so every test reads and writes its own copy.
    std::string importPath() const { return path("X-Touch-import.json"); }
    // Dereferences the device's configuration, which SetUp gives to every device.
    XTouchConfiguration& configurationOf(int index) {
        return *manager.devices[static_cast<size_t>(index)]->configuration;
    }

    XTouchManager manager;
};

// A successful import must keep an undo copy on the chosen device only; undoImport then restores
// the name from before the import.
TEST_F(XTouchImportTest, ImportGoesToTheChosenDeviceAndUndoPutsTheOldConfigurationBack) {
    const XTouchDevice* chosen = manager.devices[1].get();
    EXPECT_TRUE(importIntoDevice(&manager, chosen, importPath()));
    EXPECT_EQ(configurationOf(1).buttons[0].name, "imported");
    EXPECT_EQ(configurationOf(0).buttons[0].name, "BUTTON-0") << "the other device is untouched";
    ASSERT_TRUE(manager.devices[1]->undoCopy);
    manager.devices[1]->undoImport();
    EXPECT_EQ(configurationOf(1).buttons[0].name, "before the import");
}

// A file that is no X-Touch Mini configuration, or one cut short, imports nothing: the device keeps
// its configuration, unchanged, with no Undo Import to offer.
TEST_F(XTouchImportTest, AFailedImportChangesNothing) {
    // The valid file is read back so the first broken case can be exactly its first half.
    const std::string whole = readFile(importPath());
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"CutShort", whole.substr(0, whole.size() / 2)},
        {"AKeypadConfiguration", R"({"Tovenal Configuration": {"Configuration Comments": ""}})"},
    };
    // lastSavedText is set to the current text, so hasUnsavedChanges() starts out false, and any
    // stray change during a failed import would show up.
    XTouchDevice& device = *manager.devices[1];
    device.lastSavedText = device.configuration->toText();
    for (const auto& file : files) {
        // trunc replaces the file's whole content each round, so no bytes from a longer earlier
        // file remain.
        std::ofstream(importPath(), std::ios::trunc) << file.text;
        EXPECT_FALSE(importIntoDevice(&manager, &device, importPath())) << file.name;
        EXPECT_EQ(configurationOf(1).buttons[0].name, "before the import") << file.name;
        EXPECT_FALSE(device.hasUnsavedChanges()) << file.name;
        EXPECT_FALSE(device.undoCopy) << file.name;
    }
}

// Removing device 1 while a pointer to it is kept models a device that vanished. The import must
// fail both with that manager and with no manager, and log one warning per refusal, two in all.
TEST_F(XTouchImportTest, ADeviceGoneWhileTheDialogWasOpenImportsNothingAndWarns) {
    const XTouchDevice* chosen = manager.devices[1].get();
    manager.devices.pop_back();
    EXPECT_FALSE(importIntoDevice(&manager, chosen, importPath()));
    EXPECT_FALSE(importIntoDevice(nullptr, chosen, importPath()));
    EXPECT_EQ(configurationOf(0).buttons[0].name, "BUTTON-0");
    EXPECT_FALSE(manager.devices[0]->undoCopy);
    int warnings = 0;
    for (const std::string& line : host->logLines()) {
        warnings +=
            line.find("[WARNING] The X-Touch Mini chosen for the import is gone") != std::string::npos;
    }
    EXPECT_EQ(warnings, 2);
}

// ---- cross reference ----

class XTouchCrossReferenceTest : public FileOperationsFixture {
  protected:
    // The report is written into the plugin folder; the test below also checks that it is absent.
    std::string reportPath() const { return pluginFolder() + "CrossRef.tsv"; }

    // Flattens every row into one '|'-separated line, with the shifted flag shown as B or A, so a
    // whole report compares as one string.
    static std::string reportRowsOf(const CrossReferenceRows& rows) {
        std::string text;
        for (const CrossReferenceRow& row : rows) {
            text += row.reference + "|" + std::to_string(row.type) + "|" + std::to_string(row.locationType) +
                    "|" + std::to_string(row.locationIndex) + "|" + std::to_string(row.locationUnit) + "|" +
                    (row.shifted ? "B" : "A") + "|" + row.locationName + "|" + row.context + "\n";
        }
        return text;
    }
};

// Encoder 9, slider 1 and button 30 are all reported on layer B with unit 2, the unit number
// passed in. Rows come in the order encoders, sliders, buttons, and within a button as short
// press, long press, numeric dataref and LED dataref.
TEST_F(XTouchCrossReferenceTest, RowsListEncodersSlidersAndButtonsWithTheirLayer) {
    XTouchConfiguration configuration;
    XTouchDualEncoder& heading = configuration.dualEncoders[9];
    heading.name = "Heading";
    heading.encoders[0].name = "coarse";
    setClockwiseCommand(heading.encoders[0], "test/command");
    heading.encoders[1].name = "fine";
    heading.encoders[1].Dataref.bindByName("test/int");
    configuration.sliders[1].name = "Throttle";
    configuration.sliders[1].Dataref.bindByName("test/float");
    XTouchButton& gear = configuration.buttons[30];
    gear.name = "Gear";
    XTouchCommand system;
    setSystemCommand(system, true);
    setCommandName(system, "run.sh");
    gear.shortPressCommands.push_back(system);
    gear.longPressCommands.emplace_back(); // an empty name is listed too
    // The numeric dataref is bound with an array index, and its row lists only the name before the
    // bracket.
    gear.numericDataref.bindByName("test/floats[3]");
    gear.Dataref.bindByName("test/int");

    EXPECT_EQ(reportRowsOf(collectXTouchCrossReference(configuration, 2)),
              "test/command|0|4|9|2|B|Heading[coarse]|Clockwise Command\n"
              "test/int|3|4|9|2|B|Heading[fine]|Encoder Dataref\n"
              "test/float|3|3|1|2|B|Throttle|Slider Dataref\n"
              "run.sh|1|2|30|2|B|Gear|Short Press Command\n"
              "|0|2|30|2|B|Gear|Long Press Command\n"
              "test/floats|3|2|30|2|B|Gear|Numeric Dataref\n"
              "test/int|3|2|30|2|B|Gear|Led Dataref\n");
    // A default configuration, with its numbered names and no content, yields no rows at all.
    EXPECT_TRUE(collectXTouchCrossReference(XTouchConfiguration(), 1).empty());
}

// Device numbers are one-based: 0, 2 and -1 write no file with one device listed, and 1 writes a
// report naming the command on layer A.
TEST_F(XTouchCrossReferenceTest, OnlyASelectedDeviceOfTheListWritesItsRows) {
    XTouchManager manager;
    manager.devices.push_back(std::make_unique<XTouchDevice>(0));
    manager.devices[0]->configuration = std::make_unique<XTouchConfiguration>();
    setClockwiseCommand(manager.devices[0]->configuration->dualEncoders[0].encoders[0], "test/command");
    for (int number : {0, 2, -1}) {
        generateXTouchCrossReference(manager, number);
        EXPECT_FALSE(std::filesystem::exists(reportPath())) << "device number " << number;
    }
    generateXTouchCrossReference(manager, 1);
    std::string text;
    ASSERT_TRUE(readTextFile(reportPath(), text));
    EXPECT_NE(text.find("test/command"), std::string::npos);
    EXPECT_NE(text.find("Layer A"), std::string::npos);
}

} // namespace
