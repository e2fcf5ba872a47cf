// X-Plane's Plugin Admin in the middle of a run: Tovenal.xpl disabled with a key of every device
// held, then enabled again, X-Plane running on. The disable ends every held command; the enabled
// plugin works as after a start.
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

const std::string kXKeysHeld = "sim/engines/engage_starters";                  // the sample's key 1
const std::string kOnScreenHeld = "sim/flight_controls/brakes_toggle_regular"; // unit 1, key 0
const std::string kXTouchHeld = "sim/flight_controls/brakes_toggle_max";       // button 8
const std::string kStreamDeckHeld = "sim/lights/landing_lights_toggle";        // the Battery key

json readJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

void writeJson(const std::string& path, const json& document) {
    std::ofstream(path) << document.dump(4);
}

json continuousCommand(const std::string& name) {
    return json{{"0", {{"Mode", "Continuous"}, {"Name", name}}}};
}

// The sample aircraft with a held command on the on-screen keypad's key 0, the X-Touch Mini's
// button 8 and the Stream Deck's Battery key; the keypad's key 1 holds its starters already.
class PluginAdminScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        const std::string aircraft = root + "Aircraft/Demo/";
        json keypad = readJson(aircraft + "X-Keys_Demo.json");
        json& onScreenKey = keypad["Tovenal Configuration"]["UNITS"]["1"]["SHIFT"]["0"]["KEYS"]["0"];
        onScreenKey["Use Conditional Commands"] = false;
        onScreenKey["Default Command Set"]["Commands"] = continuousCommand(kOnScreenHeld);
        writeJson(aircraft + "X-Keys_Demo.json", keypad);

        json xtouch = readJson(aircraft + "X-Touch-0_Demo.json");
        xtouch["X-TOUCH-MINI CONFIGURATION"]["BUTTONS"]["BUTTON 8"]["SHORT_PRESS_COMMANDS"] =
            json{{"0", {{"Command Name", kXTouchHeld}, {"System Command", false}}}};
        writeJson(aircraft + "X-Touch-0_Demo.json", xtouch);

        json streamDeck = readJson(aircraft + "Tovenal-SD_Demo.json");
        streamDeck["Keys"]["0"]["Key"]["Conditional Commands"]["0"]["Command Set"]["Commands"] =
            continuousCommand(kStreamDeckHeld);
        writeJson(aircraft + "Tovenal-SD_Demo.json", streamDeck);
    }

    void TearDown() override { xpsim::removeFolder(root); }

    ProgramRun run(const std::string& scenario) const {
        return runProgram("--root " + root + " --plugin " + TOVENAL_XPL, scenario);
    }

    std::string root;
};

// The output cut at the lines that start with one of the marks.
std::vector<std::vector<std::string>> cutAt(const std::string& out, const std::vector<std::string>& marks) {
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

TEST_F(PluginAdminScenario, TheDisableEndsEveryHeldCommandAndTheEnabledKeypadWorks) {
    setenv("TOVENAL_SD_HEARTBEAT_MS", "200", 1);
    setenv("TOVENAL_SD_SILENCE_MS", "1000", 1);
    setenv("TOVENAL_SD_KEEPALIVE_MS", "200", 1);
    const ProgramRun result = run("xkeys add XK-80\nxtouch add\n"
                                  "sd appear deck1 battery key 0 0 Battery\n"
                                  "sd connect deck1\n"
                                  "until-log \"Connected to Stream Deck\"\n"
                                  "window \"Demo Keypad\"\n"
                                  "xkeys press 0 1\n"
                                  "until command " +
                                  kXKeysHeld +
                                  " begin\n"
                                  "xtouch press 0 8\n"
                                  "until command " +
                                  kXTouchHeld +
                                  " begin\n"
                                  "mouse-window \"Demo Keypad\" 50 70 down\n"
                                  "until command " +
                                  kOnScreenHeld +
                                  " begin\n"
                                  "sd press battery\n"
                                  "until command " +
                                  kStreamDeckHeld +
                                  " begin\n"
                                  "disable-plugin Tovenal\n"
                                  "xkeys release 0 1\nxtouch release 0 8\nsd release battery\n"
                                  "enable-plugin Tovenal\n"
                                  "until QNT/Tovenal/ConfigLoadCounter = 4\n"
                                  "xkeys press 0 0\n"
                                  "until command sim/electrical/battery_1_toggle once\n"
                                  "xkeys release 0 0\n"
                                  "xtouch press 0 8\nuntil command " +
                                  kXTouchHeld +
                                  " begin\n"
                                  "xtouch release 0 8\nuntil command " +
                                  kXTouchHeld + " end\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const std::vector<std::vector<std::string>> pieces =
        cutAt(result.out, {"disabled Tovenal", "enabled Tovenal"});
    ASSERT_EQ(pieces.size(), 3u) << result.out;
    for (const std::string& held : {kXKeysHeld, kOnScreenHeld, kXTouchHeld, kStreamDeckHeld}) {
        EXPECT_EQ(countOf(pieces[0], "command " + held + " begin"), 1) << held << "\n" << result.out;
        EXPECT_EQ(countOf(pieces[0], "command " + held + " end"), 1) << held << " ends at the disable\n"
                                                                     << result.out;
    }
    // The button held across the disable and enable ends nothing more at its release; pressed
    // again, it works.
    EXPECT_EQ(countOf(pieces[2], "command " + kXTouchHeld + " begin"), 1) << result.out;
    EXPECT_EQ(countOf(pieces[2], "command " + kXTouchHeld + " end"), 1) << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

} // namespace
