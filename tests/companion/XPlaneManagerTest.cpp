#include "SD-Tovenal/XPlaneManager.h"
#include "SD-Tovenal/Logger.h"
#include "SD-Tovenal/Tovenal.h"

#include "common/LinkFraming.h"
#include "common/LinkProtocol.h"
#include "platform/net/TcpServer.h"

#include "RawLinkPeer.h"
#include "RecordingConnection.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using nlohmann::json;

namespace {
// A JSON text of the link, not one of its fixed texts.
std::function<bool(const std::string&)> isJson() {
    return [](const std::string& text) { return text.size() > 1 && text[0] == '{' && text[1] == '"'; };
}

// The link manager with its real threads and server, shortened periods, and a bare TCP peer in
// the X-Plane plugin's place.
class XPlaneManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Logger::start();
        plugin = Tovenal::getInstance();
        plugin->SetConnectionManager(connection);
        timings.port = 0;
        timings.startDelayMs = 0;
        timings.heartbeatMs = 100;
        timings.silenceMs = 1500;
        timings.keepAliveMs = 150;
        timings.stopPauseMs = 50;
    }
    void TearDown() override {
        XPlaneManager::deleteInstance();
        Tovenal::deleteInstance();
        Logger::stop();
    }

    // Starts the manager, shows one key, and connects a peer.
    std::unique_ptr<RawLinkPeer> connect() {
        manager = XPlaneManager::createInstance(timings);
        plugin->WillAppearForAction(Tovenal::kActionIdentifier, "k1",
                                    json{{"controller", "Keypad"}, {"settings", {{"KeyName", "GEAR"}}}},
                                    "dev1");
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (manager->serverPort() == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        return std::make_unique<RawLinkPeer>(manager->serverPort());
    }

    // Hello both ways, then Welcome; returns the group message that answers it.
    json handshake(RawLinkPeer& peer) {
        EXPECT_TRUE(peer.waitForText(textIs(LinkText::Hello), 60s)) << "the companion says Hello on its own";
        peer.send(LinkText::Hello);
        EXPECT_TRUE(peer.waitForText(textIs(LinkText::Hello), 60s)) << "and answers a Hello with one";
        peer.send(LinkText::Welcome);
        const auto group = peer.waitForText(messageKindIs("Group Message"), 60s);
        EXPECT_TRUE(group);
        return group ? json::parse(*group) : json();
    }

    bool logHas(const std::string& text) const {
        return readWholeFile("log.txt").find(text) != std::string::npos;
    }
    int logCount(const std::string& text) const { return timesInFile("log.txt", text); }
    // Waits until the log holds the text that many times.
    bool waitForLog(const std::string& text, int times = 1) const {
        return waitUntil([&] { return logCount(text) >= times; });
    }
    static bool waitUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    TempFolder folder;
    WorkingFolder inside{folder.path()};
    std::shared_ptr<RecordingConnection> connection = std::make_shared<RecordingConnection>();
    Tovenal* plugin = nullptr;
    XPlaneManager* manager = nullptr;
    LinkTimings timings;
};
} // namespace

// Made before the handshake: the key's announcement waits for it and goes ahead of the group, the
// press is dropped, and so is the release that follows once the link is up.
TEST_F(XPlaneManagerTest, AnnouncementsWaitForTheHandshakeInputIsDropped) {
    auto peer = connect();
    plugin->KeyDownForAction(Tovenal::kActionIdentifier, "k1", json::object(), "dev1");
    ASSERT_TRUE(peer->waitForText(textIs(LinkText::Hello), 60s));
    EXPECT_FALSE(XPlaneManager::isConnected());
    peer->send(LinkText::Welcome);
    EXPECT_EQ(json::parse(*peer->waitForText(isJson(), 60s))["Message"], "Add Device");
    EXPECT_EQ(json::parse(*peer->waitForText(isJson(), 60s))["Message"], "Add Context");
    const json group = json::parse(*peer->waitForText(isJson(), 60s));
    EXPECT_EQ(group["Message"], "Group Message") << "the press made before the handshake is dropped";
    EXPECT_EQ(group["Messages"]["0"], (json{{"Message", "API Version"}, {"Version", 3}}));
    EXPECT_EQ(group["Messages"]["1"]["Device ID"], "dev1");
    EXPECT_EQ(group["Messages"]["2"]["Context"], "k1");
    EXPECT_EQ(group["Messages"]["3"]["Message"], "Force Refresh");
    EXPECT_TRUE(XPlaneManager::isConnected());
    EXPECT_TRUE(logHas("Got Welcome Message"));

    plugin->KeyUpForAction(Tovenal::kActionIdentifier, "k1", json::object(), "dev1");
    plugin->KeyDownForAction(Tovenal::kActionIdentifier, "k1", json::object(), "dev1");
    plugin->KeyUpForAction(Tovenal::kActionIdentifier, "k1", json::object(), "dev1");
    EXPECT_EQ(json::parse(*peer->waitForText(isJson(), 60s)),
              (json{{"Message", "Key Down"}, {"Context", "k1"}}))
        << "the release of the dropped press is dropped too";
    EXPECT_EQ(json::parse(*peer->waitForText(isJson(), 60s)),
              (json{{"Message", "Key Up"}, {"Context", "k1"}}));
}

TEST_F(XPlaneManagerTest, TheHandshakeAnswersEveryHello) {
    auto peer = connect();
    const json group = handshake(*peer);
    EXPECT_EQ(group["Messages"].size(), 4u);
    EXPECT_TRUE(logHas("TCP Server is listening for X-Plane on port"));
    EXPECT_TRUE(logHas("Got Hello Message, sending another Hello"));
}

TEST_F(XPlaneManagerTest, AnIdleLinkCarriesHeartbeatsAndKeepAlives) {
    auto peer = connect();
    handshake(*peer);
    peer->texts().clear();
    const size_t bellsBefore = peer->bellsReceived();
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + 30s;
    while ((peer->texts().size() < 4 || peer->bellsReceived() - bellsBefore < 3) &&
           std::chrono::steady_clock::now() < deadline) {
        peer->listen(50ms);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_GE(peer->texts().size(), 4u);
    for (const std::string& text : peer->texts()) {
        EXPECT_EQ(text, LinkText::Heartbeat);
    }
    EXPECT_GE(peer->bellsReceived() - bellsBefore, 3u);
    // One heartbeat per period at most (one more may have been on its way): a slow machine only
    // makes the allowance larger.
    const auto periods = elapsed / std::chrono::milliseconds(timings.heartbeatMs);
    EXPECT_LE(peer->texts().size(), static_cast<size_t>(periods) + 2);
}

TEST_F(XPlaneManagerTest, SilenceResetsTheKeysAndStartsOver) {
    timings.silenceMs = 400;
    auto peer = connect();
    handshake(*peer);
    // A Hello after the Welcome is answered; the fresh Hello after the silence comes all the same.
    peer->send(LinkText::Hello);
    ASSERT_TRUE(peer->waitForText(textIs(LinkText::Hello), 60s));
    connection->clear();
    peer->texts().clear();
    EXPECT_TRUE(peer->waitForText(textIs(LinkText::Hello), 60s))
        << "after the silence the handshake starts over";
    EXPECT_FALSE(XPlaneManager::isConnected());
    EXPECT_TRUE(logHas("No Heartbeat, disconnected"));
    const auto requests = connection->requestsFor("k1");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0]["payload"]["image"], "");
    EXPECT_EQ(requests[1]["payload"]["title"], "");
}

TEST_F(XPlaneManagerTest, ThePluginsMessagesBecomeStreamDeckRequests) {
    auto peer = connect();
    handshake(*peer);
    connection->clear();
    peer->send(json{{"Message", "Set Title"}, {"Context", "k1"}, {"Title", "UP"}}.dump());
    peer->send("{broken");
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (connection->requests().empty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(connection->requests().size(), 1u);
    EXPECT_EQ(connection->requests()[0]["payload"]["title"], "UP");
    const std::string invalid = "Invalid JSON format. Data was:\n\n{broken";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!logHas(invalid) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(logHas(invalid));
}

// A second companion finds the port taken: it says so once, tries again on its own, and serves
// the plugin once the first one has gone; stopping works while it waits.
TEST_F(XPlaneManagerTest, ATakenPortIsTriedAgainUntilItIsFree) {
    auto other = std::make_unique<TcpServer>(0);
    ASSERT_TRUE(other->open());
    const uint16_t port = other->port();
    timings.port = port;
    manager = XPlaneManager::createInstance(timings);
    const std::string unable =
        "Unable to start the TCP server. Possible conflict on TCP port " + std::to_string(port);
    ASSERT_TRUE(waitForLog(unable));
    plugin->KeyDownForAction(Tovenal::kActionIdentifier, "k1", json::object(), "dev1");
    other.reset();
    ASSERT_TRUE(waitForLog("TCP Server is listening for X-Plane on port " + std::to_string(port)));
    EXPECT_EQ(logCount(unable), 1) << "one line, however often it was tried";
    RawLinkPeer peer(port);
    handshake(peer);
    XPlaneManager::deleteInstance();
    EXPECT_EQ(XPlaneManager::existingInstance(), nullptr);

    TcpServer taken(port);
    ASSERT_TRUE(taken.open());
    const int before = logCount(unable);
    manager = XPlaneManager::createInstance(timings);
    ASSERT_TRUE(waitForLog(unable, before + 1));
    XPlaneManager::deleteInstance();
    EXPECT_EQ(XPlaneManager::existingInstance(), nullptr) << "stopped while the port is taken";
}

TEST_F(XPlaneManagerTest, StoppingDoesNotWaitForTheStartDelay) {
    timings.startDelayMs = 60000;
    manager = XPlaneManager::createInstance(timings);
    const auto start = std::chrono::steady_clock::now();
    XPlaneManager::deleteInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(timings.startDelayMs))
        << "stopping waited for the start delay to end";
}

// A local program that has not completed the handshake within the handshake time is dropped,
// whatever it sent, and the next client, a plugin that only answers our "{Hello}", gets a Hello of
// its own and links.
TEST_F(XPlaneManagerTest, AClientThatDoesNotCompleteTheHandshakeIsDropped) {
    timings.helloMs = 1000;
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"silent", {}},
        {"a Hello only", {LinkText::Hello}},
        {"heartbeats", {LinkText::Heartbeat, LinkText::Hello, LinkText::Heartbeat}},
    };
    const std::string dropped =
        "[WARNING] Dropped a client that did not complete the handshake within 1000 ms";
    manager = XPlaneManager::createInstance(timings);
    ASSERT_TRUE(waitForLog("TCP Server is listening"));
    int round = 0;
    for (const auto& [name, texts] : cases) {
        RawLinkPeer client(manager->serverPort());
        ASSERT_TRUE(client.waitForText(textIs(LinkText::Hello), 60s)) << name << " is served first";
        for (const std::string& text : texts) {
            client.send(text);
        }
        EXPECT_TRUE(client.waitForClose(60s)) << name;
        EXPECT_EQ(logCount(dropped), ++round) << name;
        RawLinkPeer plugin(manager->serverPort());
        ASSERT_TRUE(plugin.waitForText(textIs(LinkText::Hello), 60s)) << name;
        plugin.send(LinkText::Welcome);
        EXPECT_TRUE(plugin.waitForText(messageKindIs("Group Message"), 60s)) << name;
    }
}

// A plugin back on a new connection while both ends still count the link as up beats on and
// answers our "{Hello}": it is served on past the handshake time. The limit leaves the round trip
// of the handshake room on slow, busy machines.
TEST_F(XPlaneManagerTest, APluginBackOnANewConnectionThatBeatsOnIsKept) {
    timings.helloMs = 2000;
    auto first = connect();
    handshake(*first);
    first.reset();
    RawLinkPeer again(manager->serverPort());
    again.send(LinkText::Heartbeat);
    ASSERT_TRUE(again.waitForText(textIs(LinkText::Hello), 60s));
    // The companion took the connection before it said "{Hello}": its limit ends before this.
    const auto pastTheLimit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timings.helloMs);
    again.send(LinkText::Welcome);
    while (std::chrono::steady_clock::now() <= pastTheLimit) {
        again.send(LinkText::Heartbeat);
        again.listen(100ms);
    }
    // A companion that dropped it would do so right after it passed the first title on: the
    // second, sent once the first arrived, never comes.
    for (const char* title : {"back", "still"}) {
        again.send(json{{"Message", "Set Title"}, {"Context", "k1"}, {"Title", title}}.dump());
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (connection->requestsFor("k1").empty() ||
               connection->requestsFor("k1").back().dump().find(title) == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "the title \"" << title << "\" never came";
            std::this_thread::sleep_for(5ms);
        }
    }
    EXPECT_FALSE(logHas("Dropped a client"));
}

// A "{Welcome}" sent before the companion's "{Hello}" reached the client (here, while it waited
// in the listen queue behind the linked plugin) answers nothing: the link stays down, the title
// and picture it sends change nothing, and the client gets no device, context or key press until
// it answers the Hello it is sent.
TEST_F(XPlaneManagerTest, AWelcomeBeforeOurHelloChangesNothing) {
    auto holder = connect();
    handshake(*holder);
    RawLinkPeer intruder(manager->serverPort());
    intruder.send(LinkText::Welcome);
    intruder.send(json{{"Message", "Set Title"}, {"Context", "k1"}, {"Title", "after the Welcome"}}.dump());
    intruder.send(json{{"Message", "Update Full Image ID"},
                       {"Context", "k1"},
                       {"Image ID", 3},
                       {"State", 0},
                       {"Base64", "iVBORw0KGgo="}}
                      .dump());
    holder.reset();
    ASSERT_TRUE(waitForLog("[WARNING] Ignored a frame from a client that has not completed the handshake: "
                           "{\"Context\":\"k1\",\"Message\":\"Set Title\",\"Title\":\"after the Welcome\"}"))
        << "the frames were read";
    EXPECT_FALSE(XPlaneManager::isConnected());
    for (const json& request : connection->requestsFor("k1")) {
        EXPECT_EQ(request.dump().find("after the Welcome"), std::string::npos) << request.dump();
        EXPECT_EQ(request.dump().find("3.png"), std::string::npos) << request.dump();
    }
    EXPECT_FALSE(std::filesystem::exists("images/3.png"));
    EXPECT_FALSE(logHas("from X-Plane"));
    const std::string a = Tovenal::kActionIdentifier;
    plugin->WillAppearForAction(a, "k2", json{{"controller", "Keypad"}, {"settings", {{"KeyName", "FLAPS"}}}},
                                "dev2");
    plugin->KeyDownForAction(a, "k1", json::object(), "dev1");
    plugin->KeyUpForAction(a, "k1", json::object(), "dev1");
    ASSERT_TRUE(intruder.waitForText(textIs(LinkText::Hello), 60s));
    const int welcomesBefore = logCount("Got Welcome Message");
    intruder.send(LinkText::Welcome);
    // Logged once the handshake's whole state is queued: the marker goes out after it.
    ASSERT_TRUE(waitForLog("Got Welcome Message", welcomesBefore + 1));
    plugin->TouchTabForAction(a, "end", json::object(), "dev1");
    std::vector<std::string> kinds;
    for (auto text = intruder.waitForText(isJson(), 60s); text; text = intruder.waitForText(isJson(), 60s)) {
        const json message = json::parse(*text);
        if (message.value("Context", "") == "end") {
            break;
        }
        kinds.push_back(message["Message"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Add Device", "Add Context", "Group Message"}))
        << "the key's announcements wait for the handshake, the key press made before it is dropped";
}

// Peers that answer "{Hello}" with "{Welcome}" and close at once leave the link down with no
// connection: the next client is greeted at once, and a press and its release reach it together or
// not at all.
TEST_F(XPlaneManagerTest, AWelcomeFromAConnectionThatEndedChangesNothing) {
    timings.silenceMs = 3600 * 1000;
    timings.helloMs = 3600 * 1000;
    manager = XPlaneManager::createInstance(timings);
    plugin->WillAppearForAction(Tovenal::kActionIdentifier, "k1",
                                json{{"controller", "Keypad"}, {"settings", {{"KeyName", "GEAR"}}}}, "dev1");
    ASSERT_TRUE(waitForLog("TCP Server is listening"));
    for (int round = 0; round < 50; ++round) {
        RawLinkPeer peer(manager->serverPort());
        ASSERT_TRUE(peer.waitForText(textIs(LinkText::Hello), 60s)) << "round " << round;
        peer.send(LinkText::Welcome);
    }
    RawLinkPeer next(manager->serverPort());
    ASSERT_TRUE(next.waitForText(textIs(LinkText::Hello), 60s))
        << "greeted at once, not after the silence limit";
    const std::string a = Tovenal::kActionIdentifier;
    plugin->KeyDownForAction(a, "k1", json::object(), "dev1");
    plugin->KeyUpForAction(a, "k1", json::object(), "dev1");
    next.send(LinkText::Welcome);
    // Not the link being up: it may come up for a moment on the last peer, whose Welcome can be
    // handled before its end is seen.
    ASSERT_TRUE(next.waitForText(messageKindIs("Group Message"), 60s)) << "linked on this connection";
    plugin->KeyDownForAction(a, "k1", json::object(), "dev1");
    plugin->KeyUpForAction(a, "k1", json::object(), "dev1");
    plugin->TouchTabForAction(a, "end", json::object(), "dev1");
    int presses = 0;
    int releases = 0;
    for (auto text = next.waitForText(isJson(), 60s); text; text = next.waitForText(isJson(), 60s)) {
        const json message = json::parse(*text);
        if (message.value("Context", "") == "end") {
            break;
        }
        presses += message["Message"] == "Key Down" ? 1 : 0;
        releases += message["Message"] == "Key Up" ? 1 : 0;
    }
    EXPECT_EQ(presses, releases) << "a press without its release begins a command that never ends";
    EXPECT_EQ(presses, 1) << "the pair made after the handshake";
}

// A linked client that floods the companion with frames that are not JSON gets one warning, and
// once it has left the plugin links at once.
TEST_F(XPlaneManagerTest, InvalidFramesGetOneWarningAndThePluginLinksOnceTheirSenderLeaves) {
    timings.silenceMs = 3600 * 1000;
    timings.helloMs = 3600 * 1000;
    {
        auto flood = connect();
        handshake(*flood);
        std::string bytes;
        for (int i = 0; i < 100000; ++i) {
            bytes += "\x02x\x03";
        }
        try {
            flood->sendBytes(bytes);
        } catch (const std::exception&) {
            // Dropped for filling the queue while it sent.
        }
        ASSERT_TRUE(waitForLog("Invalid JSON format")) << "its frames are handled";
    }
    RawLinkPeer plugin(manager->serverPort());
    handshake(plugin);
    EXPECT_EQ(logCount("Invalid JSON format"), 1);
    EXPECT_LE(logCount("[WARNING] Dropped a client that sent more than"), 1);
}

// With the link up every press, turn and tap goes to the plugin as one message (or none when the
// Stream Deck's event lacks what it needs); a tap on another context marks the end of each case.
TEST_F(XPlaneManagerTest, PressesAndTurnsBecomeMessages) {
    auto peer = connect();
    handshake(*peer);
    struct Case {
        const char* name;
        std::function<void()> event;
        std::vector<json> expected;
    };
    const std::string a = Tovenal::kActionIdentifier;
    const std::vector<Case> cases = {
        {"key down",
         [&] { plugin->KeyDownForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Key Down"}, {"Context", "c"}}}},
        {"key up",
         [&] { plugin->KeyUpForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Key Up"}, {"Context", "c"}}}},
        {"dial down",
         [&] { plugin->DialDownForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Dial Down"}, {"Context", "c"}}}},
        {"dial up",
         [&] { plugin->DialUpForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Dial Up"}, {"Context", "c"}}}},
        {"dial press pressed",
         [&] {
             plugin->DialPressForAction(a, "c", json{{"pressed", true}}, "dev1");
         },
         {json{{"Message", "Dial Down"}, {"Context", "c"}}}},
        {"dial press released",
         [&] {
             plugin->DialPressForAction(a, "c", json{{"pressed", false}}, "dev1");
         },
         {json{{"Message", "Dial Up"}, {"Context", "c"}}}},
        {"dial press without flag",
         [&] {
             plugin->DialPressForAction(a, "c", json{{"pressed", 1}}, "dev1");
         },
         {}},
        {"rotate",
         [&] {
             plugin->DialRotateForAction(a, "c", json{{"ticks", -3}, {"pressed", true}}, "dev1");
         },
         {json{{"Message", "Encoder Rotate"}, {"Context", "c"}, {"Ticks", -3}, {"Pressed", true}}}},
        {"rotate without pressed",
         [&] {
             plugin->DialRotateForAction(a, "c", json{{"ticks", 2}}, "dev1");
         },
         {json{{"Message", "Encoder Rotate"}, {"Context", "c"}, {"Ticks", 2}, {"Pressed", false}}}},
        {"rotate with bad ticks",
         [&] {
             plugin->DialRotateForAction(a, "c", json{{"ticks", "2"}}, "dev1");
         },
         {}},
        {"rotate with huge ticks",
         [&] {
             plugin->DialRotateForAction(a, "c", json{{"ticks", 1e12}}, "dev1");
         },
         {}},
        {"tap",
         [&] {
             plugin->TouchTabForAction(a, "c", json{{"hold", true}}, "dev1");
         },
         {json{{"Message", "Touch Tap"}, {"Context", "c"}, {"Hold", true}}}},
        {"tap without hold",
         [&] { plugin->TouchTabForAction(a, "c", json::object(), "dev1"); },
         {json{{"Message", "Touch Tap"}, {"Context", "c"}, {"Hold", false}}}},
    };
    for (const Case& c : cases) {
        c.event();
        plugin->TouchTabForAction(a, "end", json::object(), "dev1");
        std::vector<json> sent;
        for (;;) {
            const auto text = peer->waitForText(isJson(), 60s);
            ASSERT_TRUE(text) << c.name;
            const json message = json::parse(*text);
            if (message.value("Context", "") == "end") {
                break;
            }
            sent.push_back(message);
        }
        EXPECT_EQ(sent, c.expected) << c.name;
    }
    EXPECT_TRUE(logHas("[WARNING] Ignoring a dial rotation"));
}

// The plugin falls silent past the limit (X-Plane stalls) with its connection open, and a key and
// a dial are released meanwhile: their releases go out on that connection once the handshake
// made there again is done.
TEST_F(XPlaneManagerTest, ReleasesMadeAtTheSilenceLimitGoOutAfterTheNextHandshake) {
    timings.silenceMs = 400;
    auto peer = connect();
    plugin->WillAppearForAction(Tovenal::kActionIdentifier, "d1",
                                json{{"controller", "Encoder"}, {"settings", {{"KeyName", "HDG"}}}}, "dev1");
    handshake(*peer);
    const std::string a = Tovenal::kActionIdentifier;
    plugin->KeyDownForAction(a, "k1", json::object(), "dev1");
    plugin->DialDownForAction(a, "d1", json::object(), "dev1");
    ASSERT_TRUE(peer->waitForText(messageKindIs("Key Down"), 60s));
    ASSERT_TRUE(peer->waitForText(messageKindIs("Dial Down"), 60s));
    ASSERT_TRUE(peer->waitForText(textIs(LinkText::Hello), 60s)) << "the silence limit";
    ASSERT_FALSE(XPlaneManager::isConnected());
    plugin->KeyUpForAction(a, "k1", json::object(), "dev1");
    plugin->DialPressForAction(a, "d1", json{{"pressed", false}}, "dev1");
    plugin->TouchTabForAction(a, "d1", json::object(), "dev1");
    peer->send(LinkText::Welcome);
    std::vector<std::string> input;
    for (auto text = peer->waitForText(isJson(), 60s); text; text = peer->waitForText(isJson(), 60s)) {
        const json message = json::parse(*text);
        if (message["Message"] == "Group Message") {
            break;
        }
        input.push_back(message["Message"].get<std::string>() + " " + message["Context"].get<std::string>());
    }
    EXPECT_EQ(input, (std::vector<std::string>{"Key Up k1", "Dial Up d1"}))
        << "the tap made while down is dropped";
}

// The plugin's connection ends with input on its way: none of it reaches the next connection,
// whose first text is the companion's "{Hello}".
TEST_F(XPlaneManagerTest, InputForAnEndedConnectionNeverReachesTheNext) {
    auto first = connect();
    handshake(*first);
    const std::string a = Tovenal::kActionIdentifier;
    plugin->KeyDownForAction(a, "k1", json::object(), "dev1");
    ASSERT_TRUE(first->waitForText(messageKindIs("Key Down"), 60s));
    first.reset();
    RawLinkPeer next(manager->serverPort());
    // A keep-alive shows the server serves the next connection.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (next.bellsReceived() == 0 && next.texts().empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), end);
        next.listen(10ms);
    }
    plugin->KeyUpForAction(a, "k1", json::object(), "dev1");
    plugin->DialRotateForAction(a, "k1", json{{"ticks", 1}}, "dev1");
    EXPECT_EQ(next.nextText(60s), std::optional<std::string>(LinkText::Hello));
    next.send(LinkText::Hello);
    next.send(LinkText::Welcome);
    ASSERT_TRUE(next.waitForText(messageKindIs("Group Message"), 60s));
    plugin->DialRotateForAction(a, "k1", json{{"ticks", 7}}, "dev1");
    const auto after = next.waitForText(isJson(), 60s);
    ASSERT_TRUE(after);
    EXPECT_EQ(json::parse(*after)["Ticks"], 7) << "nothing made for the ended connection comes first";
    EXPECT_TRUE(logHas("X-Plane closed the connection, disconnected"));
}

// A client that waited while another was linked is served again once that one ends: its answer
// to our "{Hello}" links it, though it came before the one that ended.
TEST_F(XPlaneManagerTest, AClientThatWaitedBehindTheLinkedOneLinksOnceItEnds) {
    timings.silenceMs = 3600 * 1000;
    timings.helloMs = 3600 * 1000;
    auto waiting = connect();
    ASSERT_TRUE(waiting->waitForText(textIs(LinkText::Hello), 60s));
    {
        RawLinkPeer linked(manager->serverPort());
        handshake(linked);
    }
    ASSERT_TRUE(waitForLog("X-Plane closed the connection, disconnected"));
    waiting->send(LinkText::Welcome);
    EXPECT_TRUE(waiting->waitForText(messageKindIs("Group Message"), 60s));
    EXPECT_TRUE(XPlaneManager::isConnected());
}

// A linked client falls silent with its connection open: at the silence limit it is no longer
// linked, and a plugin waiting behind it is greeted and links; the silent one's late answer does
// not take the link back.
TEST_F(XPlaneManagerTest, ASilentLinkedClientLetsTheNextOneLink) {
    timings.silenceMs = 1000;
    timings.helloMs = 3600 * 1000;
    auto silent = connect();
    handshake(*silent);
    RawLinkPeer next(manager->serverPort());
    ASSERT_TRUE(next.waitForText(textIs(LinkText::Hello), 60s)) << "greeted after the silence limit";
    ASSERT_TRUE(waitForLog("No Heartbeat, disconnected"));
    next.send(LinkText::Welcome);
    ASSERT_TRUE(next.waitForText(messageKindIs("Group Message"), 60s));
    EXPECT_TRUE(XPlaneManager::isConnected());
    next.send(LinkText::Heartbeat);
    ASSERT_TRUE(silent->waitForText(textIs(LinkText::Hello), 60s)) << "the silent one is greeted afresh too";
    silent->send(LinkText::Welcome);
    next.send(json{{"Message", "Set Title"}, {"Context", "k1"}, {"Title", "from the next"}}.dump());
    ASSERT_TRUE(waitUntil([&] {
        const auto requests = connection->requestsFor("k1");
        return !requests.empty() && requests.back()["payload"].value("title", "") == "from the next";
    })) << "the next one stays linked";
    EXPECT_EQ(logCount("Got Welcome Message"), 2);
}
