#include "common/Base64.h"
#include "common/LinkProtocol.h"

#include "FakePlugin.h"
#include "RawLinkPeer.h"
#include "TempFolder.h"
#include "platform/sdapp/ChildProcess.h"
#include "platform/sdapp/FakeStreamDeckApp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {
const std::string kUuid = "00112233445566778899aabbccddeeff";
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "a tiny picture";
// Only a bound on a failure: a sanitized companion on two busy cores takes seconds for a step.
constexpr auto kWait = 60s;

// The companion takes a free port (0) and names it in its log (log.txt, or standard error when
// it may not write log.txt).
uint16_t linkPortFromLog(const std::function<std::string()>& readLog) {
    const std::string marker = "TCP Server is listening for X-Plane on port ";
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < end) {
        const std::string log = readLog();
        const size_t at = log.find(marker);
        if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
            return static_cast<uint16_t>(std::stoi(log.substr(at + marker.size())));
        }
        std::this_thread::sleep_for(5ms);
    }
    return 0;
}

json willAppear(const std::string& context, const std::string& controller, const std::string& keyName,
                int column) {
    return json{{"event", "willAppear"},
                {"action", "org.tovenal.streamdeck.launch"},
                {"context", context},
                {"device", "dev1"},
                {"payload",
                 {{"controller", controller},
                  {"coordinates", {{"column", column}, {"row", 0}}},
                  {"isInMultiAction", false},
                  {"settings", {{"KeyName", keyName}}}}}};
}

std::function<bool(const std::string&)> isMessage(const json& expected) {
    return [expected](const std::string& text) { return json::parse(text, nullptr, false) == expected; };
}

std::function<bool(const std::string&)> isKind(const std::string& kind) {
    return [kind](const std::string& text) {
        const json value = json::parse(text, nullptr, false);
        return value.is_object() && value.value("Message", "") == kind;
    };
}

std::function<bool(const json&)> feedbackWith(const std::string& context, const json& payload) {
    return [context, payload](const json& m) {
        return request("setFeedback", context)(m) && m["payload"] == payload;
    };
}

bool hasFileNamed(const fs::path& root, const std::string& name) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename() == name) {
            return true;
        }
    }
    return false;
}

// SD-Tovenal started by a fake Stream Deck application from a temporary plugin folder, with the
// link's periods shortened through its environment. A derived fixture may start it from another
// working folder, or with more of the environment.
class CompanionEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { start(root.path() / "plugin"); }

    // The plugin folder as the build makes it, with an image an earlier run left behind.
    virtual void layOutPluginFolder() {
        fs::create_directories(root.path() / "plugin" / "images");
        fs::create_directories(root.path() / "plugin" / "layouts");
        writeTextFile(pluginFile("images/1.png"), "stale");
    }

    void start(const fs::path& workingFolder,
               std::vector<std::pair<std::string, std::string>> environment = {}) {
        layOutPluginFolder();
        fs::create_directories(workingFolder);
        // The child sees the first entry of a name: the test's own go first.
        environment.insert(environment.end(), {{"TOVENAL_SD_PORT", "0"},
                                               {"TOVENAL_SD_START_DELAY_MS", "0"},
                                               {"TOVENAL_SD_HEARTBEAT_MS", "100"},
                                               {"TOVENAL_SD_SILENCE_MS", "2500"},
                                               {"TOVENAL_SD_KEEPALIVE_MS", "200"},
                                               {"TOVENAL_SD_STOP_PAUSE_MS", "50"}});
        companion = std::make_unique<ChildProcess>(
            copyProgramInto(SD_TOVENAL_PROGRAM, root.path() / "plugin"),
            std::vector<std::string>{"-port", std::to_string(app.port()), "-pluginUUID", "SDT-UUID",
                                     "-registerEvent", "registerPlugin", "-info",
                                     R"({"application":{"language":"en","platform":"linux"},"devices":[]})"},
            workingFolder.string(), environment, standardErrorFile());
        ASSERT_TRUE(app.waitForPlugin(kWait));
        const auto registration = app.waitFor(request("registerPlugin", ""), kWait);
        ASSERT_TRUE(registration);
        EXPECT_EQ((*registration)["uuid"], "SDT-UUID");
        linkPort = linkPortFromLog([this] { return ownLog() + standardError(); });
        ASSERT_NE(linkPort, 0);
    }

    std::string pluginFile(const std::string& relative) const {
        return (root.path() / "plugin" / relative).string();
    }
    // log.txt when it is a regular file: a test never waits on a pipe.
    std::string ownLog() const {
        return fs::is_regular_file(fs::symlink_status(pluginFile("log.txt")))
                   ? readWholeFile(pluginFile("log.txt"))
                   : std::string();
    }
    virtual std::string standardErrorFile() const { return (root.path() / "stderr.txt").string(); }
    virtual std::string standardError() { return readWholeFile(standardErrorFile()); }

    // A context shown before the plugin links. The plugin's messages for a context the companion
    // has not taken yet are dropped: it has taken this one once it has cleared it.
    void appearBeforeTheLink(const std::string& context, const std::string& controller,
                             const std::string& keyName, int column) {
        app.send(willAppear(context, controller, keyName, column));
        ASSERT_TRUE(app.waitFor(request("setFeedbackLayout", context), kWait)) << context;
    }

    // The plugin's end, linked and greeted.
    std::unique_ptr<FakePlugin> connectPlugin() {
        auto plugin = std::make_unique<FakePlugin>(linkPort, 200);
        plugin->setHeartbeats(true);
        EXPECT_TRUE(plugin->waitForText(isKind("Group Message"), kWait)) << "the handshake completes";
        return plugin;
    }

    // Closing the WebSocket ends the companion cleanly.
    void closeAndWaitForExit() {
        app.closeConnection();
        const auto exitCode = companion->waitForExit(kWait);
        ASSERT_TRUE(exitCode);
        EXPECT_EQ(*exitCode, 0);
    }

    TempFolder root;
    FakeStreamDeckApp app;
    uint16_t linkPort = 0;
    std::unique_ptr<ChildProcess> companion;
};
} // namespace

TEST_F(CompanionEndToEnd, StreamDeckToPluginAndBack) {
    EXPECT_FALSE(fs::exists(pluginFile("images/1.png"))) << "a stale image is removed at start";
    app.send(json{{"event", "deviceDidConnect"}, {"device", "dev1"}, {"deviceInfo", {{"type", 7}}}});
    app.send(willAppear("key", "Keypad", "GEAR", 1));
    app.send(willAppear("dial", "Encoder", "HDG", 2));
    // Not connected yet: both are cleared to their defaults, the layout coming last.
    ASSERT_TRUE(app.waitFor(request("setFeedbackLayout", "key"), kWait));
    ASSERT_TRUE(app.waitFor(request("setFeedbackLayout", "dial"), kWait));
    app.clearReceived();

    FakePlugin plugin(linkPort, 200);
    plugin.setHeartbeats(true);
    const auto group = plugin.waitForText(isKind("Group Message"), kWait);
    ASSERT_TRUE(group) << "the handshake completes";
    const json messages = json::parse(*group)["Messages"];
    EXPECT_EQ(messages["0"], (json{{"Message", "API Version"}, {"Version", 3}}));
    EXPECT_EQ(messages["1"], (json{{"Message", "Add Device"}, {"Device ID", "dev1"}}));
    EXPECT_EQ(messages["2"]["Context"], "dial");
    EXPECT_EQ(messages["2"]["Controller"], "Encoder");
    EXPECT_EQ(messages["3"], (json{{"Message", "Add Context"},
                                   {"Device ID", "dev1"},
                                   {"Controller", "Keypad"},
                                   {"Context", "key"},
                                   {"KeyName", "GEAR"},
                                   {"Column", 1},
                                   {"Row", 0}}));
    EXPECT_EQ(messages["4"], (json{{"Message", "Force Refresh"}}));

    // A press on the Stream Deck reaches the plugin.
    app.send(json{{"event", "keyDown"},
                  {"action", "org.tovenal.streamdeck.launch"},
                  {"context", "key"},
                  {"device", "dev1"},
                  {"payload", json::object()}});
    EXPECT_TRUE(plugin.waitForText(isMessage(json{{"Message", "Key Down"}, {"Context", "key"}}), kWait));
    app.send(
        json{{"event", "dialRotate"}, {"context", "dial"}, {"payload", {{"ticks", -3}, {"pressed", false}}}});
    EXPECT_TRUE(plugin.waitForText(
        isMessage(
            json{{"Message", "Encoder Rotate"}, {"Context", "dial"}, {"Ticks", -3}, {"Pressed", false}}),
        kWait));

    // The plugin's answers become Stream Deck requests.
    plugin.send(json{{"Message", "Set Title"}, {"Context", "key"}, {"Title", "GEAR\nDOWN"}});
    const auto title = app.waitFor(request("setTitle", "key"), kWait);
    ASSERT_TRUE(title);
    EXPECT_EQ((*title)["payload"]["title"], "GEAR\nDOWN");

    plugin.send(json{{"Message", "Update Full Image ID"},
                     {"Context", "key"},
                     {"Image ID", 7},
                     {"State", 5},
                     {"Base64", base64Encode(kPng)}});
    const auto image = app.waitFor(request("setImage", "key"), kWait);
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)["payload"]["image"], "data:image/png;base64," + base64Encode(kPng));
    EXPECT_EQ(readWholeFile(pluginFile("images/7.png")), kPng);
    plugin.send(json{{"Message", "Update Image ID"}, {"Context", "dial"}, {"Image ID", 7}, {"State", 0}});
    EXPECT_TRUE(app.waitFor(feedbackWith("dial", json{{"icon", "images/7.png"}}), kWait));

    const std::string layout =
        R"({"id":"custom","items":[{"key":"line0","type":"text","rect":[0,0,200,20]}]})";
    plugin.send(json{{"Message", "Set Layout Cache"},
                     {"Context", "dial"},
                     {"UUID", kUuid},
                     {"BASE64", base64Encode(layout)}});
    const auto cached = app.waitFor(request("setFeedbackLayout", "dial"), kWait);
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["payload"]["layout"], "layouts/" + kUuid + ".json");
    EXPECT_EQ(readWholeFile(pluginFile("layouts/" + kUuid + ".json")), layout);
    plugin.send(json{{"Message", "Set Layout"}, {"Context", "dial"}, {"UUID", kUuid}});
    EXPECT_TRUE(app.waitFor(request("setFeedbackLayout", "dial"), kWait));
    plugin.send(json{{"Message", "Set Title"}, {"Context", "dial"}, {"Title", "HDG\n27"}});
    EXPECT_TRUE(app.waitFor(feedbackWith("dial", json{{"line0", "HDG"}}), kWait));
    EXPECT_TRUE(app.waitFor(feedbackWith("dial", json{{"val1", 27}}), kWait));
    EXPECT_TRUE(app.waitFor(feedbackWith("dial", json{{"line9", ""}}), kWait));

    // A hostile layout UUID writes nothing and changes no layout.
    plugin.send(json{{"Message", "Set Layout Cache"},
                     {"Context", "dial"},
                     {"UUID", "../../x"},
                     {"BASE64", base64Encode("{}")}});
    plugin.send(json{{"Message", "Set Title"}, {"Context", "key"}, {"Title", "after"}});
    ASSERT_TRUE(app.waitFor(request("setTitle", "key"), kWait));
    EXPECT_FALSE(app.waitFor(request("setFeedbackLayout", "dial"), 0ms));
    EXPECT_FALSE(hasFileNamed(root.path(), "x.json"));

    // Silence from the plugin: the companion clears its keys and says Hello again.
    app.clearReceived();
    const int hellos = plugin.hellosReceived();
    plugin.setHeartbeats(false);
    EXPECT_TRUE(app.waitFor(
        [](const json& m) { return request("setImage", "key")(m) && m["payload"]["image"] == ""; }, kWait));
    EXPECT_TRUE(app.waitFor(
        [](const json& m) { return request("setTitle", "key")(m) && m["payload"]["title"] == ""; }, kWait));
    EXPECT_TRUE(app.waitFor(feedbackWith("dial", json{{"icon", "SDPlusIcon.png"}}), kWait));
    EXPECT_TRUE(plugin.waitForText([](const std::string& t) { return t == "{Hello}"; }, kWait));
    EXPECT_GT(plugin.hellosReceived(), hellos);

    // Closing the WebSocket ends the companion cleanly and leaves no image or layout behind.
    app.closeConnection();
    const auto exitCode = companion->waitForExit(kWait);
    ASSERT_TRUE(exitCode);
    EXPECT_EQ(*exitCode, 0);
    EXPECT_TRUE(fs::is_empty(pluginFile("images")));
    EXPECT_TRUE(fs::is_empty(pluginFile("layouts")));
    const std::string log = readWholeFile(pluginFile("log.txt"));
    EXPECT_NE(log.find("No Heartbeat, disconnected"), std::string::npos);
    EXPECT_NE(log.find("[WARNING] Ignoring a layout with the invalid UUID"), std::string::npos);
    EXPECT_NE(log.find("Shutting Down Tovenal Stream Deck Plugin"), std::string::npos);
}

// Pressed before X-Plane's plugin connects: the press and its release never reach it; a key
// pressed then and released after the handshake sends nothing either.
TEST_F(CompanionEndToEnd, AKeyPressedBeforeThePluginConnectsIsDropped) {
    app.send(willAppear("key", "Keypad", "GEAR", 0));
    app.send(json{{"event", "keyDown"}, {"context", "key"}, {"device", "dev1"}});
    app.send(json{{"event", "keyUp"}, {"context", "key"}, {"device", "dev1"}});
    app.send(json{{"event", "keyDown"}, {"context", "key"}, {"device", "dev1"}});
    // Not connected: the key shows its defaults at once.
    EXPECT_TRUE(app.waitFor(request("setFeedbackLayout", "key"), kWait));

    FakePlugin plugin(linkPort, 200);
    plugin.setHeartbeats(true);
    EXPECT_TRUE(plugin.waitForText(isKind("Group Message"), kWait));
    app.send(json{{"event", "keyUp"}, {"context", "key"}, {"device", "dev1"}});
    app.send(json{{"event", "keyDown"}, {"context", "key"}, {"device", "dev1"}});
    const auto firstKey = plugin.waitForText(
        [](const std::string& text) { return isKind("Key Down")(text) || isKind("Key Up")(text); }, kWait);
    ASSERT_TRUE(firstKey);
    EXPECT_EQ(json::parse(*firstKey), (json{{"Message", "Key Down"}, {"Context", "key"}}))
        << "the key held across the handshake sent nothing at its release";
    closeAndWaitForExit();
}

// A host or a user may start the companion from another folder: whatever lies there is theirs.
class CompanionStartedElsewhere : public CompanionEndToEnd {
  protected:
    void SetUp() override {
        fs::create_directories(user / "images");
        fs::create_directories(user / "layouts");
        writeTextFile((user / "images" / "holiday.jpg").string(), kHoliday);
        writeTextFile((user / "layouts" / (kUuid + ".json")).string(), "{\"mine\":true}");
        start(user);
    }

    const fs::path user = root.path() / "user";
    const std::string kHoliday = std::string("\xff\xd8\xff\xe0", 4) + "a summer by the sea";
};

TEST_F(CompanionStartedElsewhere, ItWorksInItsOwnFolderAndLeavesTheWorkingFolderAlone) {
    appearBeforeTheLink("key", "Keypad", "GEAR", 0);
    FakePlugin plugin(linkPort, 200);
    plugin.setHeartbeats(true);
    ASSERT_TRUE(plugin.waitForText(isKind("Group Message"), kWait));
    plugin.send(json{{"Message", "Update Full Image ID"},
                     {"Context", "key"},
                     {"Image ID", 7},
                     {"State", 5},
                     {"Base64", base64Encode(kPng)}});
    ASSERT_TRUE(app.waitFor(
        [](const json& m) { return request("setImage", "key")(m) && m["payload"]["image"] != ""; }, kWait));
    EXPECT_EQ(readWholeFile(pluginFile("images/7.png")), kPng);

    app.closeConnection();
    EXPECT_EQ(companion->waitForExit(kWait), 0);
    EXPECT_EQ(readWholeFile((user / "images" / "holiday.jpg").string()), kHoliday);
    EXPECT_EQ(readWholeFile((user / "layouts" / (kUuid + ".json")).string()), "{\"mine\":true}");
    EXPECT_FALSE(fs::exists(user / "images" / "7.png"));
    EXPECT_FALSE(fs::exists(user / "log.txt"));
    EXPECT_TRUE(fs::is_empty(pluginFile("images"))) << "its own folder is cleaned at the end";
    EXPECT_NE(readWholeFile(pluginFile("log.txt")).find("Shutting Down Tovenal Stream Deck Plugin"),
              std::string::npos);
}

namespace {
// An object nested this many levels deep, as text: building it as a value would recurse.
std::string deepObject(size_t levels) {
    std::string text;
    text.reserve(levels * 6 + 2);
    for (size_t i = 0; i < levels; ++i) {
        text += "{\"a\":";
    }
    text += "{}";
    text.append(levels, '}');
    return text;
}
} // namespace

// Each kind of event whose payload the kit hands on, nested far too deep: each is ignored with a
// warning, and the companion goes on serving the Stream Deck.
TEST_F(CompanionEndToEnd, DeeplyNestedEventsAreIgnoredAndTheCompanionLivesOn) {
    const std::string deep = deepObject(5000); // within the size an event may have
    const std::string action = R"("action":"org.tovenal.streamdeck.launch","context":"key","device":"dev1")";
    const std::vector<std::string> events = {
        R"({"event":"keyDown",)" + action + R"(,"payload":)" + deep + "}",
        R"({"event":"willAppear",)" + action + R"(,"payload":{"controller":"Keypad","settings":)" + deep +
            "}}",
        R"({"event":"didReceiveSettings",)" + action + R"(,"payload":{"settings":)" + deep + "}}",
        R"({"event":"didReceiveGlobalSettings","payload":{"settings":)" + deep + "}}",
        R"({"event":"deviceDidConnect","device":"dev1","deviceInfo":)" + deep + "}",
    };
    for (const std::string& event : events) {
        app.sendText(event);
    }
    app.send(willAppear("key", "Keypad", "GEAR", 0));
    EXPECT_TRUE(app.waitFor(request("setFeedbackLayout", "key"), kWait)) << "still serving the Stream Deck";
    EXPECT_FALSE(companion->waitForExit(0ms));
    const std::string log = readWholeFile(pluginFile("log.txt"));
    size_t warnings = 0;
    const std::string warning =
        "[WARNING] Ignored an event from the Stream Deck application nested deeper than 64 levels";
    for (size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) {
        ++warnings;
    }
    EXPECT_EQ(warnings, events.size()) << log;
    app.closeConnection();
    EXPECT_EQ(companion->waitForExit(kWait), 0);
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Events with an id or a key name far longer than the application's, or far longer in all, are
// refused whole with one warning each; the plugin's messages with an oversized title or context
// likewise, with one warning for the connection. The key with sane texts works on.
TEST_F(CompanionEndToEnd, OversizedTextsAreRefusedWithAWarningAndTheRestWorksOn) {
    const std::string longId(257, 'c');
    const std::string longName(1025, 'n');
    app.send(willAppear("key", "Keypad", "GEAR", 0));
    ASSERT_TRUE(app.waitFor(request("setFeedbackLayout", "key"), kWait));
    json longDevice = willAppear("k2", "Keypad", "GEAR", 1);
    longDevice["device"] = longId;
    json longAction = willAppear("k3", "Keypad", "GEAR", 2);
    longAction["action"] = "org.tovenal.streamdeck.launch." + longId;
    json longPress{{"event", "keyDown"},
                   {"action", "org.tovenal.streamdeck.launch"},
                   {"context", "key"},
                   {"device", "dev1"},
                   {"payload", {{"padding", std::string(64 * 1024, 'p')}}}};
    for (const json& event : {willAppear(longId, "Keypad", "GEAR", 3), longDevice, longAction,
                              willAppear("k4", "Keypad", longName, 4),
                              json{{"event", "sendToPlugin"},
                                   {"action", "org.tovenal.streamdeck.launch"},
                                   {"context", "key"},
                                   {"payload", {{"KeyName", longName}}}},
                              longPress}) {
        app.send(event);
    }

    FakePlugin plugin(linkPort, 200);
    plugin.setHeartbeats(true);
    const auto group = plugin.waitForText(isKind("Group Message"), kWait);
    ASSERT_TRUE(group);
    const json messages = json::parse(*group)["Messages"];
    ASSERT_EQ(messages.size(), 4u) << messages;
    EXPECT_EQ(messages["2"], (json{{"Message", "Add Context"},
                                   {"Device ID", "dev1"},
                                   {"Controller", "Keypad"},
                                   {"Context", "key"},
                                   {"KeyName", "GEAR"},
                                   {"Column", 0},
                                   {"Row", 0}}));
    app.send(json{{"event", "keyDown"},
                  {"action", "org.tovenal.streamdeck.launch"},
                  {"context", "key"},
                  {"device", "dev1"},
                  {"payload", json::object()}});
    const auto press = plugin.waitForText(isKind("Key Down"), kWait);
    ASSERT_TRUE(press);
    EXPECT_EQ(*press, R"({"Context":"key","Message":"Key Down"})");

    app.clearReceived();
    plugin.send(json{{"Message", "Set Title"}, {"Context", "key"}, {"Title", std::string(4097, 't')}});
    plugin.send(json{{"Message", "Set Title"}, {"Context", longId}, {"Title", "x"}});
    plugin.send(json{{"Message", "Set Title"}, {"Context", "key"}, {"Title", "GEAR"}});
    const auto title = app.waitFor(request("setTitle", "key"), kWait);
    ASSERT_TRUE(title);
    EXPECT_EQ((*title)["payload"]["title"], "GEAR") << "the oversized title never reached the key";

    const std::string log = readWholeFile(pluginFile("log.txt"));
    for (const char* warning :
         {"[WARNING] Ignored a \"willAppear\" event from the Stream Deck application: its context is 257 "
          "bytes long, at most 256 are taken",
          "[WARNING] Ignored a \"willAppear\" event from the Stream Deck application: its device is 257 "
          "bytes "
          "long, at most 256 are taken",
          "[WARNING] Ignored a \"willAppear\" event from the Stream Deck application: its action is 287 "
          "bytes long, at most 256 are taken",
          "[WARNING] Ignored a willAppear event from the Stream Deck application: its key name is 1025 bytes "
          "long, at most 1024 are taken",
          "[WARNING] Ignored a sendToPlugin event from the Stream Deck application: its key name is 1025 "
          "bytes long, at most 1024 are taken",
          "[WARNING] Ignored a \"Set Title\" message from X-Plane: its Title is 4097 bytes long, at most "
          "4096 are taken; more such messages on this connection are ignored without a warning"}) {
        EXPECT_EQ(countOf(log, warning), 1u) << warning << "\n" << log;
    }
    EXPECT_EQ(countOf(log, "[WARNING] Ignored an event of 65"), 1u) << log;
    EXPECT_EQ(countOf(log, "[WARNING] Ignored "), 7u) << log;
}

// Texts exactly at their bounds pass both ways: a device and a context of 256-byte ids with a key
// name of 1,024 bytes reach the plugin, and the plugin's title of 4,096 bytes reaches the key.
TEST_F(CompanionEndToEnd, TextsAtTheirBoundsPassBothWays) {
    const std::string id(kLinkMaxIdBytes, 'c');
    const std::string name(kLinkMaxKeyNameBytes, 'n');
    const std::string title(kLinkMaxTitleBytes, 't');
    json appear = willAppear(id, "Keypad", name, 0);
    appear["device"] = id;
    app.send(appear);
    ASSERT_TRUE(app.waitFor(request("setFeedbackLayout", id), kWait));

    FakePlugin plugin(linkPort, 200);
    plugin.setHeartbeats(true);
    const auto group = plugin.waitForText(isKind("Group Message"), kWait);
    ASSERT_TRUE(group);
    const json messages = json::parse(*group)["Messages"];
    ASSERT_EQ(messages.size(), 4u) << messages;
    EXPECT_EQ(messages["1"], (json{{"Message", "Add Device"}, {"Device ID", id}}));
    EXPECT_EQ(messages["2"]["Context"], id);
    EXPECT_EQ(messages["2"]["KeyName"], name);

    app.clearReceived();
    plugin.send(json{{"Message", "Set Title"}, {"Context", id}, {"Title", title}});
    const auto shown = app.waitFor(request("setTitle", id), kWait);
    ASSERT_TRUE(shown);
    EXPECT_EQ((*shown)["payload"]["title"], title);
    EXPECT_EQ(readWholeFile(pluginFile("log.txt")).find("[WARNING]"), std::string::npos);
}

TEST_F(CompanionEndToEnd, AMessageOverTheWebSocketLimitEndsTheCompanionWithTheReason) {
    app.sendText(R"({"event":"keyDown","payload":{"x":")" + std::string(32000001, 'a') + R"("}})");
    ASSERT_TRUE(companion->waitForExit(30s));
    const std::string log = readWholeFile(pluginFile("log.txt"));
    const size_t reason = log.find("[ERROR] The Stream Deck application sent a message larger than 32000000 "
                                   "bytes; the connection to it is closed");
    EXPECT_NE(reason, std::string::npos) << log;
    EXPECT_LT(reason, log.find("Shutting Down Tovenal Stream Deck Plugin")) << log;
}

// A local program's silent connection does not keep the plugin waiting; frames that are not JSON
// are logged by their start and length only.
class CompanionWithAShortGreeting : public CompanionEndToEnd {
  protected:
    void SetUp() override { start(root.path() / "plugin", {{"TOVENAL_SD_HELLO_MS", "1000"}}); }
};

TEST_F(CompanionWithAShortGreeting, ASilentClientGivesWayToThePluginAndJunkIsLoggedShort) {
    // 20 MB of junk to deframe first: slow under the thread sanitizer on a busy machine.
    constexpr auto kJunkWait = 60s;
    RawLinkPeer silent(linkPort);
    ASSERT_TRUE(silent.waitForText(textIs(LinkText::Hello), kJunkWait)) << "the silent client is served";
    FakePlugin plugin(linkPort, 200);
    plugin.setHeartbeats(true);
    ASSERT_TRUE(plugin.waitForText(isKind("Group Message"), kJunkWait)) << "the plugin is answered";

    const std::string junk(1000000, 'x');
    for (int i = 0; i < 20; ++i) {
        plugin.send(junk);
    }
    app.send(willAppear("key", "Keypad", "GEAR", 0));
    ASSERT_TRUE(plugin.waitForText(isKind("Add Context"), kJunkWait));
    plugin.send(json{{"Message", "Set Title"}, {"Context", "key"}, {"Title", "after"}});
    ASSERT_TRUE(app.waitFor(
        [](const json& m) { return request("setTitle", "key")(m) && m["payload"]["title"] == "after"; },
        kJunkWait));
    const std::string log = readWholeFile(pluginFile("log.txt"));
    EXPECT_NE(log.find("Invalid JSON format. Data was:\n\n" + junk.substr(0, 200) + "... (1000000 bytes)"),
              std::string::npos);
    EXPECT_LT(log.size(), 100000u) << "20 frames of 1 MB";
    app.closeConnection();
    EXPECT_EQ(companion->waitForExit(kWait), 0);
}

namespace {
// Every entry of a folder by name: a file's bytes, a link's target.
std::map<std::string, std::string> folderSnapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        entries[name] = entry.is_symlink() ? "link to " + fs::read_symlink(entry.path()).string()
                                           : readWholeFile(entry.path().string());
    }
    return entries;
}
} // namespace

// Its images folder is a link to someone's pictures; its layouts folder holds a note and a link of
// its own name pattern to a file outside. Neither the pictures, the note, nor the link's target is
// touched at any time; the keys still get their pictures as data.
class CompanionAmongOthersFiles : public CompanionEndToEnd {
  protected:
    void layOutPluginFolder() override {
        fs::create_directories(theirs);
        writeTextFile((theirs / "7.png").string(), "their seventh picture");
        writeTextFile((theirs / "notes.txt").string(), "holiday notes");
        writeTextFile((root.path() / "outside.json").string(), "{\"theirs\":true}");
        fs::create_directories(root.path() / "plugin" / "layouts");
        fs::create_directory_symlink(theirs, pluginFile("images"));
        writeTextFile(pluginFile("layouts/notes.txt"), "a note");
        fs::create_symlink(root.path() / "outside.json", pluginFile("layouts/" + kOtherUuid + ".json"));
        before = folderSnapshot(theirs);
        layoutsBefore = folderSnapshot(pluginFile("layouts"));
    }

    const fs::path theirs = root.path() / "their-pictures";
    const std::string kOtherUuid = "ffeeddccbbaa99887766554433221100";
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> layoutsBefore;
};

TEST_F(CompanionAmongOthersFiles, ItRemovesAndWritesOnlyItsOwnFilesAndNeverThroughALink) {
    EXPECT_EQ(folderSnapshot(theirs), before) << "nothing removed at the start";
    EXPECT_EQ(folderSnapshot(pluginFile("layouts")), layoutsBefore);
    appearBeforeTheLink("key", "Keypad", "GEAR", 0);
    appearBeforeTheLink("dial", "Encoder", "HDG", 1);
    const auto plugin = connectPlugin();
    plugin->send(json{{"Message", "Update Full Image ID"},
                      {"Context", "key"},
                      {"Image ID", 7},
                      {"State", 0},
                      {"Base64", base64Encode(kPng)}});
    const auto image = app.waitFor(
        [](const json& m) { return request("setImage", "key")(m) && m["payload"]["image"] != ""; }, kWait);
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)["payload"]["image"], "data:image/png;base64," + base64Encode(kPng));
    const std::string layout = R"({"id":"custom","items":[]})";
    for (const std::string& uuid : {kUuid, kOtherUuid}) {
        plugin->send(json{{"Message", "Set Layout Cache"},
                          {"Context", "dial"},
                          {"UUID", uuid},
                          {"BASE64", base64Encode(layout)}});
        ASSERT_TRUE(app.waitFor(
            [&uuid](const json& m) {
                return request("setFeedbackLayout", "dial")(m) &&
                       m["payload"]["layout"] == "layouts/" + uuid + ".json";
            },
            kWait));
    }
    EXPECT_EQ(readWholeFile(pluginFile("layouts/" + kUuid + ".json")), layout);
    EXPECT_EQ(readWholeFile(pluginFile("layouts/" + kOtherUuid + ".json")), layout)
        << "its own file in place of the link";
    EXPECT_EQ(folderSnapshot(theirs), before) << "no picture written through the link";
    EXPECT_EQ(readWholeFile((root.path() / "outside.json").string()), "{\"theirs\":true}");

    closeAndWaitForExit();
    EXPECT_EQ(folderSnapshot(theirs), before) << "nothing removed at the end";
    EXPECT_EQ(folderSnapshot(pluginFile("layouts")),
              (std::map<std::string, std::string>{{"notes.txt", "a note"}}));
    EXPECT_EQ(readWholeFile((root.path() / "outside.json").string()), "{\"theirs\":true}");
    const std::string log = readWholeFile(pluginFile("log.txt"));
    const std::string link = "images is a link, not a folder of SD-Tovenal's own";
    EXPECT_EQ(countOf(log, "[ERROR] " + link + ": SD-Tovenal removes nothing there and writes nothing to it"),
              1u)
        << log;
    EXPECT_EQ(countOf(log, "[ERROR] Not written: " + link), 1u) << log;
    EXPECT_EQ(countOf(log, "[ERROR]"), 2u) << log;
}

// A host that unpacks a plugin may drop its empty folders: the companion makes them, and the
// dial's picture and layout are there for the Stream Deck to read.
class CompanionWithoutItsFolders : public CompanionEndToEnd {
  protected:
    void layOutPluginFolder() override { fs::create_directories(root.path() / "plugin"); }
};

TEST_F(CompanionWithoutItsFolders, ItMakesThemAndWritesPicturesAndLayouts) {
    EXPECT_TRUE(fs::is_directory(pluginFile("images")));
    EXPECT_TRUE(fs::is_directory(pluginFile("layouts")));
    fs::remove(pluginFile("images"));
    fs::remove(pluginFile("layouts"));
    appearBeforeTheLink("dial", "Encoder", "HDG", 0);
    const auto plugin = connectPlugin();
    const std::string layout =
        R"({"id":"custom","items":[{"key":"icon","type":"pixmap","rect":[0,0,48,48]}]})";
    plugin->send(json{{"Message", "Set Layout Cache"},
                      {"Context", "dial"},
                      {"UUID", kUuid},
                      {"BASE64", base64Encode(layout)}});
    plugin->send(json{{"Message", "Update Full Image ID"},
                      {"Context", "dial"},
                      {"Image ID", 7},
                      {"State", 0},
                      {"Base64", base64Encode(kPng)}});
    ASSERT_TRUE(app.waitFor(feedbackWith("dial", json{{"icon", "images/7.png"}}), kWait));
    EXPECT_EQ(readWholeFile(pluginFile("layouts/" + kUuid + ".json")), layout);
    EXPECT_EQ(readWholeFile(pluginFile("images/7.png")), kPng);
    closeAndWaitForExit();
    EXPECT_EQ(readWholeFile(pluginFile("log.txt")).find("[ERROR]"), std::string::npos);
}

// "log.txt" that is a link to a file elsewhere, or a named pipe nobody reads: it is left as it is
// (the file unchanged, the pipe not waited on) and the log goes to standard error.
struct LogCase {
    const char* name;
    void (*make)(const fs::path& log, const fs::path& outside);
};

const LogCase kLogCases[] = {
    {"link", [](const fs::path& log, const fs::path& outside) { fs::create_symlink(outside, log); }},
    {"pipe", [](const fs::path& log, const fs::path&) { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }},
};

void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

class CompanionWithAStrangeLog : public CompanionEndToEnd, public testing::WithParamInterface<LogCase> {
  protected:
    void layOutPluginFolder() override {
        CompanionEndToEnd::layOutPluginFolder();
        writeTextFile(outside().string(), kTheirs);
        GetParam().make(pluginFile("log.txt"), outside());
    }
    fs::path outside() const { return root.path() / "their-diary.txt"; }
    const std::string kTheirs = "dear diary";
};

TEST_P(CompanionWithAStrangeLog, IsLeftAsItIsAndTheLogGoesToStandardError) {
    app.send(willAppear("key", "Keypad", "GEAR", 0));
    const auto plugin = connectPlugin();
    closeAndWaitForExit();
    EXPECT_EQ(readWholeFile(outside().string()), kTheirs);
    const fs::file_status status = fs::symlink_status(pluginFile("log.txt"));
    EXPECT_EQ(status.type(),
              std::string(GetParam().name) == "link" ? fs::file_type::symlink : fs::file_type::fifo);
    const std::string log = standardError();
    EXPECT_NE(
        log.find("[WARNING] SD-Tovenal: log.txt is not a regular file of SD-Tovenal's folder (a link, a "
                 "pipe or the like); it is left as it is and the log goes to standard error"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Shutting Down Tovenal Stream Deck Plugin"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CompanionWithAStrangeLog, testing::ValuesIn(kLogCases),
                         [](const testing::TestParamInfo<LogCase>& info) {
                             return std::string(info.param.name);
                         });

// Standard error a pipe whose reading end the test holds, as a host that starts the companion and
// never reads it, or closes it: a flood of malformed events from the application (a line each)
// neither stops the companion's Stream Deck thread nor ends the companion.
struct StandardErrorCase {
    const char* name;
    bool logIsAFolder; // the log then goes to standard error
    bool readerGone;
};

const StandardErrorCase kStandardErrorCases[] = {
    {"NeverReadLogFile", false, false},
    {"NeverReadNoLogFile", true, false},
    {"ReaderGoneNoLogFile", true, true},
};

void PrintTo(const StandardErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class CompanionWithAStandardErrorPipe : public CompanionEndToEnd,
                                        public testing::WithParamInterface<StandardErrorCase> {
  protected:
    void SetUp() override {
        ASSERT_EQ(mkfifo(standardErrorFile().c_str(), 0644), 0);
        readEnd = ::open(standardErrorFile().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(readEnd, 0);
        CompanionEndToEnd::SetUp();
    }
    void TearDown() override { closeReader(); }
    void layOutPluginFolder() override {
        CompanionEndToEnd::layOutPluginFolder();
        if (GetParam().logIsAFolder) {
            fs::create_directories(pluginFile("log.txt"));
        }
    }
    std::string standardErrorFile() const override { return (root.path() / "stderr.pipe").string(); }
    // What the pipe holds now, added to what was read before; read only while the test starts.
    std::string standardError() override {
        char buffer[4096];
        for (ssize_t n; readEnd >= 0 && (n = ::read(readEnd, buffer, sizeof buffer)) > 0;) {
            taken.append(buffer, static_cast<size_t>(n));
        }
        return taken;
    }
    void closeReader() {
        if (readEnd >= 0) {
            ::close(readEnd);
            readEnd = -1;
        }
    }

    int readEnd = -1;
    std::string taken;
};

TEST_P(CompanionWithAStandardErrorPipe, TheCompanionServesOn) {
    if (GetParam().readerGone) {
        closeReader();
    }
    constexpr int kMalformedEvents = 3000; // far more lines than a pipe holds
    for (int i = 0; i < kMalformedEvents; ++i) {
        app.sendText("not an event");
    }
    app.send(willAppear("key", "Keypad", "GEAR", 0));
    EXPECT_TRUE(app.waitFor(request("setFeedbackLayout", "key"), kWait)) << "the Stream Deck thread answers";
    const auto plugin = connectPlugin();
    app.send(json{{"event", "keyDown"}, {"context", "key"}, {"device", "dev1"}});
    EXPECT_TRUE(plugin->waitForText(isKind("Key Down"), kWait)) << "the link is served";
    closeAndWaitForExit();
    if (!GetParam().logIsAFolder) {
        EXPECT_NE(
            readWholeFile(pluginFile("log.txt")).find("ESD: Invalid event from the Stream Deck application"),
            std::string::npos)
            << "the kit's lines reach the companion's log";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CompanionWithAStandardErrorPipe, testing::ValuesIn(kStandardErrorCases),
                         [](const testing::TestParamInfo<StandardErrorCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

uintmax_t folderBytes(const fs::path& folder) {
    uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return bytes;
}

// Whatever another program on the machine sends to the companion's port, the plugin still links
// at once, and the companion's memory, pictures and log stay bounded.
class CompanionAmongLocalPrograms : public CompanionEndToEnd {
  protected:
    // The product's handshake time: each idle connection is held that long.
    void SetUp() override { start(root.path() / "plugin", {{"TOVENAL_SD_HELLO_MS", "5000"}}); }

    // A figure of the companion's /proc status in bytes ("VmRSS", "VmHWM").
    uintmax_t statusBytes(const std::string& field) const {
        const std::string status = readWholeFile("/proc/" + std::to_string(companion->pid()) + "/status");
        const size_t at = status.find(field + ":");
        return at == std::string::npos ? 0 : std::stoull(status.substr(at + field.size() + 1)) * 1024;
    }
};
} // namespace

TEST_F(CompanionAmongLocalPrograms, IdleConnectionsDoNotKeepThePluginOut) {
    // Beyond 16 waiting at once the oldest make room.
    for (const int idleCount : {8, 40}) {
        std::vector<std::unique_ptr<RawLinkPeer>> idle;
        for (int i = 0; i < idleCount; ++i) {
            idle.push_back(std::make_unique<RawLinkPeer>(linkPort));
        }
        const auto begin = std::chrono::steady_clock::now();
        FakePlugin plugin(linkPort, 200);
        plugin.setHeartbeats(true);
        ASSERT_TRUE(plugin.waitForText(isKind("Group Message"), kWait)) << idleCount;
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        EXPECT_LT(waited.count(), 8000) << idleCount << " idle connections kept the plugin out (ms)";
    }
    EXPECT_EQ(timesInFile(pluginFile("log.txt"), "[WARNING] More than 16 clients waited for the handshake at "
                                                 "once; the oldest are dropped to make room"),
              1);
}

// 1 MB pictures under ever new numbers, four times the bound: the dial shows the last one.
TEST_F(CompanionAmongLocalPrograms, PicturesUnderEverNewNumbersKeepMemoryAndTheFolderBounded) {
    appearBeforeTheLink("dial", "Encoder", "HDG", 0);
    const auto plugin = connectPlugin();
    const std::string picture = base64Encode(std::string(768 * 1024, 'p'));
    constexpr uint32_t kPictures = 128;
    for (uint32_t id = 1; id <= kPictures; ++id) {
        plugin->send(json{{"Message", "Update Full Image ID"},
                          {"Context", "dial"},
                          {"Image ID", id},
                          {"State", 0},
                          {"Base64", picture}});
    }
    const std::string last = "images/" + std::to_string(kPictures) + ".png";
    // 128 MB to decode and write: 20 s under the thread sanitizer on two cores, more when they are busy.
    ASSERT_TRUE(app.waitFor(feedbackWith("dial", json{{"icon", last}}), 300s));
    EXPECT_TRUE(fs::exists(pluginFile(last))) << "the picture the dial shows stays";
    const uintmax_t folder = folderBytes(pluginFile("images"));
    EXPECT_LE(folder, 25u * 1024 * 1024) << "32 MB of Base64 text is 24 MB of files";
    EXPECT_GT(folder, 16u * 1024 * 1024) << "the pictures used lately stay";
    if (!kSanitized) {
        EXPECT_LT(statusBytes("VmRSS"), 96u * 1024 * 1024);
    }
    EXPECT_EQ(timesInFile(pluginFile("log.txt"), "[WARNING] The pictures from X-Plane passed 33554432 bytes"),
              1);
}

// 256 KB layouts under ever new UUIDs, four times the bound, for one dial while another shows its
// own: both dials' layouts stay, and one dropped as unused falls back to the shipped one.
TEST_F(CompanionAmongLocalPrograms, LayoutsUnderEverNewUuidsKeepTheFolderBounded) {
    appearBeforeTheLink("shown", "Encoder", "HDG", 0);
    appearBeforeTheLink("dial", "Encoder", "ALT", 1);
    const auto plugin = connectPlugin();
    const auto uuidOf = [](int number) {
        char uuid[33];
        std::snprintf(uuid, sizeof uuid, "%032x", number);
        return std::string(uuid);
    };
    const auto setLayoutCache = [&](const std::string& context, int number, const std::string& layout) {
        plugin->send(json{{"Message", "Set Layout Cache"},
                          {"Context", context},
                          {"UUID", uuidOf(number)},
                          {"BASE64", base64Encode(layout)}});
    };
    const auto layoutIs = [](const std::string& context, const std::string& layout) {
        return [context, layout](const json& m) {
            return request("setFeedbackLayout", context)(m) && m["payload"]["layout"] == layout;
        };
    };
    const std::string shown = R"({"id":"custom","items":[]})";
    setLayoutCache("shown", 0, shown);
    constexpr int kLayouts = 128;
    const std::string padding(256 * 1024, 'l');
    for (int number = 1; number <= kLayouts; ++number) {
        setLayoutCache("dial", number,
                       R"({"id":"custom","items":[],"n":)" + std::to_string(number) + "}" + padding);
    }
    const std::string last = "layouts/" + uuidOf(kLayouts) + ".json";
    ASSERT_TRUE(app.waitFor(layoutIs("dial", last), 300s));
    EXPECT_EQ(readWholeFile(pluginFile("layouts/" + uuidOf(0) + ".json")), shown)
        << "a layout a dial shows stays";
    EXPECT_TRUE(fs::exists(pluginFile(last)));
    const uintmax_t folder = folderBytes(pluginFile("layouts"));
    EXPECT_LE(folder, 8u * 1024 * 1024);
    EXPECT_GT(folder, 6u * 1024 * 1024) << "the layouts used lately stay";
    EXPECT_EQ(
        timesInFile(pluginFile("log.txt"), "[WARNING] The dial layouts from X-Plane passed 8388608 bytes"),
        1);

    plugin->send(json{{"Message", "Set Layout"}, {"Context", "dial"}, {"UUID", uuidOf(1)}});
    EXPECT_TRUE(app.waitFor(layoutIs("dial", "Tovenal-Layout.json"), kWait));
    EXPECT_NE(ownLog().find("[WARNING] Layout " + uuidOf(1) + " is not kept"), std::string::npos);
}

// Clients that say "{Hello}" again and again, send a frame that is not JSON and close: each would
// add about 6 KB of lines, 3.6 MB in all.
TEST_F(CompanionAmongLocalPrograms, ConnectionsWithoutEndKeepTheLogBounded) {
    const std::string junk(300, 'j');
    std::string greetings;
    for (int i = 0; i < 100; ++i) {
        greetings += frameLinkText(LinkText::Hello);
    }
    for (int i = 0; i < 600; ++i) {
        RawLinkPeer client(linkPort);
        client.sendBytes(greetings + frameLinkText(junk));
    }
    RawLinkPeer last(linkPort);
    last.send("the last one");
    // 60,000 greetings to answer: slow under the thread sanitizer on two busy cores.
    const auto end = std::chrono::steady_clock::now() + 300s;
    while (ownLog().find("not completed the handshake: the last one") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the last client's frame is never handled";
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_LE(fs::file_size(pluginFile("log.txt")), 1024u * 1024 + 4096);
    EXPECT_NE(ownLog().find("[WARNING] log.txt passed 1048576 bytes: it was started again"),
              std::string::npos);
}

// 16 clients each send a 63 MB frame before their handshake: each is dropped within its first few
// KB, so the companion holds a few KB for each (its frame buffer's bound), and the plugin links.
TEST_F(CompanionAmongLocalPrograms, LargeFramesBeforeTheHandshakeAreNotRead) {
    const std::string frame = frameLinkText(std::string(63u * 1024 * 1024, 'x'));
    const uintmax_t before = statusBytes("VmHWM");
    for (size_t i = 0; i < 16; ++i) {
        RawLinkPeer client(linkPort);
        try {
            client.sendBytes(frame);
        } catch (const std::exception&) {
            // Dropped while it sent.
        }
    }
    const std::string dropped = "[WARNING] Dropped a client that sent a frame longer than 4096 bytes before "
                                "it completed the handshake";
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (timesInFile(pluginFile("log.txt"), dropped) < 16) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "a client that sent 63 MB is not dropped";
        std::this_thread::sleep_for(5ms);
    }
    if (!kSanitized) {
        EXPECT_LT(statusBytes("VmHWM") - before, 16u * 1024 * 1024) << "far below the 1 GB sent";
    }
    connectPlugin();
}

namespace {
// A frame of tens of MB takes seconds to pass: the link may not count it as silence meanwhile.
class CompanionWithALongSilenceLimit : public CompanionAmongLocalPrograms {
  protected:
    void SetUp() override {
        start(root.path() / "plugin", {{"TOVENAL_SD_HELLO_MS", "5000"}, {"TOVENAL_SD_SILENCE_MS", "600000"}});
    }
};
} // namespace

// A 60 MB title, refused once read: reading it costs the companion about twice its size.
TEST_F(CompanionWithALongSilenceLimit, AHugeFrameCostsAboutTwiceItsSize) {
    if (kSanitized) {
        GTEST_SKIP() << "the sanitizers' own memory hides the companion's";
    }
    appearBeforeTheLink("key", "Keypad", "GEAR", 0);
    const auto plugin = connectPlugin();
    constexpr size_t kTitle = 60u * 1024 * 1024;
    const std::string frame =
        json{{"Message", "Set Title"}, {"Context", "key"}, {"Title", std::string(kTitle, 't')}}.dump();
    const uintmax_t before = statusBytes("VmHWM");
    plugin->send(frame);
    const std::string refused = "[WARNING] Ignored a \"Set Title\" message from X-Plane: its Title is " +
                                std::to_string(kTitle) + " bytes long";
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (ownLog().find(refused) == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the title is never read" << ownLog();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_LT(statusBytes("VmHWM") - before, kTitle * 9 / 4);
}
