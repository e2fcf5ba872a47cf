// The whole Stream Deck road as a user runs it: a fake Stream Deck application starts the real
// SD-Tovenal, which links to Tovenal.xpl in the xpsim program; presses, turns and taps reach
// X-Plane's command journal and datarefs, and titles, images and layouts come back.
#include "xpsim/TemporaryRoot.h"

#include "common/Base64.h"
#include "common/Md5.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

const char* const kSdContinuous = "Continuous";
const char* const kSdSingle = "Single";

std::string sdReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> sdLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

int sdCount(const std::string& out, const std::string& line) {
    int count = 0;
    for (const std::string& each : sdLines(out)) {
        count += each == line ? 1 : 0;
    }
    return count;
}

// The command lines of the output, without the "command " in front.
std::vector<std::string> sdCommands(const std::string& out) {
    std::vector<std::string> commands;
    for (const std::string& line : sdLines(out)) {
        if (line.rfind("command ", 0) == 0) {
            commands.push_back(line.substr(8));
        }
    }
    return commands;
}

json sdCommandSet(const std::vector<json>& commands) {
    json list = json::object();
    for (size_t i = 0; i < commands.size(); ++i) {
        list[std::to_string(i)] = commands[i];
    }
    json set{{"Speech Set", nullptr}, {"Static Speech", ""}};
    if (!commands.empty()) {
        set["Commands"] = list;
    }
    return set;
}

json sdCommand(const char* mode, const std::string& name) {
    return json{{"Mode", mode}, {"Name", name}};
}

json sdAlwaysTrue() {
    return json{{"Comment", ""},
                {"Compare Value", ""},
                {"Logic Test Type", "Always True"},
                {"Negate", false},
                {"Override Data Source", false}};
}

json sdConditionalCommands(const std::vector<json>& commands, const std::vector<json>& longPress = {}) {
    return json{{"0",
                 {{"Logic Test", sdAlwaysTrue()},
                  {"Command Set", sdCommandSet(commands)},
                  {"Long Press Command Set", sdCommandSet(longPress)}}}};
}

// The sample aircraft's Stream Deck file with the definitions these tests press and turn; the
// sample's own key and dial records are the templates.
class StreamDeckScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        sample = json::parse(sdReadText(root + "Aircraft/Demo/Tovenal-SD_Demo.json"));
        document = sample;
        document["Keys"] = json::object();
        document["MultiEncoders"] = json::object();
        addKey("SINGLE", sdConditionalCommands({sdCommand(kSdSingle, "sim/lights/beacon_lights_toggle")}));
        addKey("HOLD", sdConditionalCommands({sdCommand(kSdContinuous, "sim/engines/engage_starters")}));
        addKey("REPEAT", sdConditionalCommands({sdCommand("Repeat", "sim/engines/throttle_up")}));
        addKey("LONG", sdConditionalCommands({sdCommand(kSdSingle, "sim/lights/nav_lights_toggle")},
                                             {sdCommand(kSdSingle, "sim/lights/strobe_lights_toggle")}));
        addLampKey();
        addDial("FLAPS", {encoder(sdCommand(kSdContinuous, "sim/flight_controls/flaps_down"))}, 0);
        for (const char* mode : {"Limits", "Wrap", "Up-Down"}) {
            addDial(mode, {steppingEncoder(mode)}, 0);
        }
        std::vector<json> modes;
        const std::vector<std::string> turns = {"sim/autopilot/heading_up", "sim/autopilot/altitude_up",
                                                "sim/radios/stby_com1_fine_up"};
        const std::vector<std::string> presses = {"sim/autopilot/heading", "sim/autopilot/altitude_hold",
                                                  "sim/radios/com1_standy_flip"};
        for (size_t i = 0; i < turns.size(); ++i) {
            json one = encoder(sdCommand(kSdSingle, turns[i]));
            one["Dial Press Commands"] = sdConditionalCommands({sdCommand(kSdSingle, presses[i])});
            one["Tap Touch"]["Conditional Commands"] =
                sdConditionalCommands({sdCommand(kSdSingle, "sim/lights/taxi_lights_toggle")},
                                      {sdCommand(kSdSingle, "sim/lights/landing_lights_toggle")});
            modes.push_back(one);
        }
        addDial("MODES", modes, 1);
        writeDocument();
    }

    void writeDocument() const {
        std::ofstream(root + "Aircraft/Demo/Tovenal-SD_Demo.json") << document.dump(4);
    }

    void TearDown() override { xpsim::removeFolder(root); }

    json keyTemplate() const { return sample["Keys"]["0"]["Key"]; }

    void addKey(const std::string& name, const json& commands) {
        json key = keyTemplate();
        key["Name"] = name;
        key["Conditional Commands"] = commands;
        key["Conditional Lines"]["0"]["Lines"]["0"]["Segments"]["0"]["Text"] = name;
        const std::string index = std::to_string(document["Keys"].size());
        document["Keys"][index] = json{{"Key", key}, {"Key Index", std::stoi(index)}};
    }

    // Its title is the beacon switch: "BCN", then the dataref's value.
    void addLampKey() {
        addKey("LAMP", sdConditionalCommands({}));
        json& key = document["Keys"][std::to_string(document["Keys"].size() - 1)]["Key"];
        json& lines = key["Conditional Lines"]["0"]["Lines"];
        lines["0"]["Segments"]["0"]["Text"] = "BCN";
        lines["1"] = lines["0"];
        json& segment = lines["1"]["Segments"]["0"];
        segment["Type"] = "Numeric Data";
        segment["Format"] = "%1.0";
        segment["Dataref"]["Dataref"]["Dataref Name"] = "sim/cockpit/electrical/beacon_lights_on";
    }

    json encoder(const json& clockwise) const {
        json one = sample["MultiEncoders"]["0"]["Encoder"]["SingleEncoders"]["0"];
        one["Clockwise Command"] = clockwise;
        return one;
    }

    // An integer dataref stepped by 2 between 0 and 10.
    json steppingEncoder(const std::string& mode) const {
        json one = encoder(sdCommand(kSdSingle, ""));
        one["Use Encoder Dataref"] = true;
        json& dataref = one["Encoder Dataref"];
        dataref["Dataref Name"] = "sim/cockpit/radios/transponder_code";
        dataref["Increment Amount"] = "2";
        dataref["Increment Mode"] = mode;
        dataref["Min"] = "0";
        dataref["Max"] = "10";
        return one;
    }

    void addDial(const std::string& name, const std::vector<json>& encoders, int resetSeconds) {
        json dial = sample["MultiEncoders"]["0"]["Encoder"];
        dial["Name"] = name;
        dial["Reset Time"] = resetSeconds;
        dial["SingleEncoders"] = json::object();
        for (size_t i = 0; i < encoders.size(); ++i) {
            dial["SingleEncoders"][std::to_string(i)] = encoders[i];
        }
        const std::string index = std::to_string(document["MultiEncoders"].size());
        document["MultiEncoders"][index] = json{{"Encoder", dial}, {"Encoder Index", std::stoi(index)}};
    }

    // The whole output of the run; the link's periods are short, so a lost companion shows in
    // about a second.
    std::string run(const std::string& scenario, int silenceMs = 1000) {
        std::ofstream(root + "test.scenario") << scenario;
        const std::string command =
            "TOVENAL_SD_HEARTBEAT_MS=200 TOVENAL_SD_SILENCE_MS=" + std::to_string(silenceMs) +
            " TOVENAL_SD_KEEPALIVE_MS=200 timeout 120 '" + std::string(XPSIM_PROGRAM) + "' " + options +
            " --root '" + root + "' --plugin '" + TOVENAL_XPL + "' --scenario '" + root +
            "test.scenario' >'" + root + "out.txt' 2>&1";
        const int raw = std::system(command.c_str());
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return sdReadText(root + "out.txt");
    }

    std::string root;
    json sample;
    json document;
    std::string options; // more of xpsim's command line
    int status = -1;
};

const std::string kSdDeck = "sd appear deck1 single key 0 0 SINGLE\n"
                            "sd appear deck1 hold key 1 0 HOLD\n"
                            "sd appear deck1 repeat key 2 0 REPEAT\n"
                            "sd appear deck1 long key 3 0 LONG\n"
                            "sd appear deck1 lamp key 0 1 LAMP\n"
                            "sd appear deck1 flaps dial 0 0 FLAPS\n"
                            "sd appear deck1 modes dial 1 0 MODES\n"
                            "sd connect deck1\n";

// The picture the sample's keys and dials show. The plugin may send a picture after the title that
// goes with it, so a check of the picture waits for it.
const std::string kSdDefaultImage = "md5:76735edd6dc03967a01789f25830ca0b";

// Once the lamp shows the beacon switched on, everything the plugin sent before has reached the
// application: the plugin sends in order over one link, and the companion passes it on in order.
const std::string kSdAllSent = "set sim/cockpit/electrical/beacon_lights_on 1\nsd until lamp title BCN\\n1\n";

// A Repeat key runs its command again and again while held; how many more runs come before the
// release reaches the plugin depends on the machine's load, not on the plugin. A short press is
// released at once: a wait between the two would let a busy machine make it a long one.
TEST_F(StreamDeckScenario, KeysRunTheirCommandsByMode) {
    const std::string repeated = "until command sim/engines/throttle_up once\n";
    const std::string out =
        run(kSdDeck +
            "sd press single\nuntil command sim/lights/beacon_lights_toggle once\nsd release single\n"
            "sd press hold\nuntil command sim/engines/engage_starters begin\nframes 10\n"
            "sd release hold\nuntil command sim/engines/engage_starters end\n"
            "sd press repeat\n" +
            repeated + repeated + repeated +
            "sd release repeat\n"
            "sd press long\nsd release long\nuntil command sim/lights/nav_lights_toggle once\n"
            "frames 3\nsd press long\nuntil command sim/lights/strobe_lights_toggle once\n"
            "sd release long\nframes 3\n");
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> commands = sdCommands(out);
    const auto repeats = std::find(commands.begin(), commands.end(), "sim/engines/throttle_up once");
    const auto afterRepeats = std::find_if(repeats, commands.end(), [](const std::string& command) {
        return command != "sim/engines/throttle_up once";
    });
    EXPECT_GE(afterRepeats - repeats, 3) << out;
    if (afterRepeats - repeats > 3) {
        commands.erase(repeats + 3, afterRepeats);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{
                            "sim/lights/beacon_lights_toggle once",
                            "sim/engines/engage_starters begin",
                            "sim/engines/engage_starters end",
                            "sim/engines/throttle_up once",
                            "sim/engines/throttle_up once",
                            "sim/engines/throttle_up once",
                            "sim/lights/nav_lights_toggle once",
                            "sim/lights/strobe_lights_toggle once",
                        }))
        << out;
}

// Each step of a turn is a press and release on its own frame: a get after every frame shows
// that no frame carries two and none is skipped.
TEST_F(StreamDeckScenario, ThreeTicksOnAContinuousCommandTakeSixConsecutiveFrames) {
    // The first step's frame ends the wait.
    std::string scenario = kSdDeck + "sd turn flaps 3\nuntil command sim/flight_controls/flaps_down begin\n"
                                     "get sim/cockpit2/controls/flap_ratio\n";
    for (int i = 0; i < 20; ++i) {
        scenario += "frames 1\nget sim/cockpit2/controls/flap_ratio\n";
    }
    const std::string out = run(scenario);
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> perFrame;
    std::string frame;
    for (const std::string& line : sdLines(out)) {
        if (line.rfind("command ", 0) == 0) {
            frame += (frame.empty() ? "" : "+") + line.substr(8);
        } else if (line.rfind("sim/cockpit2/controls/flap_ratio = ", 0) == 0) {
            perFrame.push_back(frame);
            frame.clear();
        }
    }
    const std::string begin = "sim/flight_controls/flaps_down begin";
    const std::string end = "sim/flight_controls/flaps_down end";
    const auto first = std::find(perFrame.begin(), perFrame.end(), begin);
    ASSERT_NE(first, perFrame.end()) << out;
    ASSERT_LE(first + 7, perFrame.end()) << out;
    EXPECT_EQ(std::vector<std::string>(first, first + 7),
              (std::vector<std::string>{begin, end, begin, end, begin, end, ""}))
        << out;
}

TEST_F(StreamDeckScenario, DialDatarefStepsKeepWithinTheirMode) {
    struct Case {
        const char* mode;
        const char* expected;
    };
    const Case cases[] = {{"Limits", "10"}, {"Wrap", "0"}, {"Up-Down", "8"}};
    std::string scenario = kSdDeck;
    for (const Case& c : cases) {
        scenario += std::string("sd appear deck1 ") + c.mode + " dial 2 0 " + c.mode + "\n";
    }
    for (const Case& c : cases) {
        scenario += std::string("set sim/cockpit/radios/transponder_code 9\nsd turn ") + c.mode +
                    " 1\nuntil sim/cockpit/radios/transponder_code = " + c.expected +
                    "\nframes 10\nget sim/cockpit/radios/transponder_code\n";
    }
    const std::string out = run(scenario);
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> values;
    for (const std::string& line : sdLines(out)) {
        if (line.rfind("sim/cockpit/radios/transponder_code = ", 0) == 0) {
            values.push_back(line.substr(38));
        }
    }
    ASSERT_EQ(values.size(), 3u) << out;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i], cases[i].expected) << cases[i].mode;
    }
}

// Short presses step through the three encoders and back; a long press fires the shown
// encoder's dial-press command without switching; after the reset time the dial alerts and is
// back on its first encoder.
TEST_F(StreamDeckScenario, DialPressesCycleLongPressAndReturnWithAnAlert) {
    const std::string shortPress = "sd dial modes down\nsd dial modes up\n";
    const auto turn = [](const std::string& command) {
        return "sd turn modes 1\nuntil command " + command + " once\nframes 4\n";
    };
    const std::string heading = "sim/autopilot/heading_up";
    const std::string altitude = "sim/autopilot/altitude_up";
    const std::string out = run(
        kSdDeck + turn(heading) + shortPress + turn(altitude) + shortPress +
        turn("sim/radios/stby_com1_fine_up") + shortPress + turn(heading) + shortPress +
        "sd dial modes down\nuntil command sim/autopilot/altitude_hold once\nsd dial modes up\nframes 4\n" +
        turn(altitude) +
        "sd touch modes\nuntil command sim/lights/taxi_lights_toggle once\nframes 3\n"
        "sd touch modes hold\nuntil command sim/lights/landing_lights_toggle once\nframes 3\n"
        "sd requests modes\nsd until modes showAlert 1\nsd requests modes\n" +
        turn(heading));
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(sdCommands(out), (std::vector<std::string>{
                                   "sim/autopilot/heading_up once",
                                   "sim/autopilot/altitude_up once",
                                   "sim/radios/stby_com1_fine_up once",
                                   "sim/autopilot/heading_up once",
                                   "sim/autopilot/altitude_hold once",
                                   "sim/autopilot/altitude_up once",
                                   "sim/lights/taxi_lights_toggle once",
                                   "sim/lights/landing_lights_toggle once",
                                   "sim/autopilot/heading_up once",
                               }))
        << out;
    std::vector<std::string> requests;
    for (const std::string& line : sdLines(out)) {
        if (line.rfind("sd modes requests ", 0) == 0) {
            requests.push_back(line);
        }
    }
    ASSERT_EQ(requests.size(), 2u) << out;
    EXPECT_NE(requests[0].find(" showAlert 0"), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find(" showAlert 1"), std::string::npos) << requests[1];
}

TEST_F(StreamDeckScenario, TitlesFollowDatarefsWithTheDefaultImageAndTheDialsLayout) {
    const std::string& defaultImage = kSdDefaultImage;
    std::string layout;
    const std::string base64 =
        sample["MultiEncoders"]["0"]["Encoder"]["SingleEncoders"]["0"]["Tap Touch"]["Layouts"]["0"]["BASE64"];
    ASSERT_EQ(base64Decode(base64, layout), "");
    const std::string dialLayout = "layouts/" + md5Hex(layout) + ".json";
    const std::string lamp = "sd until lamp image " + defaultImage + " layout Tovenal-Layout.json title ";
    const std::string out =
        run(kSdDeck + "sd until flaps layout " + dialLayout + " title HDG image " + defaultImage + "\n" +
            "set sim/cockpit/electrical/beacon_lights_on 1\n" + lamp + "BCN\\n1\nsd titles\n" +
            "set sim/cockpit/electrical/beacon_lights_on 0\n" + lamp + "BCN\\n0\nsd titles\n");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(sdCount(out, "sd lamp title \"BCN\\n1\" image " + defaultImage + " layout Tovenal-Layout.json"),
              1)
        << out;
    EXPECT_EQ(sdCount(out, "sd lamp title \"BCN\\n0\" image " + defaultImage + " layout Tovenal-Layout.json"),
              1)
        << out;
    EXPECT_EQ(sdCount(out, "sd flaps title \"HDG\" image " + defaultImage + " layout " + dialLayout), 2)
        << out;
}

// The number after WHAT in the last "sd CONTEXT requests ..." line; -1 without one.
int sdRequestCount(const std::string& out, const std::string& context, const std::string& what) {
    int count = -1;
    for (const std::string& line : sdLines(out)) {
        const size_t at = line.find(" " + what + " ");
        if (line.rfind("sd " + context + " requests ", 0) == 0 && at != std::string::npos) {
            count = std::stoi(line.substr(at + what.size() + 2));
        }
    }
    return count;
}

// The companion's log, from the folder xpsim started it in.
std::string sdCompanionLog(const std::string& root);
size_t sdOccurrences(const std::string& text, const std::string& part);

const char* const kSdRefusedLayout = "[WARNING] The Stream Deck will refuse the dial layout layouts/";

// A host draws a dial's feedback only into items of the layout in force: the companion fills
// "icon", "line0".."line9" and "val0".."val9", so a layout keyed otherwise shows only its own
// fixed text, and one the host cannot read shows nothing. A layout with a faulty item is refused
// whole, as a host does: the dial shows nothing, and the companion names the file once.
struct SdLayoutCase {
    const char* name;
    const char* layout; // null: the dial's default layout
    const char* title;
    bool showsPicture;
    bool dropsFeedback;
    const char* refusal = nullptr; // the reason the companion gives; null when a host takes it
};

const SdLayoutCase kSdLayoutCases[] = {
    {"default", nullptr, "HDG", true, false},
    {"companion_keys",
     R"({"id":"own","items":[{"key":"icon","type":"pixmap","rect":[8,26,48,48]},)"
     R"({"key":"line0","type":"text","rect":[64,10,128,24]},{"key":"line1","type":"text","rect":[64,40,128,30]}]})",
     "HDG", true, true},
    {"other_keys",
     R"({"id":"other","items":[{"key":"title","type":"text","rect":[16,10,136,24],"value":"FIXED"},)"
     R"({"key":"value","type":"text","rect":[16,40,136,30]}]})",
     "FIXED", false, true},
    {"not_json", "this text is no layout at all, not even JSON", "", false, true, "it is not JSON"},
    {"bar_without_value",
     R"({"id":"bar","items":[{"key":"icon","type":"pixmap","rect":[8,26,48,48]},)"
     R"({"key":"line0","type":"text","rect":[64,10,128,24]},{"key":"val0","type":"bar","rect":[64,40,128,10]}]})",
     "", false, true, R"(item 2 ("val0") is a bar without a numeric "value")"},
    {"unknown_type",
     R"({"id":"type","items":[{"key":"icon","type":"image","rect":[8,26,48,48]},)"
     R"({"key":"line0","type":"text","rect":[64,10,128,24]}]})",
     "", false, true, R"(item 0 ("icon") has the type "image", not text, pixmap, bar or gbar)"},
    {"rect_beyond_the_strip",
     R"({"id":"wide","items":[{"key":"icon","type":"pixmap","rect":[8,26,48,48]},)"
     R"({"key":"line0","type":"text","rect":[64,10,140,24]}]})",
     "", false, true, R"(item 1 ("line0") has the rect [64,10,140,24], not four whole numbers)"},
    {"rect_not_whole",
     R"({"id":"half","items":[{"key":"icon","type":"pixmap","rect":[8,26,48.5,48]},)"
     R"({"key":"line0","type":"text","rect":[64,10,128,24]}]})",
     "", false, true, R"(item 0 ("icon") has the rect [8,26,48.5,48], not four whole numbers)"},
};

class StreamDeckLayoutScenario : public StreamDeckScenario,
                                 public testing::WithParamInterface<SdLayoutCase> {};

TEST_P(StreamDeckLayoutScenario, TheDialShowsOnlyTheItemsOfItsLayout) {
    const SdLayoutCase& c = GetParam();
    json& tapTouch = document["MultiEncoders"]["0"]["Encoder"]["SingleEncoders"]["0"]["Tap Touch"];
    if (c.layout == nullptr) {
        tapTouch["Layouts"] = nullptr;
    } else {
        tapTouch["Layouts"]["0"]["BASE64"] = base64Encode(c.layout);
    }
    writeDocument();
    const std::string layout = c.layout == nullptr ? "" : " layout layouts/" + md5Hex(c.layout) + ".json";
    const std::string picture = c.showsPicture ? " image " + kSdDefaultImage : "";
    const std::string out = run(kSdDeck + "sd until flaps title \"" + c.title + "\"" + layout + picture +
                                "\n" + kSdAllSent + "sd titles\nsd requests flaps\n");
    ASSERT_EQ(status, 0) << out;
    const std::string prefix = std::string("sd flaps title \"") + c.title + "\" image ";
    const std::vector<std::string> shown = sdLines(out);
    const auto line = std::find_if(shown.begin(), shown.end(), [](const std::string& each) {
        return each.rfind("sd flaps title ", 0) == 0;
    });
    ASSERT_NE(line, shown.end()) << out;
    EXPECT_EQ(line->rfind(prefix + (c.showsPicture ? "md5:" : "none "), 0), 0u) << *line;
    const int dropped = sdRequestCount(out, "flaps", "droppedFeedback");
    EXPECT_GT(sdRequestCount(out, "flaps", "setFeedback"), 0) << out;
    if (c.dropsFeedback) {
        EXPECT_GT(dropped, 0) << out;
    } else {
        EXPECT_EQ(dropped, 0) << out;
    }
    const int refused = sdRequestCount(out, "flaps", "refusedLayout");
    const std::string log = sdCompanionLog(root);
    if (c.refusal != nullptr) {
        EXPECT_GT(refused, 0) << out;
        EXPECT_EQ(sdOccurrences(log, kSdRefusedLayout), 1u) << log;
        EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
    } else {
        EXPECT_EQ(refused, 0) << out;
        EXPECT_EQ(sdOccurrences(log, kSdRefusedLayout), 0u) << log;
    }
}

// The plugin sends a layout again after every new connection: the companion names a refused one
// once, and the host refuses it each time.
TEST_F(StreamDeckScenario, ARefusedLayoutIsNamedOnceAcrossReconnections) {
    const char* const broken = R"({"id":"bar","items":[{"key":"line0","type":"text","rect":[64,10,128,24]},)"
                               R"({"key":"val0","type":"gbar","rect":[64,40,128,10]}]})";
    document["MultiEncoders"]["0"]["Encoder"]["SingleEncoders"]["0"]["Tap Touch"]["Layouts"]["0"]["BASE64"] =
        base64Encode(broken);
    writeDocument();
    const std::string out =
        run(kSdDeck + "sd until flaps refusedLayout 1\nsd requests flaps\nreload-plugins\n"
                      "until-new-log Connected\nsd until flaps refusedLayout 2\n"
                      "sd requests flaps\n");
    ASSERT_EQ(status, 0) << out;
    EXPECT_GE(sdRequestCount(out, "flaps", "refusedLayout"), 2) << out;
    const std::string log = sdCompanionLog(root);
    EXPECT_EQ(sdOccurrences(log, kSdRefusedLayout), 1u) << log;
    EXPECT_NE(log.find(R"(item 1 ("val0") is a gbar without a numeric "value")"), std::string::npos) << log;
}

// The layout shipped beside the companion, edited by hand: the host refuses it for every dial
// from the first willAppear, and the companion names it once.
TEST_F(StreamDeckScenario, ARefusedShippedLayoutIsCountedAndNamedOnce) {
    const std::string companion = root + "companion/org.tovenal.streamdeck.sdPlugin";
    std::filesystem::create_directories(root + "companion");
    std::filesystem::copy(XPSIM_DEFAULT_COMPANION, companion, std::filesystem::copy_options::recursive);
    std::ofstream(companion + "/Tovenal-Layout.json")
        << R"({"id":"own","items":[{"key":"icon","type":"pixmap","rect":[0,0,201,100]}]})";
    options = "--companion '" + companion + "'";
    const std::string out =
        run(kSdDeck + "sd until flaps setFeedbackLayout 1\nsd until modes setFeedbackLayout 1\n" +
            kSdAllSent + "sd requests flaps\nsd requests modes\n");
    ASSERT_EQ(status, 0) << out;
    EXPECT_GT(sdRequestCount(out, "modes", "refusedLayout"), 0) << out;
    EXPECT_GT(sdRequestCount(out, "flaps", "refusedLayout"), 0) << out;
    const std::string log = sdCompanionLog(root);
    EXPECT_EQ(sdOccurrences(log,
                            "[WARNING] The Stream Deck will refuse the dial layout Tovenal-Layout.json and "
                            "leave its dials blank: item 0 (\"icon\") has the rect [0,0,201,100]"),
              1u)
        << log;
}

// xpsim learns the restarted companion's port from its log; a log.txt that has become a pipe is
// never opened to wait on, and the port comes from the companion's standard error instead.
TEST_F(StreamDeckScenario, ARestartWithAPipeForTheLogGoesOn) {
    const std::string companion = root + "companion/org.tovenal.streamdeck.sdPlugin";
    std::filesystem::create_directories(root + "companion");
    std::filesystem::copy(XPSIM_DEFAULT_COMPANION, companion, std::filesystem::copy_options::recursive);
    std::ofstream(companion + "/start.sh")
        << "#!/bin/sh\n[ -e log.txt ] && rm -f log.txt && mkfifo log.txt\nexec ./SD-Tovenal \"$@\"\n";
    std::filesystem::permissions(companion + "/start.sh", std::filesystem::perms::owner_all);
    json manifest = json::parse(sdReadText(companion + "/manifest.json"));
    manifest["CodePathLin"] = "start.sh";
    std::ofstream(companion + "/manifest.json") << manifest.dump(4);
    options = "--companion '" + companion + "'";
    const std::string out =
        run(kSdDeck + "sd restart\nsd connect deck1\nsd press single\n"
                      "until command sim/lights/beacon_lights_toggle once\nsd release single\n",
            20000);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(sdCommands(out), (std::vector<std::string>{"sim/lights/beacon_lights_toggle once"})) << out;
    EXPECT_EQ(std::filesystem::status(root + "StreamDeck/org.tovenal.streamdeck.sdPlugin/log.txt").type(),
              std::filesystem::file_type::fifo);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StreamDeckLayoutScenario, testing::ValuesIn(kSdLayoutCases),
                         [](const testing::TestParamInfo<SdLayoutCase>& info) {
                             return std::string(info.param.name);
                         });

// A host that unpacks the companion may drop its empty folders: the dial's layout and picture are
// still there for it to read.
TEST_F(StreamDeckScenario, ACompanionFolderWithoutImagesAndLayoutsStillShowsTheDial) {
    const std::string companion = root + "companion/org.tovenal.streamdeck.sdPlugin";
    std::filesystem::create_directories(companion);
    for (const auto& entry : std::filesystem::directory_iterator(XPSIM_DEFAULT_COMPANION)) {
        if (!entry.is_directory()) {
            std::filesystem::copy(entry.path(), companion + "/" + entry.path().filename().string());
        }
    }
    options = "--companion '" + companion + "'";
    std::string layout;
    const std::string base64 =
        sample["MultiEncoders"]["0"]["Encoder"]["SingleEncoders"]["0"]["Tap Touch"]["Layouts"]["0"]["BASE64"];
    ASSERT_EQ(base64Decode(base64, layout), "");
    const std::string out = run(kSdDeck + "sd until flaps title HDG layout layouts/" + md5Hex(layout) +
                                ".json image " + kSdDefaultImage + "\nsd titles\n");
    ASSERT_EQ(status, 0) << out;
    const std::vector<std::string> shown = sdLines(out);
    const auto line = std::find_if(shown.begin(), shown.end(), [](const std::string& each) {
        return each.rfind("sd flaps title ", 0) == 0;
    });
    ASSERT_NE(line, shown.end()) << out;
    EXPECT_EQ(line->rfind("sd flaps title \"HDG\" image md5:", 0), 0u) << *line;
    EXPECT_NE(line->find(" layout layouts/" + md5Hex(layout) + ".json"), std::string::npos) << *line;
}

// A key whose title is these lines of plain text.
void sdSetTitleLines(json& document, const std::string& keyName, const std::vector<std::string>& lines) {
    for (auto& [index, entry] : document["Keys"].items()) {
        json& key = entry["Key"];
        if (key["Name"] != keyName) {
            continue;
        }
        json& shown = key["Conditional Lines"]["0"]["Lines"];
        const json line = shown["0"];
        shown = json::object();
        for (size_t i = 0; i < lines.size(); ++i) {
            shown[std::to_string(i)] = line;
            shown[std::to_string(i)]["Segments"]["0"]["Text"] = lines[i];
        }
    }
}

// Titles longer than the companion takes, from one long line or from many lines, are cut at the
// bound, never inside a character, and shown, with one warning; a title exactly at the bound is
// shown whole.
TEST_F(StreamDeckScenario, ATitleOverTheBoundIsCutAtACharacterAndShown) {
    const size_t bound = 4096;
    std::vector<std::string> manyLines;
    std::string manyJoined;
    for (int i = 0; i < 60; ++i) {
        manyLines.push_back("line " + std::to_string(i) + " " + std::string(90, 'l'));
        manyJoined += (i == 0 ? "" : "\n") + manyLines.back();
    }
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string shown;
    } cases[] = {
        {"EXACT", {std::string(bound, 'e')}, std::string(bound, 'e')},
        {"ACCENT", {std::string(bound - 1, 'a') + "\xC3\xA9" + "zzz"}, std::string(bound - 1, 'a')},
        {"MANY", manyLines, manyJoined.substr(0, bound)},
    };
    const auto escaped = [](const std::string& title) {
        std::string text;
        for (const char byte : title) {
            text += byte == '\n' ? std::string("\\n") : std::string(1, byte);
        }
        return text;
    };
    std::string appear;
    std::string waits;
    int column = 1;
    for (const auto& c : cases) {
        addKey(c.name, sdConditionalCommands({}));
        sdSetTitleLines(document, c.name, c.lines);
        appear += std::string("sd appear deck1 ") + c.name + " key " + std::to_string(column++) + " 1 " +
                  c.name + "\n";
        waits += std::string("sd until ") + c.name + " title \"" + escaped(c.shown) + "\"\n";
    }
    std::ofstream(root + "Aircraft/Demo/Tovenal-SD_Demo.json") << document.dump(4);
    const std::string out = run(kSdDeck + appear + waits + "sd titles\n");
    ASSERT_EQ(status, 0) << out.substr(0, 3000);
    for (const auto& c : cases) {
        const std::string shown = std::string("sd ") + c.name + " title \"" + escaped(c.shown) + "\" image ";
        const std::vector<std::string> lines = sdLines(out);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(shown, 0) == 0; }),
                  1)
            << c.name;
    }
    EXPECT_EQ(
        sdCount(out, "Tovenal: [WARNING] The title of the Stream Deck key \"ACCENT\" is 4100 bytes long: "
                     "its first 4095 bytes are shown, at most 4096 are sent; more such titles on this "
                     "connection are cut without a warning") +
            sdCount(out, "Tovenal: [WARNING] The title of the Stream Deck key \"MANY\" is " +
                             std::to_string(manyJoined.size()) +
                             " bytes long: its first 4096 bytes are shown, at most 4096 are sent; more such "
                             "titles on this connection are cut without a warning"),
        1)
        << out.substr(0, 3000);
    EXPECT_EQ(out.find("The title of the Stream Deck key \"EXACT\""), std::string::npos);
}

// A reset sent again would come on the plugin's next pass too: the lamp's second change comes after one.
TEST_F(StreamDeckScenario, AKeyNameThatMatchesNothingIsResetOnce) {
    const std::string out = run(
        kSdDeck + "sd until single title SINGLE\nsd keyname single none\nsd until single title \"\"\n" +
        kSdAllSent + "sd titles\nsd requests single\n" +
        "set sim/cockpit/electrical/beacon_lights_on 0\nsd until lamp title BCN\\n0\nsd requests single\n");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(sdCount(out, "sd single title \"\" image default layout Tovenal-Layout.json"), 1) << out;
    std::vector<std::string> requests;
    for (const std::string& line : sdLines(out)) {
        if (line.rfind("sd single requests ", 0) == 0) {
            requests.push_back(line);
        }
    }
    ASSERT_EQ(requests.size(), 2u) << out;
    EXPECT_EQ(requests[0], requests[1]) << "nothing more after the one reset";
}

// A companion killed closes its connection: the held command ends at once, long before the
// silence limit, and the disconnect is logged once.
TEST_F(StreamDeckScenario, ALostCompanionIsLoggedOnceAndEndsAHeldCommand) {
    const std::string out = run(kSdDeck + "sd press hold\nuntil command sim/engines/engage_starters begin\n"
                                          "sd kill\nuntil command sim/engines/engage_starters end\n",
                                20000);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(
        sdCount(out,
                "Tovenal: The Stream Deck companion closed the connection, disconnected from Stream Deck"),
        1)
        << out;
    EXPECT_EQ(out.find("No heartbeat"), std::string::npos) << out;
    EXPECT_EQ(sdCommands(out), (std::vector<std::string>{"sim/engines/engage_starters begin",
                                                         "sim/engines/engage_starters end"}))
        << out;
    const size_t end = out.find("command sim/engines/engage_starters end");
    EXPECT_LT(end, out.find("Tovenal: Tovenal is disabling")) << "not left for the plugin's stop";
}

// A companion back well within the silence limit cannot release what was held through it: its
// new connection ends the held command, and the restarted companion works the keys again.
TEST_F(StreamDeckScenario, ACompanionBackQuicklyEndsAHeldCommandWithItsNewConnection) {
    const std::string out = run(
        kSdDeck + "sd press hold\nuntil command sim/engines/engage_starters begin\nsd restart\n"
                  "until command sim/engines/engage_starters end\n"
                  "get sim/cockpit/electrical/beacon_lights_on\n"
                  "sd connect deck1\nsd press single\nuntil command sim/lights/beacon_lights_toggle once\n"
                  "sd release single\nframes 3\n",
        20000);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("No heartbeat"), std::string::npos) << out;
    EXPECT_EQ(sdCommands(out), (std::vector<std::string>{"sim/engines/engage_starters begin",
                                                         "sim/engines/engage_starters end",
                                                         "sim/lights/beacon_lights_toggle once"}))
        << out;
    EXPECT_LT(out.find("command sim/engines/engage_starters end"),
              out.find("sim/cockpit/electrical/beacon_lights_on = "))
        << out;
}

// Two keys (or two dials) on the deck bound to one name whose command is held: each press is its
// own, as two keypad keys on one command are. The command begins at the first press and ends once,
// at the last release: the first release ends nothing the other still holds.
struct SdSharedNameCase {
    const char* name;
    const char* down; // %s: the context
    const char* up;
    const char* appear; // %s: the context, %d: its column
};

const SdSharedNameCase kSdSharedNameCases[] = {
    {"keys", "sd press %s", "sd release %s", "sd appear deck1 %s key %d 2 HOLD\n"},
    {"dials", "sd dial %s down", "sd dial %s up", "sd appear deck1 %s dial %d 1 HOLDDIAL\n"},
};

class StreamDeckSharedNameScenario : public StreamDeckScenario,
                                     public testing::WithParamInterface<SdSharedNameCase> {};

TEST_P(StreamDeckSharedNameScenario, EachControlsPressEndsOnlyWhatItBegan) {
    const SdSharedNameCase& c = GetParam();
    json dial = encoder(sdCommand(kSdSingle, ""));
    dial["Dial Press Commands"] =
        sdConditionalCommands({sdCommand(kSdContinuous, "sim/engines/engage_starters")});
    addDial("HOLDDIAL", {dial}, 0);
    writeDocument();
    const auto line = [](const char* pattern, const std::string& context) {
        std::string text = pattern;
        return text.replace(text.find("%s"), 2, context) + "\n";
    };
    const auto appear = [&](const std::string& context, int column) {
        std::string text = c.appear;
        text.replace(text.find("%s"), 2, context);
        return text.replace(text.find("%d"), 2, std::to_string(column));
    };
    const std::string begun = "until command sim/engines/engage_starters begin 20\n";
    const std::string ended = "until command sim/engines/engage_starters end 20\n";
    // A short press of SINGLE, then of LONG, runs its command once: the deck's presses and
    // releases before it have all run.
    const std::string secondStarted = "sd press single\nsd release single\nuntil command "
                                      "sim/lights/beacon_lights_toggle once 20\n";
    const std::string firstReleased = "sd press long\nsd release long\nuntil command "
                                      "sim/lights/nav_lights_toggle once 20\n";
    const std::string out =
        run(kSdDeck + appear("first", 0) + appear("second", 1) + kSdAllSent + line(c.down, "first") + begun +
            line(c.down, "second") + secondStarted + line(c.up, "first") + firstReleased +
            "get sim/cockpit/electrical/beacon_lights_on\n" + line(c.up, "second") + ended + "frames 3\n");
    ASSERT_EQ(status, 0) << out;
    const std::string begin = "sim/engines/engage_starters begin";
    const std::string end = "sim/engines/engage_starters end";
    const std::string beacon = "sim/lights/beacon_lights_toggle once";
    const std::string nav = "sim/lights/nav_lights_toggle once";
    EXPECT_EQ(sdCommands(out), (std::vector<std::string>{begin, beacon, nav, end})) << out;
    const size_t between = out.find("sim/cockpit/electrical/beacon_lights_on = ");
    ASSERT_NE(between, std::string::npos) << out;
    EXPECT_EQ(sdOccurrences(out.substr(0, between), "command " + end), 0u)
        << "the other control still holds the command at the first release\n"
        << out;
}

INSTANTIATE_TEST_SUITE_P(Controls, StreamDeckSharedNameScenario, testing::ValuesIn(kSdSharedNameCases),
                         [](const testing::TestParamInfo<SdSharedNameCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- the Stream Deck editor's edits while a key or dial is held ----

std::string sdEditorAt(int x, int y) {
    return "mouse-window \"Stream Deck Configuration Editor\" " + std::to_string(x) + " " + std::to_string(y);
}

// The mouse comes over the spot a frame before its button goes down, as a pilot's does.
std::string sdEditorClick(int x, int y) {
    return sdEditorAt(x, y) + " up\nframes 1\n" + sdEditorAt(x, y) + " down\nframes 1\n" + sdEditorAt(x, y) +
           " up\nframes 2\n";
}

// The editor open, its Activity unticked (a press moves no tab then).
const std::string kSdOpenEditor =
    "command QNT/Tovenal/Toggle_StreamDeck_Editor\nframes 5\n" + sdEditorClick(829, 10);
// Key Definitions: the "+" after Key Index, the Clear button (twice: armed, then confirmed).
const std::string kSdNextKey = sdEditorClick(72, 60);
const std::string kSdClearKey = sdEditorClick(100, 82) + sdEditorClick(100, 82);
// Definition List > Encoders, and its row of a definition index.
const std::string kSdEncoderList = sdEditorClick(328, 36) + sdEditorClick(88, 114);
int sdListRowY(int index) {
    return 154 + 23 * index;
}

// The row of the definition at FROM dragged by its index button onto the row at TO.
std::string sdDragRow(int from, int to) {
    std::string drag = sdEditorAt(30, sdListRowY(from)) + " up\nframes 1\n" +
                       sdEditorAt(30, sdListRowY(from)) + " down\nframes 2\n";
    for (int step = 1; step <= 4; ++step) {
        const int y = sdListRowY(from) + (sdListRowY(to) - sdListRowY(from)) * step / 4;
        drag += sdEditorAt(30, y) + " drag\nframes 2\n";
    }
    return drag + sdEditorAt(30, sdListRowY(to)) + " up\nframes 3\n";
}

// Key Definitions' Clear of the held key's own definition: the deck shows it unbound at once,
// and the command it holds ends at its release, once.
TEST_F(StreamDeckScenario, ClearingAHeldKeysDefinitionEndsItsCommandAtItsRelease) {
    const std::string out =
        run(kSdDeck + kSdAllSent + kSdOpenEditor +
            "sd press hold\nuntil command sim/engines/engage_starters begin 20\n" + kSdNextKey + kSdClearKey +
            "sd until hold title \"\"\nget sim/cockpit/electrical/beacon_lights_on\n" +
            "sd release hold\nuntil command sim/engines/engage_starters end 20\nframes 3\n");
    ASSERT_EQ(status, 0) << out;
    const std::string begin = "sim/engines/engage_starters begin";
    const std::string end = "sim/engines/engage_starters end";
    EXPECT_EQ(sdCommands(out), (std::vector<std::string>{begin, end})) << out;
    const size_t cleared = out.find("sim/cockpit/electrical/beacon_lights_on = ");
    ASSERT_NE(cleared, std::string::npos) << out;
    EXPECT_EQ(sdOccurrences(out.substr(0, cleared), "command " + end), 0u) << "the Clear ends nothing\n"
                                                                           << out;
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
}

// Two dials of two encoders each: HELD (index 5) and OTHER (index 6), each encoder with its own
// turn and dial-press command.
class StreamDeckHeldDialScenario : public StreamDeckScenario {
  protected:
    void SetUp() override {
        StreamDeckScenario::SetUp();
        addTwoEncoderDial("HELD", {"sim/autopilot/heading_up", "sim/autopilot/altitude_up"},
                          {"sim/autopilot/heading", "sim/autopilot/altitude_hold"});
        addTwoEncoderDial("OTHER", {"sim/radios/stby_com1_fine_up", "sim/lights/nav_lights_toggle"},
                          {"sim/radios/com1_standy_flip", "sim/lights/taxi_lights_toggle"});
        writeDocument();
        // Long enough that the dial held through the editor's drag is still a short press.
        std::filesystem::create_directories(root + "Resources/plugins/Tovenal");
        std::ofstream(root + "Resources/plugins/Tovenal/Tovenal.ini") << "LONG_PRESS_DELAY 4000\n";
        options = "--aircraft Aircraft/Demo/Demo.acf";
    }

    void addTwoEncoderDial(const std::string& name, const std::vector<std::string>& turns,
                           const std::vector<std::string>& presses) {
        std::vector<json> encoders;
        for (size_t i = 0; i < turns.size(); ++i) {
            json one = encoder(sdCommand(kSdSingle, turns[i]));
            one["Dial Press Commands"] = sdConditionalCommands({sdCommand(kSdSingle, presses[i])});
            encoders.push_back(one);
        }
        addDial(name, encoders, 0);
    }

    // HELD held while OTHER's row is dragged onto its row in the editor's list; then THEN.
    std::string heldWhileDragged(const std::string& then) {
        return run(kSdDeck + "sd appear deck1 held dial 2 0 HELD\nsd appear deck1 other dial 3 0 OTHER\n" +
                   kSdAllSent + kSdOpenEditor + kSdEncoderList + "sd dial held down\n" + sdDragRow(6, 5) +
                   "get sim/cockpit/electrical/beacon_lights_on\n" + then);
    }
};

// The long press fires what the held dial held at its press, never the other dial's command.
TEST_F(StreamDeckHeldDialScenario, AListEditFiresTheHeldDialsOwnLongPress) {
    const std::string out = heldWhileDragged("until command sim/autopilot/heading once 30\nsd dial held up\n"
                                             "frames 3\n");
    ASSERT_EQ(status, 0) << out;
    const size_t dragged = out.find("sim/cockpit/electrical/beacon_lights_on = ");
    ASSERT_NE(dragged, std::string::npos) << out;
    EXPECT_EQ(sdCommands(out.substr(0, dragged)), std::vector<std::string>{})
        << "the drag ends before the long press fires\n"
        << out;
    EXPECT_EQ(sdCommands(out), std::vector<std::string>{"sim/autopilot/heading once"}) << out;
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
}

// A short press switches the held dial's own encoder, wherever the list put it: each dial then
// turns its own encoder as the list says.
TEST_F(StreamDeckHeldDialScenario, AListEditSwitchesTheHeldDialsOwnEncoder) {
    const std::string out = heldWhileDragged("sd dial held up\nsd turn held 1\nuntil command "
                                             "sim/autopilot/altitude_up once 20\nsd turn other 1\nuntil "
                                             "command sim/radios/stby_com1_fine_up once 20\nframes 3\n");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(sdCommands(out), (std::vector<std::string>{"sim/autopilot/altitude_up once",
                                                         "sim/radios/stby_com1_fine_up once"}))
        << out;
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
}

} // namespace

namespace {
// Both ends say Hello at the start and the two cross: the first connection is logged once.
// The companion's log, from the folder xpsim started it in.
std::string sdCompanionLog(const std::string& root) {
    for (const auto& entry : std::filesystem::directory_iterator(root + "StreamDeck")) {
        if (entry.is_directory()) {
            return sdReadText((entry.path() / "log.txt").string());
        }
    }
    return "";
}

size_t sdOccurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The Stream Deck application sends ids, key names or whole events far longer than its own: each
// such event is refused at the companion with one warning, before it costs anything, and never
// reaches X-Plane; the deck's other keys work on.
struct SdOversizedCase {
    const char* name;
    const char* lines;   // with TEXT*N for the oversized words
    const char* warning; // in the companion's log, once per event
    size_t events;
};

const SdOversizedCase kSdOversizedCases[] = {
    {"context ids",
     "sd appear deck1 a*257 key 0 1 SINGLE\nsd appear deck1 b*257 key 1 1 SINGLE\n"
     "sd appear deck1 c*257 key 2 1 SINGLE\n",
     "[WARNING] Ignored a \"willAppear\" event from the Stream Deck application: its context is 257 bytes "
     "long, at most 256 are taken",
     3},
    {"device id", "sd appear d*257 other key 0 0 SINGLE\n",
     "[WARNING] Ignored a \"willAppear\" event from the Stream Deck application: its device is 257 bytes "
     "long, at most 256 are taken",
     1},
    {"key names", "sd appear deck1 named key 3 1 K*1025\nsd keyname single K*1025\n",
     "event from the Stream Deck application: its key name is 1025 bytes long, at most 1024 are taken", 2},
    {"whole event", "sd appear deck1 huge key 3 1 K*70000\n",
     "bytes from the Stream Deck application (at most 65536 are taken)", 1},
};

class StreamDeckOversizedScenario : public StreamDeckScenario,
                                    public testing::WithParamInterface<SdOversizedCase> {};

TEST_P(StreamDeckOversizedScenario, IsRefusedAtTheCompanionAndTheOtherKeysWorkOn) {
    const SdOversizedCase& c = GetParam();
    const std::string out = run(kSdDeck + c.lines +
                                "sd press single\nuntil command sim/lights/beacon_lights_toggle once\n"
                                "sd release single\nsd press single\n"
                                "until command sim/lights/beacon_lights_toggle once\nsd release single\n");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(sdCommands(out), (std::vector<std::string>{"sim/lights/beacon_lights_toggle once",
                                                         "sim/lights/beacon_lights_toggle once"}))
        << out;
    const std::string log = sdCompanionLog(root);
    EXPECT_EQ(sdOccurrences(log, c.warning), c.events) << log;
    EXPECT_EQ(sdOccurrences(log, "[WARNING]"), c.events) << log;
    EXPECT_EQ(out.find("Tovenal: [WARNING] Ignored"), std::string::npos)
        << "nothing oversized reached X-Plane\n"
        << out;
}

INSTANTIATE_TEST_SUITE_P(Texts, StreamDeckOversizedScenario, testing::ValuesIn(kSdOversizedCases),
                         [](const testing::TestParamInfo<SdOversizedCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(StreamDeckScenario, TheFirstConnectionIsLoggedOnce) {
    const std::string out = run(kSdDeck + "sd until lamp title BCN\\n0\n" + kSdAllSent);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(sdCount(out, "Tovenal: Connected to Stream Deck"), 1) << out;
}
} // namespace
