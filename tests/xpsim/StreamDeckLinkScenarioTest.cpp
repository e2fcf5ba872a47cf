// The Stream Deck link going down and coming back while keys and dials are held: X-Plane stalling
// past the companion's silence limit, and Stream Deck support switched off and on in the Settings
// window. A held command ends exactly once, nothing made while the link is down runs later, and a
// key renamed meanwhile runs its new name's command. A load delay keeps the link up.
#include "HeldCommandFiles.h"
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The Press dial's one encoder holds this command while the dial is pressed.
const std::string kDialPressHeld = "sim/flight_controls/flaps_up";
// Run once by the Once key.
const std::string kKeyOnce = "sim/lights/beacon_lights_toggle";
// Printed between the parts of a run, to cut its output at.
const std::string kMark = "sim/cockpit/radios/transponder_code";

const std::string kLinkDeck = "sd appear deck1 battery key 0 0 Battery\n"
                              "sd appear deck1 autopilot dial 0 0 Autopilot\n"
                              "sd appear deck1 press dial 1 0 Press\n"
                              "sd appear deck1 once key 1 0 Once\n"
                              "until QNT/Tovenal/ConfigLoadCounter = 2 60\n"
                              "sd connect deck1\n"
                              "until-log \"Connected to Stream Deck\"\n";

std::string untilCommand(const std::string& command, const char* phase) {
    return "until command " + command + " " + phase + " 30\n";
}

// How many times the text holds the part.
int countIn(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string mark() {
    return "get " + kMark + "\n";
}

// A click in the Settings window, as the pilot makes it; the frame that takes the release is the
// next instruction's.
std::string clickInSettings(int x, int y) {
    const std::string at = "mouse-window \"Tovenal Settings\" " + std::to_string(x) + " " + std::to_string(y);
    return at + " up\nframes 1\n" + at + " down\nframes 1\n" + at + " up\n";
}

const std::string kOpenStreamDeckSettings =
    "menu \"Plugins/Tovenal/Settings\"\nframes 3\n" + clickInSettings(470, 42) + "frames 3\n";
const std::string kDisableBox = clickInSettings(18, 66);

// The sample aircraft with the Battery key and the Autopilot dial holding their commands, a Press
// dial of one encoder whose press holds kDialPressHeld, and a key Once that runs kKeyOnce. Both ends of the
// link notice a silent peer within a second.
class StreamDeckLinkScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        const std::string demo = root + "Aircraft/Demo/";
        held::holdOnEveryDevice(demo, "Demo");
        addPressDialAndOnceKey(demo + "Tovenal-SD_Demo.json");
        setenv("TOVENAL_SD_HEARTBEAT_MS", "200", 1);
        setenv("TOVENAL_SD_SILENCE_MS", "1000", 1);
        setenv("TOVENAL_SD_KEEPALIVE_MS", "200", 1);
    }

    void TearDown() override {
        unsetenv("TOVENAL_SD_HELLO_MS");
        xpsim::removeFolder(root);
    }

    static void addPressDialAndOnceKey(const std::string& file) {
        nlohmann::json document = held::readJson(file);
        nlohmann::json key = document["Keys"]["0"]["Key"];
        key["Name"] = "Once";
        key["Conditional Lines"]["0"]["Lines"]["0"]["Segments"]["0"]["Text"] = "ONCE";
        key["Conditional Commands"]["0"]["Command Set"]["Commands"] =
            nlohmann::json{{"0", {{"Mode", "Single"}, {"Name", kKeyOnce}}}};
        const std::string keyIndex = std::to_string(document["Keys"].size());
        document["Keys"][keyIndex] = nlohmann::json{{"Key", key}, {"Key Index", std::stoi(keyIndex)}};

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

    // The companion's log, in the folder xpsim started it from.
    std::string companionLog() const {
        for (const auto& entry : std::filesystem::directory_iterator(root + "StreamDeck")) {
            if (entry.is_directory()) {
                return readFile((entry.path() / "log.txt").string());
            }
        }
        return "";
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

// Stream Deck support switched off in the Settings window while a key and a dial hold their
// commands: both end at the tick. What is pressed, released and turned while it is off never
// runs, not even once it is switched on again; what is made after that runs once.
TEST_F(StreamDeckLinkScenario, NothingMadeWhileStreamDeckSupportIsOffRunsLater) {
    const std::string turnStep = held::kDialHeld;
    const ProgramRun result =
        run(kLinkDeck + kOpenStreamDeckSettings + "sd press battery\n" +
            untilCommand(held::kStreamDeckHeld, "begin") + "sd turn autopilot 40\n" +
            untilCommand(turnStep, "begin") + kDisableBox + "until-log \"Stream Deck support disabled\"\n" +
            mark() +
            "sd press once\nsd release once\nsd turn autopilot 3\nsd dial press down\nsd dial press up\n"
            "sd release battery\n"
            // The companion has handled all of it once it has handled an event sent after it.
            "sd appear deck2 probe key 0 0 Nothing\n"
            "sd stall \"Got context before device\" 2\n" +
            kDisableBox + "until-new-log \"Connected to Stream Deck\"\n" +
            // The companion drops presses until the plugin's "{Welcome}" reached it, and announces a
            // context only from then on: the plugin showing a new one proves the link is up.
            "sd appear deck1 linkup key 2 0 Once\nsd until linkup setTitle 1\n" + mark() + "sd press once\n" +
            untilCommand(kKeyOnce, "once") + "sd release once\nsd press battery\n" +
            untilCommand(held::kStreamDeckHeld, "begin") + "sd release battery\n" +
            untilCommand(held::kStreamDeckHeld, "end") + "sd turn autopilot 1\n" +
            untilCommand(turnStep, "end") + "sd dial press down\n" + untilCommand(kDialPressHeld, "begin") +
            "sd dial press up\n" + untilCommand(kDialPressHeld, "end"));
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = held::cutAt(result.out, {kMark + " = "});
    ASSERT_EQ(pieces.size(), 3u) << result.out;
    const auto count = [&](size_t piece, const std::string& command, const char* phase) {
        return countOf(pieces[piece], "command " + command + " " + phase);
    };
    EXPECT_EQ(count(0, held::kStreamDeckHeld, "begin"), 1) << result.out;
    EXPECT_EQ(count(0, held::kStreamDeckHeld, "end"), 1) << "the held key ends at the tick\n" << result.out;
    EXPECT_GE(count(0, turnStep, "begin"), 1) << result.out;
    EXPECT_EQ(count(0, turnStep, "end"), count(0, turnStep, "begin")) << "the dial's step ends at the tick\n"
                                                                      << result.out;
    for (const std::string& command : {held::kStreamDeckHeld, turnStep, kDialPressHeld, kKeyOnce}) {
        EXPECT_EQ(count(1, command, "begin") + count(1, command, "end") + count(1, command, "once"), 0)
            << command << " runs nothing while off or at the untick\n"
            << result.out;
        EXPECT_EQ(count(2, command, "begin") + count(2, command, "once"), 1)
            << command << ": only what is made after the untick\n"
            << result.out;
    }
}

// Renamed while X-Plane stalls past the companion's silence limit, and followed by more waiting
// announcements than the companion keeps: the rename itself is dropped, but the handshake that
// brings the link back announces the key under its new name, and it runs that name's command.
TEST_F(StreamDeckLinkScenario, AKeyRenamedDuringAStallRunsItsNewNamesCommandOnceTheLinkIsBack) {
    std::string flood;
    for (int i = 0; i < 4200; ++i) {
        flood += "sd keyname probe Nothing\n";
    }
    const ProgramRun result =
        run(kLinkDeck +
            "sd appear deck1 probe key 2 0 Nothing\n"
            "sd stall \"No Heartbeat, disconnected\"\n"
            "sd keyname battery Once\n" +
            flood +
            // The companion has handled all of it once it has handled an event sent after it.
            "sd appear deck2 marker key 0 0 Nothing\n"
            "sd stall \"Got context before device\"\n"
            "sd until battery title ONCE 30\n" +
            mark() + "sd press battery\n" + untilCommand(kKeyOnce, "once") + "sd release battery\n" + mark());
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const auto pieces = held::cutAt(result.out, {kMark + " = "});
    ASSERT_EQ(pieces.size(), 3u) << result.out;
    EXPECT_EQ(countOf(pieces[1], "command " + kKeyOnce + " once"), 1) << result.out;
    EXPECT_EQ(countOf(pieces[1], "command " + held::kStreamDeckHeld + " begin"), 0)
        << "the old name's command runs\n"
        << result.out;
}

// The companion stopped past the silence limit while X-Plane runs on, then running again: within
// two seconds a key that appeared after it shows the title the plugin gives it, so the link is
// back, and a press on it runs its command within two more. The companion's own silence limit,
// longer than that, plays no part: the plugin ends the connection at its limit, so the companion
// sees the end instead of counting the link up on the heartbeats that waited in its socket. Three
// stops, as each resume races the companion's threads against each other.
TEST_F(StreamDeckLinkScenario, PressesWorkAgainAtOnceAfterTheCompanionWasStopped) {
    setenv("TOVENAL_SD_SILENCE_MS", "4000", 1);
    std::string scenario = kLinkDeck;
    for (const char* key : {"back1 key 2 0", "back2 key 3 0", "back3 key 2 1"}) {
        const std::string context = std::string(key).substr(0, 5);
        scenario += "sd pause 5\nsd appear deck1 " + std::string(key) + " Once\nsd until " + context +
                    " title ONCE 2\nsd press " + context + "\n" + "until command " + kKeyOnce +
                    " once 2\nsd release " + context + "\n";
    }
    const ProgramRun result = run(scenario);
    ASSERT_EQ(result.status, 0) << result.err << result.out << companionLog();
    EXPECT_EQ(countIn(result.out, "sd resumed\n"), 3) << result.out;
    EXPECT_EQ(countIn(result.out, "command " + kKeyOnce + " once\n"), 3) << result.out;
}

// A load delay longer than the companion's silence limit: X-Plane runs its frames, so the link
// stays up through it, and the keys keep their titles after it.
TEST_F(StreamDeckLinkScenario, TheLinkStaysUpThroughALoadDelayLongerThanTheSilenceLimit) {
    std::ofstream(root + "Aircraft/Demo/X-Keys_Demo.ini") << "LOAD_DELAY 3\n";
    const ProgramRun result =
        run(kLinkDeck +
            // X-Plane says the aircraft loaded again: the delay starts with the link up.
            "message 102 0\n"
            "until QNT/Tovenal/ConfigLoadCounter = 4 60\n"
            "sd until battery title BATT\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    EXPECT_EQ(companionLog().find("No Heartbeat, disconnected"), std::string::npos) << companionLog();
}

// The companion restarted while X-Plane stalls (a scenery load) drops each connection the plugin
// makes meanwhile at its handshake limit; every one of them said "{Hello}". After the stall the
// plugin answers the connection it has now, once: the companion counts one "{Welcome}" on it.
TEST_F(StreamDeckLinkScenario, ACompanionRestartedDuringAStallGetsOneHandshakeAfterIt) {
    setenv("TOVENAL_SD_HELLO_MS", "1000", 1);
    const std::string dropped = "did not complete the handshake";
    const ProgramRun result = run(kLinkDeck + "sd restart\n" + "sd stall \"" + dropped + "\" 3\n" +
                                  // Shown once the plugin's titles come after the handshake: they
                                  // follow every "{Welcome}" it sends after the stall.
                                  "sd appear deck1 fresh key 2 0 Once\n"
                                  "sd until fresh title ONCE\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const std::string log = companionLog(); // the restarted companion's
    const size_t lastDrop = log.rfind(dropped);
    ASSERT_NE(lastDrop, std::string::npos) << log;
    EXPECT_EQ(countIn(log.substr(lastDrop), "Got Welcome Message"), 1) << log;
}

} // namespace
