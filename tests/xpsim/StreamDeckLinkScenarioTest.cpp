// The Stream Deck link going down and coming back while keys and dials are held: X-Plane stalling
// past the companion's silence limit, and Stream Deck support switched off and on in the Settings
// window. A held command ends exactly once, and nothing made while the link is down runs later.
#include "HeldCommandFiles.h"
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The Press dial's one encoder holds this command while the dial is pressed.
const std::string kDialPressHeld = "sim/flight_controls/flaps_up";
// Printed between the parts of a run, to cut its output at.
const std::string kMark = "sim/cockpit/radios/transponder_code";

const std::string kLinkDeck = "sd appear deck1 battery key 0 0 Battery\n"
                              "sd appear deck1 autopilot dial 0 0 Autopilot\n"
                              "sd appear deck1 press dial 1 0 Press\n"
                              "until QNT/Tovenal/ConfigLoadCounter = 2 60\n"
                              "sd connect deck1\n"
                              "until-log \"Connected to Stream Deck\"\n";

std::string untilCommand(const std::string& command, const char* phase) {
    return "until command " + command + " " + phase + " 30\n";
}

std::string mark() {
    return "get " + kMark + "\n";
}

// A click in the Settings window, as the pilot makes it.
std::string clickInSettings(int x, int y) {
    const std::string at = "mouse-window \"Tovenal Settings\" " + std::to_string(x) + " " + std::to_string(y);
    return at + " up\nframes 1\n" + at + " down\nframes 1\n" + at + " up\nframes 5\n";
}

const std::string kOpenStreamDeckSettings =
    "menu \"Plugins/Tovenal/Settings\"\nframes 3\n" + clickInSettings(470, 42);
const std::string kDisableBox = clickInSettings(18, 66);

// The sample aircraft with the Battery key and the Autopilot dial holding their commands, and a
// Press dial of one encoder whose press holds kDialPressHeld. Both ends of the link notice a
// silent peer within a second.
class StreamDeckLinkScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        const std::string demo = root + "Aircraft/Demo/";
        held::holdOnEveryDevice(demo, "Demo");
        addPressDial(demo + "Tovenal-SD_Demo.json");
        setenv("TOVENAL_SD_HEARTBEAT_MS", "200", 1);
        setenv("TOVENAL_SD_SILENCE_MS", "1000", 1);
        setenv("TOVENAL_SD_KEEPALIVE_MS", "200", 1);
    }

    void TearDown() override { xpsim::removeFolder(root); }

    static void addPressDial(const std::string& file) {
        nlohmann::json document = held::readJson(file);
        nlohmann::json dial = document["MultiEncoders"]["0"]["Encoder"];
        nlohmann::json encoder = dial["SingleEncoders"]["0"];
        nlohmann::json press = document["Keys"]["0"]["Key"]["Conditional Commands"];
        press["0"]["Command Set"]["Commands"] = held::continuousCommand(kDialPressHeld);
        encoder["Dial Press Commands"] = press;
        dial["Name"] = "Press";
        dial["SingleEncoders"] = nlohmann::json{{"0", encoder}};
        const std::string index = std::to_string(document["MultiEncoders"].size());
        document["MultiEncoders"][index] =
            nlohmann::json{{"Encoder", dial}, {"Encoder Index", std::stoi(index)}};
        held::writeJson(file, document);
    }

    ProgramRun run(const std::string& scenario) const {
        return runProgram(
            "--root " + root + " --plugin " + TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf", scenario);
    }

    std::string root;
};

// Released while X-Plane stalls past the companion's silence limit, the plugin's connection
// staying open: the key's and the dial's commands end once the link is back, and once only.
TEST_F(StreamDeckLinkScenario, AReleaseMadeAtTheCompanionsSilenceLimitEndsItsPressOnceTheLinkIsBack) {
    const ProgramRun result = run(
        kLinkDeck + "sd press battery\n" + untilCommand(held::kStreamDeckHeld, "begin") +
        "sd dial press down\n" + untilCommand(kDialPressHeld, "begin") +
        "sd stall \"No Heartbeat, disconnected\"\n"
        "sd release battery\nsd dial press up\n"
        "sd stall \"a release waits for it\" 2\n" +
        mark() + untilCommand(held::kStreamDeckHeld, "end") + untilCommand(kDialPressHeld, "end") + mark() +
        "sd press battery\n" + untilCommand(held::kStreamDeckHeld, "begin") + "sd release battery\n" +
        untilCommand(held::kStreamDeckHeld, "end") + "sd dial press down\n" +
        untilCommand(kDialPressHeld, "begin") + "sd dial press up\n" + untilCommand(kDialPressHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = held::cutAt(result.out, {kMark + " = "});
    ASSERT_EQ(pieces.size(), 3u) << result.out;
    for (const std::string& command : {held::kStreamDeckHeld, kDialPressHeld}) {
        const std::string begin = "command " + command + " begin";
        const std::string end = "command " + command + " end";
        EXPECT_EQ(countOf(pieces[0], begin), 1) << command << "\n" << result.out;
        EXPECT_EQ(countOf(pieces[0], end), 0) << command << " stays begun through the stall\n" << result.out;
        EXPECT_EQ(countOf(pieces[1], end), 1) << command << " ends once the link is back\n" << result.out;
        EXPECT_EQ(countOf(pieces[2], begin), 1) << command << "\n" << result.out;
        EXPECT_EQ(countOf(pieces[2], end), 1) << command << " is not ended again\n" << result.out;
    }
}

} // namespace
