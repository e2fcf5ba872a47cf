// X-Touch Mini buttons and Stream Deck dials held while what they were pressed in changes: the
// X-Touch Mini's layer switched or its cable pulled, a flood of turns in one frame, the keypad
// editor's File > New, another device holding the same command. A release ends what its own
// press began, once; a press that a change of state ended runs nothing later, neither its long
// press nor anything at its release.
#include "HeldCommandFiles.h"
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Beside the other scenarios of one unity build.
namespace buttons {

// Button 8 holds its command; button 9 is in Long Press Mode.
const std::string kHeldCommand = held::kXTouchHeld;
const std::string kShortPress = "sim/flight_controls/landing_gear_toggle";
const std::string kLongPress = "sim/lights/strobe_lights_toggle";
// The dial's encoders turn these; a long dial press runs kDialLongPress.
const std::string kFirstTurn = "sim/autopilot/heading_up";
const std::string kDialLongPress = "sim/autopilot/altitude_hold";
// The deck's AP Heading key runs this once: the deck's events before it have all run.
const std::string kDeckEventsRun =
    "sd press heading\nuntil command sim/autopilot/heading once\nsd release heading\n";

// Long enough that a press let go at once is a short one however busy the machine.
const std::string kLongPressDelay = "LONG_PRESS_DELAY 4000\n";
const std::string kPastTheDelay = "seconds 5\n";

const std::string kFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\nxtouch until 0 \"mode MC\"\n";

std::string until(const std::string& command, const char* phase) {
    return "until command " + command + " " + phase + "\n";
}

// The position of the first output line equal to LINE, or npos.
size_t lineAt(const std::string& out, const std::string& line) {
    const size_t at = out.find("\n" + line + "\n");
    return at == std::string::npos ? at : at + 1;
}

int linesAfter(const std::string& out, size_t from, const std::string& line) {
    int count = 0;
    for (size_t at = out.find("\n" + line + "\n", from == 0 ? 0 : from - 1); at != std::string::npos;
         at = out.find("\n" + line + "\n", at + 1)) {
        ++count;
    }
    return count;
}

using held::kFileNew;
using held::kOpenEditor;

void setUpButtons(const std::string& file) {
    nlohmann::json document = held::readJson(file);
    nlohmann::json& buttons = document["X-TOUCH-MINI CONFIGURATION"]["BUTTONS"];
    buttons["BUTTON 8"]["SHORT_PRESS_COMMANDS"] =
        nlohmann::json{{"0", {{"Command Name", kHeldCommand}, {"System Command", false}}}};
    nlohmann::json& timed = buttons["BUTTON 9"];
    timed["Long Press Mode"] = true;
    timed["SHORT_PRESS_COMMANDS"] =
        nlohmann::json{{"0", {{"Command Name", kShortPress}, {"System Command", false}}}};
    timed["LONG_PRESS_COMMANDS"] =
        nlohmann::json{{"0", {{"Command Name", kLongPress}, {"System Command", false}}}};
    held::writeJson(file, document);
}

// The sample's Autopilot dial: two encoders, a long press runs a command, no return to the first.
void setUpDial(const std::string& file) {
    nlohmann::json document = held::readJson(file);
    document["Keys"]["1"]["Key"]["Name"] = "Heading";
    nlohmann::json& dial = document["MultiEncoders"]["0"]["Encoder"];
    dial["Reset Time"] = 0;
    nlohmann::json press = document["Keys"]["0"]["Key"]["Conditional Commands"];
    press["0"]["Command Set"]["Commands"] =
        nlohmann::json{{"0", {{"Mode", "Single"}, {"Name", kDialLongPress}}}};
    for (const char* encoder : {"0", "1"}) {
        dial["SingleEncoders"][encoder]["Dial Press Commands"] = press;
    }
    held::writeJson(file, document);
}

class HeldButtonScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        std::filesystem::create_directories(root + "Resources/plugins/Tovenal");
        std::ofstream(root + "Resources/plugins/Tovenal/Tovenal.ini") << kLongPressDelay;
        setUpButtons(root + "Aircraft/Demo/X-Touch-0_Demo.json");
        setUpDial(root + "Aircraft/Demo/Tovenal-SD_Demo.json");
        setenv("TOVENAL_SD_HEARTBEAT_MS", "200", 1);
        setenv("TOVENAL_SD_SILENCE_MS", "1000", 1);
        setenv("TOVENAL_SD_KEEPALIVE_MS", "200", 1);
    }

    void TearDown() override { xpsim::removeFolder(root); }

    ProgramRun run(const std::string& scenario) const {
        return runProgram("--root " + root + " --plugin " + TOVENAL_XPL +
                              " --aircraft Aircraft/Demo/Demo.acf",
                          "xtouch add\n" + scenario);
    }

    std::string root;
};

// Pressed in layer A, let go in layer B, where the same physical button is button 32.
TEST_F(HeldButtonScenario, AButtonHeldAcrossALayerSwitchEndsItsCommandAtItsRelease) {
    const ProgramRun result = run(kFirstLoad + "xtouch press 0 8\n" + until(kHeldCommand, "begin") +
                                  "xtouch layer 0 B\nxtouch until 0 \"layer B\"\nxtouch release 0 8\n" +
                                  until(kHeldCommand, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t released = lineAt(result.out, "xtouch 0 button 8 released");
    ASSERT_NE(released, std::string::npos) << result.out;
    EXPECT_GT(lineAt(result.out, "command " + kHeldCommand + " end"), released) << result.out;
    EXPECT_EQ(linesAfter(result.out, 0, "command " + kHeldCommand + " end"), 1) << result.out;
}

// Unplugged with button 8 held: the plugin finds its port gone, says so and ends the command the
// press began, once; nothing is written to the gone device.
TEST_F(HeldButtonScenario, AnUnpluggedDeviceEndsTheCommandOfItsHeldButton) {
    const ProgramRun result =
        run(kFirstLoad + "xtouch press 0 8\n" + until(kHeldCommand, "begin") + "xtouch unplug 0\n" +
            until(kHeldCommand, "end") + "reload-plugins\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t unplugged = lineAt(result.out, "xtouch 0 unplugged");
    ASSERT_NE(unplugged, std::string::npos) << result.out;
    EXPECT_GT(lineAt(result.out, "command " + kHeldCommand + " end"), unplugged) << result.out;
    EXPECT_EQ(linesAfter(result.out, 0, "command " + kHeldCommand + " end"), 1) << result.out;
    EXPECT_NE(result.out.find("[WARNING] X-Touch Mini device 0 can no longer be reached, it was unplugged",
                              unplugged),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Adding MIDI device", unplugged), std::string::npos)
        << "the plugin started again finds it gone\n"
        << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

// Unplugged with button 9 held in Long Press Mode, its delay ending at the next frame, before the
// once-a-second look for the device would find it gone: neither its long nor its short press runs,
// and nothing is written to the gone device, at the stop after either.
TEST_F(HeldButtonScenario, AnUnpluggedLongPressButtonFiresNothing) {
    std::ofstream(root + "Resources/plugins/Tovenal/Tovenal.ini") << "LONG_PRESS_DELAY 1\n";
    const ProgramRun result =
        run(kFirstLoad + "xtouch press 0 9\nxtouch unplug 0\nuntil-new-log \"can no longer be reached\"\n" +
            "reload-plugins\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t unplugged = lineAt(result.out, "xtouch 0 unplugged");
    ASSERT_NE(unplugged, std::string::npos) << result.out;
    for (const std::string& command : {kLongPress, kShortPress}) {
        EXPECT_EQ(result.out.find("command " + command + " "), std::string::npos) << command << "\n"
                                                                                  << result.out;
    }
    EXPECT_EQ(result.out.find("Unexpected error writing to MIDI device"), std::string::npos) << result.out;
}

// Stopped at once after the unplug, before the plugin looked for the device: the held command ends
// once, and the stop writes nothing to the gone device (its LEDs off, its mode back).
TEST_F(HeldButtonScenario, AStopRightAfterAnUnplugWritesNothingToTheDevice) {
    const ProgramRun result =
        run(kFirstLoad + "xtouch press 0 8\n" + until(kHeldCommand, "begin") +
            "xtouch unplug 0\nreload-plugins\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t unplugged = lineAt(result.out, "xtouch 0 unplugged");
    ASSERT_NE(unplugged, std::string::npos) << result.out;
    EXPECT_EQ(linesAfter(result.out, unplugged, "command " + kHeldCommand + " end"), 1) << result.out;
    EXPECT_EQ(result.out.find("Unexpected error writing to MIDI device"), std::string::npos) << result.out;
}

// A frame stall while the pilot turns a knob: 205 turns arrive behind button 8's release in one
// frame. Turns past the input's bound are dropped, the release is not: the command ends.
TEST_F(HeldButtonScenario, AReleaseBehind205TurnsInOneFrameEndsItsCommand) {
    std::string turns;
    for (int turn = 0; turn < 205; ++turn) {
        turns += "xtouch turn 0 0 1\n";
    }
    const ProgramRun result = run(kFirstLoad + "xtouch press 0 8\n" + until(kHeldCommand, "begin") + turns +
                                  "xtouch release 0 8\n" + until(kHeldCommand, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t released = lineAt(result.out, "xtouch 0 button 8 released");
    ASSERT_NE(released, std::string::npos) << result.out;
    EXPECT_GT(lineAt(result.out, "command " + kHeldCommand + " end"), released) << result.out;
    EXPECT_EQ(linesAfter(result.out, 0, "command " + kHeldCommand + " end"), 1) << result.out;
}

// The Autopilot dial's clockwise step runs the keypad's key 1 command, Continuous; its
// counterclockwise step, queued after it, runs once: the clockwise step has run by then.
struct DialStepCase {
    const char* name;
    // Ends with the wait for the command's end.
    std::string pressesAndSteps;
    // The line after which the command's one end comes.
    std::string endsAfter;
};

const DialStepCase kDialStepCases[] = {
    {"HeldByAKeypadKey",
     "xkeys press 0 1\n" + until(held::kXKeysHeld, "begin") + "sd turn autopilot 1\nsd turn autopilot -1\n" +
         until("sim/autopilot/heading_down", "once") + "xkeys release 0 1\n" + until(held::kXKeysHeld, "end"),
     "xkeys 0 XK-80 key 1 released"},
    {"Alone", "sd turn autopilot 1\n" + until(held::kXKeysHeld, "end"),
     "command " + held::kXKeysHeld + " begin"},
};

class DialStepScenario : public HeldButtonScenario, public testing::WithParamInterface<DialStepCase> {
  protected:
    void SetUp() override {
        HeldButtonScenario::SetUp();
        const std::string file = root + "Aircraft/Demo/Tovenal-SD_Demo.json";
        nlohmann::json document = held::readJson(file);
        document["MultiEncoders"]["0"]["Encoder"]["SingleEncoders"]["0"]["Clockwise Command"] =
            nlohmann::json{{"Mode", "Continuous"}, {"Name", held::kXKeysHeld}};
        held::writeJson(file, document);
    }
};

// The step holds the command with the key as every press does: one begin, and one end after the
// key's release; alone, the step begins and ends it.
TEST_P(DialStepScenario, TheCommandBeginsOnceAndEndsOnceAfterTheLastHold) {
    const DialStepCase& step = GetParam();
    const ProgramRun result = run("xkeys add XK-80\nsd appear deck1 autopilot dial 0 0 Autopilot\n"
                                  "sd connect deck1\nuntil-log \"Connected to Stream Deck\"\n" +
                                  kFirstLoad + step.pressesAndSteps);
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t last = lineAt(result.out, step.endsAfter);
    ASSERT_NE(last, std::string::npos) << result.out;
    EXPECT_GT(lineAt(result.out, "command " + held::kXKeysHeld + " end"), last) << result.out;
    EXPECT_EQ(linesAfter(result.out, 0, "command " + held::kXKeysHeld + " begin"), 1) << result.out;
    EXPECT_EQ(linesAfter(result.out, 0, "command " + held::kXKeysHeld + " end"), 1) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Holds, DialStepScenario, testing::ValuesIn(kDialStepCases),
                         [](const testing::TestParamInfo<DialStepCase>& info) { return info.param.name; });

// Button 8 and the keypad's key 1 hold one command: it begins at the first press and ends once, at
// the last release, whichever device lets go last. A press that runs a command once, queued after
// the first release on the same device, shows that release has run.
struct SharedHoldOrder {
    const char* name;
    std::string pressesAndFirstRelease;
    std::string lastRelease;
};

const std::string kButtonReleaseRan = "xtouch press 0 9\nxtouch release 0 9\n" + until(kShortPress, "end");
const std::string kKeyReleaseRan =
    "xkeys press 0 0\nxkeys release 0 0\n" + until("sim/electrical/battery_1_toggle", "once");
const SharedHoldOrder kSharedHoldOrders[] = {
    {"KeypadLetGoLast",
     "xkeys press 0 1\n" + until(held::kXKeysHeld, "begin") + "xtouch press 0 8\nxtouch release 0 8\n" +
         kButtonReleaseRan,
     "xkeys release 0 1"},
    {"ButtonLetGoLast",
     "xtouch press 0 8\n" + until(held::kXKeysHeld, "begin") + "xkeys press 0 1\nxkeys release 0 1\n" +
         kKeyReleaseRan,
     "xtouch release 0 8"},
};

class SharedHoldScenario : public HeldButtonScenario, public testing::WithParamInterface<SharedHoldOrder> {
  protected:
    void SetUp() override {
        HeldButtonScenario::SetUp();
        const std::string file = root + "Aircraft/Demo/X-Touch-0_Demo.json";
        nlohmann::json document = held::readJson(file);
        document["X-TOUCH-MINI CONFIGURATION"]["BUTTONS"]["BUTTON 8"]["SHORT_PRESS_COMMANDS"] =
            nlohmann::json{{"0", {{"Command Name", held::kXKeysHeld}, {"System Command", false}}}};
        held::writeJson(file, document);
    }
};

TEST_P(SharedHoldScenario, TheCommandEndsOnceAtTheLastRelease) {
    const SharedHoldOrder& order = GetParam();
    const ProgramRun result = run("xkeys add XK-80\n" + kFirstLoad + order.pressesAndFirstRelease +
                                  order.lastRelease + "\n" + until(held::kXKeysHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const std::string lastReleaseLine = order.name == std::string("KeypadLetGoLast")
                                            ? "xkeys 0 XK-80 key 1 released"
                                            : "xtouch 0 button 8 released";
    const size_t lastRelease = lineAt(result.out, lastReleaseLine);
    ASSERT_NE(lastRelease, std::string::npos) << result.out;
    EXPECT_GT(lineAt(result.out, "command " + held::kXKeysHeld + " end"), lastRelease)
        << "the command holds while the other device holds it\n"
        << result.out;
    EXPECT_EQ(linesAfter(result.out, 0, "command " + held::kXKeysHeld + " begin"), 1) << result.out;
    EXPECT_EQ(linesAfter(result.out, 0, "command " + held::kXKeysHeld + " end"), 1) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Orders, SharedHoldScenario, testing::ValuesIn(kSharedHoldOrders),
                         [](const testing::TestParamInfo<SharedHoldOrder>& info) { return info.param.name; });

// Let go at once in the other layer: the short press runs at the release; past the delay the
// long press does not run, and button 8's press after it comes through.
TEST_F(HeldButtonScenario, ALongPressButtonLetGoInTheOtherLayerRunsItsShortPressThenAndNothingLater) {
    const ProgramRun result = run(
        kFirstLoad + "xtouch press 0 9\nxtouch layer 0 B\nxtouch until 0 \"layer B\"\nxtouch release 0 9\n" +
        until(kShortPress, "end") + kPastTheDelay + "xtouch layer 0 A\nxtouch until 0 \"layer A\"\n" +
        "xtouch press 0 8\n" + until(kHeldCommand, "begin"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t released = lineAt(result.out, "xtouch 0 button 9 released");
    ASSERT_NE(released, std::string::npos) << result.out;
    EXPECT_GT(lineAt(result.out, "command " + kShortPress + " begin"), released) << result.out;
    EXPECT_EQ(linesAfter(result.out, 0, "command " + kShortPress + " begin"), 1) << result.out;
    EXPECT_EQ(lineAt(result.out, "command " + kLongPress + " begin"), std::string::npos) << result.out;
}

struct LetGoCase {
    const char* name;
    int longPressDelay;
    // After File > New: the release of both, and a wait past the long-press delay or none.
    std::string releaseAndWait;
};

// Drawing the editor makes each frame slow, and a run with a deck keeps the wall clock: the
// delays leave room for File > New between the press and the long press.
const std::string kBothReleased = "xtouch release 0 9\nsd dial autopilot up\n";
const LetGoCase kLetGoCases[] = {
    {"ReleasedPastTheDelay", 15000, "seconds 16\n" + kBothReleased},
    {"ReleasedBeforeTheDelay", 60000, kBothReleased},
};

class HeldAcrossFileNewScenario : public HeldButtonScenario, public testing::WithParamInterface<LetGoCase> {};

// Held across the keypad editor's File > New, then let go after the long-press delay or before
// it: neither the long press nor the short one runs, and the dial stays on its first encoder.
TEST_P(HeldAcrossFileNewScenario, ALongPressButtonAndATwoEncoderDialRunNothingAfterIt) {
    std::ofstream(root + "Resources/plugins/Tovenal/Tovenal.ini")
        << "LONG_PRESS_DELAY " << GetParam().longPressDelay << "\n";
    const ProgramRun result = run(
        "sd appear deck1 autopilot dial 0 0 Autopilot\nsd appear deck1 heading key 1 0 Heading\n"
        "sd connect deck1\n"
        "until-log \"Connected to Stream Deck\"\n" +
        kFirstLoad + kOpenEditor + "xtouch press 0 9\nsd dial autopilot down\n" + kDeckEventsRun + kFileNew +
        "get QNT/Tovenal/ConfigLoadCounter\n" + GetParam().releaseAndWait + "sd turn autopilot 1\n" +
        until(kFirstTurn, "once") + "xtouch press 0 8\n" + until(kHeldCommand, "begin"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t fileNew = result.out.find("\nQNT/Tovenal/ConfigLoadCounter = ");
    ASSERT_NE(fileNew, std::string::npos) << result.out;
    for (const std::string& command : {kLongPress, kShortPress, kDialLongPress}) {
        EXPECT_EQ(linesAfter(result.out, fileNew, "command " + command + " begin") +
                      linesAfter(result.out, fileNew, "command " + command + " once"),
                  0)
            << command << "\n"
            << result.out;
    }
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Releases, HeldAcrossFileNewScenario, testing::ValuesIn(kLetGoCases),
                         [](const testing::TestParamInfo<LetGoCase>& info) { return info.param.name; });

} // namespace buttons
} // namespace
