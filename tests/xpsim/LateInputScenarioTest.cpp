// Keys held and input made while the configurations change hands (an aircraft change and its load
// delay, the plugin disabled in X-Plane's Plugin Admin): nothing stays held until the reload, and
// nothing made meanwhile runs later against the configurations read after it.
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Held while pressed: the sample keypad's key 1, and what the fixture gives the on-screen key 0,
// the X-Touch Mini's button 8, the Stream Deck's Battery key and its Autopilot dial.
const std::string kLateXKeysHeld = "sim/engines/engage_starters";
const std::string kLateOnScreenHeld = "sim/flight_controls/brakes_toggle_regular";
const std::string kLateXTouchHeld = "sim/flight_controls/brakes_toggle_max";
const std::string kLateStreamDeckHeld = "sim/lights/landing_lights_toggle";
const std::string kLateDialHeld = "sim/flight_controls/flaps_down";
// Run once by the sample keypad's key 0 and the X-Touch Mini's button 9 (begun and ended).
const std::string kLateXKeysOnce = "sim/electrical/battery_1_toggle";
const std::string kLateXTouchOnce = "sim/flight_controls/landing_gear_toggle";

const std::string kLateDevices = "xkeys add XK-80\nxtouch add\n"
                                 "sd appear deck1 battery key 0 0 Battery\n"
                                 "sd appear deck1 autopilot dial 0 0 Autopilot\n"
                                 "sd connect deck1\n"
                                 "until-log \"Connected to Stream Deck\"\n";
// Each load of the configurations counts twice.
const std::string kLateFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kLateSecondLoad = "until QNT/Tovenal/ConfigLoadCounter = 4 60\n";
const std::string kLateToOther = "aircraft Aircraft/Other/Other.acf\n";

json lateReadJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

void lateWriteJson(const std::string& path, const json& document) {
    std::ofstream(path) << document.dump(4);
}

json lateContinuous(const std::string& name) {
    return json{{"0", {{"Mode", "Continuous"}, {"Name", name}}}};
}

std::string latePressed(const std::string& press, const std::string& command, const char* phase) {
    return press + "\nuntil command " + command + " " + phase + "\n";
}

// The lines of the output, cut after each line that starts with one of the marks.
std::vector<std::vector<std::string>> lateCutAt(const std::string& out, const std::vector<std::string>& marks) {
    std::vector<std::vector<std::string>> pieces(1);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        pieces.back().push_back(line);
        for (const std::string& mark : marks) {
            if (line.rfind(mark, 0) == 0) {
                pieces.emplace_back();
            }
        }
    }
    return pieces;
}

// The sample aircraft with a held command on every device, and the aircraft Other with copies of
// its files as its own.
class LateInputScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        const std::string demo = root + "Aircraft/Demo/";
        json keypad = lateReadJson(demo + "X-Keys_Demo.json");
        json& onScreenKey = keypad["Tovenal Configuration"]["UNITS"]["1"]["SHIFT"]["0"]["KEYS"]["0"];
        onScreenKey["Use Conditional Commands"] = false;
        onScreenKey["Default Command Set"]["Commands"] = lateContinuous(kLateOnScreenHeld);
        lateWriteJson(demo + "X-Keys_Demo.json", keypad);

        json xtouch = lateReadJson(demo + "X-Touch-0_Demo.json");
        xtouch["X-TOUCH-MINI CONFIGURATION"]["BUTTONS"]["BUTTON 8"]["SHORT_PRESS_COMMANDS"] =
            json{{"0", {{"Command Name", kLateXTouchHeld}, {"System Command", false}}}};
        lateWriteJson(demo + "X-Touch-0_Demo.json", xtouch);

        json streamDeck = lateReadJson(demo + "Tovenal-SD_Demo.json");
        streamDeck["Keys"]["0"]["Key"]["Conditional Commands"]["0"]["Command Set"]["Commands"] =
            lateContinuous(kLateStreamDeckHeld);
        streamDeck["MultiEncoders"]["0"]["Encoder"]["SingleEncoders"]["0"]["Clockwise Command"] =
            json{{"Mode", "Continuous"}, {"Name", kLateDialHeld}};
        lateWriteJson(demo + "Tovenal-SD_Demo.json", streamDeck);

        xpsim::addBareAircraft(root, "Other");
        for (const char* kind : {"X-Keys_", "X-Touch-0_", "Tovenal-SD_"}) {
            std::ifstream in(demo + kind + "Demo.json");
            std::ofstream(root + "Aircraft/Other/" + kind + "Other.json") << in.rdbuf();
        }
    }

    void TearDown() override { xpsim::removeFolder(root); }

    void setLoadDelay(int seconds) const {
        std::ofstream(root + "Aircraft/Demo/X-Keys_Demo.ini") << "LOAD_DELAY " << seconds << "\n";
    }

    ProgramRun run(const std::string& scenario) const {
        return runProgram("--root " + root + " --plugin " + TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf",
                          scenario);
    }

    std::string root;
};

// Held on every device across the aircraft change, released a moment later: each command ends at
// the change, before the reload, and no later release ends anything again.
TEST_F(LateInputScenario, KeysHeldAcrossAnAircraftChangeEndAtTheChange) {
    setLoadDelay(3);
    const ProgramRun result = run(
        kLateDevices + kLateFirstLoad + "window \"Demo Keypad\"\n" +
        latePressed("xkeys press 0 1", kLateXKeysHeld, "begin") +
        latePressed("xtouch press 0 8", kLateXTouchHeld, "begin") +
        latePressed("mouse-window \"Demo Keypad\" 50 70 down", kLateOnScreenHeld, "begin") +
        latePressed("sd press battery", kLateStreamDeckHeld, "begin") + kLateToOther +
        "frames 2\nxkeys release 0 1\nxtouch release 0 8\nsd release battery\nframes 2\n"
        "get QNT/Tovenal/ConfigLoadCounter\n" +
        kLateSecondLoad + latePressed("xtouch press 0 8", kLateXTouchHeld, "begin") +
        latePressed("xtouch release 0 8", kLateXTouchHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = lateCutAt(result.out, {"aircraft Aircraft/Other/Other.acf loaded",
                                               "QNT/Tovenal/ConfigLoadCounter = 2"});
    ASSERT_EQ(pieces.size(), 3u) << "the releases came before the reload\n" << result.out;
    for (const std::string& held : {kLateXKeysHeld, kLateOnScreenHeld, kLateXTouchHeld, kLateStreamDeckHeld}) {
        EXPECT_EQ(countOf(pieces[0], "command " + held + " begin"), 1) << held << "\n" << result.out;
        EXPECT_EQ(countOf(pieces[0], "command " + held + " end"), 1) << held << " ends at the change\n"
                                                                     << result.out;
        EXPECT_EQ(countOf(pieces[1], "command " + held + " end") + countOf(pieces[2], "command " + held + " end"),
                  held == kLateXTouchHeld ? 1 : 0)
            << held << " is not ended again\n"
            << result.out;
    }
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

// Pressed and released 1 s into a 5 s delay: nothing of it runs, neither during the delay nor
// at the reload against the new aircraft; the same keys pressed after the reload run once.
TEST_F(LateInputScenario, InputDuringTheLoadDelayIsDropped) {
    setLoadDelay(5);
    const ProgramRun result =
        run(kLateDevices + kLateFirstLoad + kLateToOther +
            "seconds 1\n"
            "xkeys press 0 0\nframes 1\nxkeys release 0 0\n"
            "xtouch press 0 9\nframes 1\nxtouch release 0 9\n"
            "sd press battery\nsd release battery\nsd turn autopilot 1\n"
            "get QNT/Tovenal/ConfigLoadCounter\n" +
            kLateSecondLoad + "get QNT/Tovenal/ConfigLoadCounter\n" +
            latePressed("xkeys press 0 0", kLateXKeysOnce, "once") + "xkeys release 0 0\n" +
            latePressed("xtouch press 0 9\nframes 1\nxtouch release 0 9", kLateXTouchOnce, "end") +
            latePressed("sd press battery\nsd release battery", kLateStreamDeckHeld, "end") +
            latePressed("sd turn autopilot 1", kLateDialHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces =
        lateCutAt(result.out, {"QNT/Tovenal/ConfigLoadCounter = 2", "QNT/Tovenal/ConfigLoadCounter = 4"});
    ASSERT_EQ(pieces.size(), 3u) << "the input came before the reload\n" << result.out;
    for (const std::string& line :
         {"command " + kLateXKeysOnce + " once", "command " + kLateXTouchOnce + " begin",
          "command " + kLateStreamDeckHeld + " begin", "command " + kLateDialHeld + " begin"}) {
        EXPECT_EQ(countOf(pieces[0], line) + countOf(pieces[1], line), 0) << line << "\n" << result.out;
        EXPECT_EQ(countOf(pieces[2], line), 1) << line << ": the press after the reload\n" << result.out;
    }
}

// Pressed and released while the plugin is disabled: nothing of it runs after the enable; the
// same keys pressed once the enabled plugin has read its configurations run once.
TEST_F(LateInputScenario, InputWhileDisabledIsDropped) {
    setLoadDelay(2);
    const ProgramRun result =
        run(kLateDevices + kLateFirstLoad + "disable-plugin Tovenal\n"
            "xkeys press 0 0\nframes 1\nxkeys release 0 0\n"
            "xtouch press 0 9\nframes 1\nxtouch release 0 9\n"
            "sd press battery\nsd release battery\nsd turn autopilot 1\n"
            "seconds 0.5\nenable-plugin Tovenal\n" +
            kLateSecondLoad +
            latePressed("xkeys press 0 0", kLateXKeysOnce, "once") + "xkeys release 0 0\n" +
            latePressed("xtouch press 0 9\nframes 1\nxtouch release 0 9", kLateXTouchOnce, "end") +
            latePressed("sd press battery\nsd release battery", kLateStreamDeckHeld, "end") +
            latePressed("sd turn autopilot 1", kLateDialHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = lateCutAt(result.out, {"disabled Tovenal", "enabled Tovenal"});
    ASSERT_EQ(pieces.size(), 3u) << result.out;
    for (const std::string& line :
         {"command " + kLateXKeysOnce + " once", "command " + kLateXTouchOnce + " begin",
          "command " + kLateStreamDeckHeld + " begin", "command " + kLateDialHeld + " begin"}) {
        EXPECT_EQ(countOf(pieces[1], line) + countOf(pieces[2], line), 1)
            << line << ": only the press after the enable\n"
            << result.out;
    }
}

// A Continuous dial turned three steps and the plugin disabled after the first began: the disable
// ends it and drops the two steps queued behind it.
TEST_F(LateInputScenario, TheDisableEndsADialsBegunStepAndDropsTheRest) {
    setLoadDelay(0);
    const ProgramRun result =
        run(kLateDevices + kLateFirstLoad + latePressed("sd turn autopilot 3", kLateDialHeld, "begin") +
            "disable-plugin Tovenal\nenable-plugin Tovenal\n" + kLateSecondLoad +
            latePressed("sd turn autopilot 1", kLateDialHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = lateCutAt(result.out, {"disabled Tovenal", "enabled Tovenal"});
    ASSERT_EQ(pieces.size(), 3u) << result.out;
    EXPECT_EQ(countOf(pieces[0], "command " + kLateDialHeld + " begin"), 1) << result.out;
    EXPECT_EQ(countOf(pieces[0], "command " + kLateDialHeld + " end"), 1) << "ended by the disable\n"
                                                                          << result.out;
    EXPECT_EQ(countOf(pieces[2], "command " + kLateDialHeld + " begin"), 1) << "the turn after the enable alone\n"
                                                                            << result.out;
    EXPECT_EQ(countOf(pieces[2], "command " + kLateDialHeld + " end"), 1) << result.out;
}

} // namespace
