// Keys held and input made while the configurations change hands (an aircraft change and its load
// delay, the plugin disabled in X-Plane's Plugin Admin): nothing stays held until the reload, and
// nothing made meanwhile runs later against the configurations read after it.
#include "HeldCommandFiles.h"
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Run once by the sample keypad's key 0 and the X-Touch Mini's button 9 (begun and ended).
const std::string kLateXKeysOnce = "sim/electrical/battery_1_toggle";
const std::string kLateXTouchOnce = "sim/flight_controls/landing_gear_toggle";

// Stepped up by one at the Counter key's press, from 1200.
const std::string kLateCounter = "sim/cockpit/radios/transponder_code";

const std::string kLateShown = "sd appear deck1 battery key 0 0 Battery\n"
                               "sd appear deck1 counter key 1 0 Counter\n"
                               "sd appear deck1 autopilot dial 0 0 Autopilot\n";
const std::string kLateDevices = "xkeys add XK-80\nxtouch add\n" + kLateShown +
                                 "set " + kLateCounter + " 1200\n"
                                 "sd connect deck1\n"
                                 "until-log \"Connected to Stream Deck\"\n";
// Each load of the configurations counts twice.
const std::string kLateFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kLateSecondLoad = "until QNT/Tovenal/ConfigLoadCounter = 4 60\n";
const std::string kLateToOther = "aircraft Aircraft/Other/Other.acf\n";

std::string latePressed(const std::string& press, const std::string& command, const char* phase) {
    return press + "\nuntil command " + command + " " + phase + "\n";
}

// A Stream Deck key that acts at its press, not through a command: the Counter steps the
// transponder code up by one.
void addCounterKey(const std::string& file) {
    nlohmann::json document = held::readJson(file);
    nlohmann::json key = document["Keys"]["0"]["Key"];
    key["Name"] = "Counter";
    nlohmann::json& numeric = key["Numeric Dataref"];
    numeric["Dataref Name"] = kLateCounter;
    numeric["Increment Mode"] = "Up";
    numeric["Increment Amount"] = "1";
    numeric["Min"] = "0";
    numeric["Max"] = "7777";
    const std::string index = std::to_string(document["Keys"].size());
    document["Keys"][index] = nlohmann::json{{"Key", key}, {"Key Index", std::stoi(index)}};
    held::writeJson(file, document);
}

// The sample aircraft with a held command on every device, and the aircraft Other with copies of
// its files as its own.
class LateInputScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        const std::string demo = root + "Aircraft/Demo/";
        held::holdOnEveryDevice(demo, "Demo");
        addCounterKey(demo + "Tovenal-SD_Demo.json");

        xpsim::addBareAircraft(root, "Other");
        for (const char* kind : {"X-Keys_", "X-Touch-0_", "Tovenal-SD_"}) {
            std::ifstream in(demo + kind + "Demo.json");
            std::ofstream(root + "Aircraft/Other/" + kind + "Other.json") << in.rdbuf();
        }
    }

    void TearDown() override { xpsim::removeFolder(root); }

    // Each aircraft waits its own.
    void setLoadDelay(int seconds) const {
        for (const char* settings : {"Demo/X-Keys_Demo.ini", "Other/X-Keys_Other.ini"}) {
            std::ofstream(root + "Aircraft/" + settings) << "LOAD_DELAY " << seconds << "\n";
        }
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
        latePressed("xkeys press 0 1", held::kXKeysHeld, "begin") +
        latePressed("xtouch press 0 8", held::kXTouchHeld, "begin") +
        latePressed("mouse-window \"Demo Keypad\" 50 70 down", held::kOnScreenHeld, "begin") +
        latePressed("sd press battery", held::kStreamDeckHeld, "begin") + kLateToOther +
        "frames 2\nxkeys release 0 1\nxtouch release 0 8\nsd release battery\nframes 2\n"
        "get QNT/Tovenal/ConfigLoadCounter\n" +
        kLateSecondLoad + latePressed("xtouch press 0 8", held::kXTouchHeld, "begin") +
        latePressed("xtouch release 0 8", held::kXTouchHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = held::cutAt(result.out, {"aircraft Aircraft/Other/Other.acf loaded",
                                               "QNT/Tovenal/ConfigLoadCounter = 2"});
    ASSERT_EQ(pieces.size(), 3u) << "the releases came before the reload\n" << result.out;
    for (const std::string& held : {held::kXKeysHeld, held::kOnScreenHeld, held::kXTouchHeld, held::kStreamDeckHeld}) {
        EXPECT_EQ(countOf(pieces[0], "command " + held + " begin"), 1) << held << "\n" << result.out;
        EXPECT_EQ(countOf(pieces[0], "command " + held + " end"), 1) << held << " ends at the change\n"
                                                                     << result.out;
        EXPECT_EQ(countOf(pieces[1], "command " + held + " end") + countOf(pieces[2], "command " + held + " end"),
                  held == held::kXTouchHeld ? 1 : 0)
            << held << " is not ended again\n"
            << result.out;
    }
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

// Pressed and released 1 s into a 5 s delay: nothing of it runs, neither during the delay nor
// at the reload against the new aircraft; the same keys pressed after the reload run once. The
// Counter, which acts at its press, leaves its dataref as it was.
TEST_F(LateInputScenario, InputDuringTheLoadDelayIsDropped) {
    setLoadDelay(5);
    const ProgramRun result =
        run(kLateDevices + kLateFirstLoad + kLateToOther +
            "seconds 1\n"
            "xkeys press 0 0\nframes 1\nxkeys release 0 0\n"
            "xtouch press 0 9\nframes 1\nxtouch release 0 9\n"
            "sd press battery\nsd release battery\nsd turn autopilot 1\n"
            "sd press counter\nsd release counter\n"
            "get QNT/Tovenal/ConfigLoadCounter\n" +
            kLateSecondLoad + "get QNT/Tovenal/ConfigLoadCounter\nget " + kLateCounter + "\n" +
            latePressed("xkeys press 0 0", kLateXKeysOnce, "once") + "xkeys release 0 0\n" +
            latePressed("xtouch press 0 9\nframes 1\nxtouch release 0 9", kLateXTouchOnce, "end") +
            latePressed("sd press battery\nsd release battery", held::kStreamDeckHeld, "end") +
            latePressed("sd turn autopilot 1", held::kDialHeld, "end") +
            "sd press counter\nsd release counter\nuntil " + kLateCounter + " = 1201\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces =
        held::cutAt(result.out, {"QNT/Tovenal/ConfigLoadCounter = 2", "QNT/Tovenal/ConfigLoadCounter = 4"});
    ASSERT_EQ(pieces.size(), 3u) << "the input came before the reload\n" << result.out;
    for (const std::string& line :
         {"command " + kLateXKeysOnce + " once", "command " + kLateXTouchOnce + " begin",
          "command " + held::kStreamDeckHeld + " begin", "command " + held::kDialHeld + " begin"}) {
        EXPECT_EQ(countOf(pieces[0], line) + countOf(pieces[1], line), 0) << line << "\n" << result.out;
        EXPECT_EQ(countOf(pieces[2], line), 1) << line << ": the press after the reload\n" << result.out;
    }
    EXPECT_EQ(countOf(pieces[2], kLateCounter + " = 1200"), 1) << "the Counter pressed in the delay\n"
                                                              << result.out;
}

// The companion takes the application's events in order: once it has refused one made after the
// input, it has passed the input on (or dropped it).
const std::string kLatePassedOn = "sd appear deck1 m*300 key 3 1\n"
                                  "sd stall \"its context is 300 bytes long\" 1\n";

// Pressed and released while the plugin is disabled, also with the companion restarted meanwhile
// (whose link then waits for the enable): nothing of it runs after the enable; the same keys
// pressed once the enabled plugin has read its configurations run once.
TEST_F(LateInputScenario, InputWhileDisabledIsDropped) {
    setLoadDelay(0);
    for (const std::string restart : {"", "sd restart\n"}) {
        const ProgramRun result =
            run(kLateDevices + kLateFirstLoad + "disable-plugin Tovenal\n" + restart +
                "xkeys press 0 0\nframes 1\nxkeys release 0 0\n"
                "xtouch press 0 9\nframes 1\nxtouch release 0 9\n"
                "sd press battery\nsd release battery\nsd turn autopilot 2\n" + kLatePassedOn +
                "enable-plugin Tovenal\n" +
                kLateSecondLoad + "sd connect deck1\n" +
                latePressed("xkeys press 0 0", kLateXKeysOnce, "once") + "xkeys release 0 0\n" +
                latePressed("xtouch press 0 9\nframes 1\nxtouch release 0 9", kLateXTouchOnce, "end") +
                latePressed("sd press battery\nsd release battery", held::kStreamDeckHeld, "end") +
                latePressed("sd turn autopilot 1", held::kDialHeld, "end"));
        ASSERT_EQ(result.status, 0) << restart << result.err << result.out;

        const auto pieces = held::cutAt(result.out, {"disabled Tovenal", "enabled Tovenal"});
        ASSERT_EQ(pieces.size(), 3u) << result.out;
        for (const std::string& line :
             {"command " + kLateXKeysOnce + " once", "command " + kLateXTouchOnce + " begin",
              "command " + held::kStreamDeckHeld + " begin", "command " + held::kDialHeld + " begin"}) {
            EXPECT_EQ(countOf(pieces[1], line) + countOf(pieces[2], line), 1)
                << line << ": only the press after the enable\n"
                << restart << result.out;
        }
    }
}

// Made while X-Plane starts, in the first load's delay, before the plugin has ever linked to the
// companion: nothing of it runs once the link is up; what is made after it does.
TEST_F(LateInputScenario, InputDuringTheFirstLoadDelayIsDropped) {
    setLoadDelay(2);
    const ProgramRun result =
        run("xkeys add XK-80\n" + kLateShown +
            "xkeys press 0 0\nframes 1\nxkeys release 0 0\n"
            "sd press battery\nsd release battery\nsd turn autopilot 2\n"
            "get QNT/Tovenal/ConfigLoadCounter\n" +
            kLateFirstLoad + "sd connect deck1\n" +
            latePressed("xkeys press 0 0", kLateXKeysOnce, "once") + "xkeys release 0 0\n" +
            latePressed("sd press battery\nsd release battery", held::kStreamDeckHeld, "end") +
            latePressed("sd turn autopilot 1", held::kDialHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = held::cutAt(result.out, {"QNT/Tovenal/ConfigLoadCounter = 0"});
    ASSERT_EQ(pieces.size(), 2u) << "the input came before the first load\n" << result.out;
    for (const std::string& line : {"command " + kLateXKeysOnce + " once", "command " + held::kStreamDeckHeld + " begin",
                                    "command " + held::kDialHeld + " begin"}) {
        EXPECT_EQ(countOf(pieces[1], line), 1) << line << ": only the press after the load\n" << result.out;
    }
}

// A long Continuous turn and the companion killed after its first step: the step under way ends
// and the steps queued behind it are dropped. The dial turned back through the restarted
// companion runs its own command at once, not after what was queued before.
TEST_F(LateInputScenario, TheCompanionsDeathEndsADialsStepAndDropsTheRest) {
    setLoadDelay(0);
    const std::string closed = "Tovenal: The Stream Deck companion closed the connection";
    const std::string back = "sim/autopilot/heading_down"; // the sample dial's counterclockwise command
    const ProgramRun result =
        run(kLateDevices + kLateFirstLoad + latePressed("sd turn autopilot 40", held::kDialHeld, "begin") +
            "sd kill\nuntil-log \"" + closed.substr(9) + "\"\nsd restart\nsd connect deck1\n" +
            latePressed("sd turn autopilot -1", back, "once"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = held::cutAt(result.out, {closed});
    ASSERT_EQ(pieces.size(), 2u) << result.out;
    const std::string begin = "command " + held::kDialHeld + " begin";
    const std::string end = "command " + held::kDialHeld + " end";
    EXPECT_EQ(countOf(pieces[1], begin), 0) << "no queued step after the close\n" << result.out;
    EXPECT_EQ(countOf(pieces[0], begin), countOf(pieces[0], end) + countOf(pieces[1], end))
        << "the step under way ends\n"
        << result.out;
}

// A Continuous dial turned three steps and the plugin disabled after the first began: the disable
// ends it and drops the two steps queued behind it.
TEST_F(LateInputScenario, TheDisableEndsADialsBegunStepAndDropsTheRest) {
    setLoadDelay(0);
    const ProgramRun result =
        run(kLateDevices + kLateFirstLoad + latePressed("sd turn autopilot 3", held::kDialHeld, "begin") +
            "disable-plugin Tovenal\nenable-plugin Tovenal\n" + kLateSecondLoad +
            latePressed("sd turn autopilot 1", held::kDialHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = held::cutAt(result.out, {"disabled Tovenal", "enabled Tovenal"});
    ASSERT_EQ(pieces.size(), 3u) << result.out;
    EXPECT_EQ(countOf(pieces[0], "command " + held::kDialHeld + " begin"), 1) << result.out;
    EXPECT_EQ(countOf(pieces[0], "command " + held::kDialHeld + " end"), 1) << "ended by the disable\n"
                                                                          << result.out;
    EXPECT_EQ(countOf(pieces[2], "command " + held::kDialHeld + " begin"), 1) << "the turn after the enable alone\n"
                                                                            << result.out;
    EXPECT_EQ(countOf(pieces[2], "command " + held::kDialHeld + " end"), 1) << result.out;
}

// Thousands of dial steps turned while X-Plane stalls reach the plugin at once after it: the
// queue takes what it has room for, and the log counts the rest in a line or two, not a line per
// step. The key pressed after the turns is handled after them.
TEST_F(LateInputScenario, ThousandsOfTurnsDuringAStallGiveAFewLogLines) {
    setLoadDelay(0);
    std::string turns;
    for (int i = 0; i < 50; ++i) {
        turns += "sd turn autopilot 100\n";
    }
    const ProgramRun result =
        run(kLateDevices + kLateFirstLoad + turns + "sd press battery\n" + kLatePassedOn + "until command " +
            held::kStreamDeckHeld + " begin\nuntil-log \"command queue was full\"\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    int lines = 0;
    for (size_t at = result.out.find("command queue"); at != std::string::npos;
         at = result.out.find("command queue", at + 1)) {
        ++lines;
    }
    EXPECT_GE(lines, 1) << result.out;
    EXPECT_LE(lines, 3) << result.out;
}

} // namespace
