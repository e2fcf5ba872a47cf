// The Stream Deck link through a disable and an enable of the plugin: the companion restarted
// meanwhile, and what it sent during the disable still waiting in the link's socket at the enable.
#include "plugin/config/ConfigLoadCounter.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "tests/core/PluginFixture.h"

#include "common/LinkFraming.h"
#include "common/LinkProtocol.h"
#include "platform/net/TcpServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using nlohmann::json;

// The sample's Battery and AP Heading keys run them once at their press.
const std::string kBatteryCommand = "sim/electrical/battery_1_toggle";
const std::string kHeadingCommand = "sim/autopilot/heading";

std::string keyPress(const std::string& context) {
    return frameLinkText(json{{"Message", LinkKind::KeyDown}, {"Context", context}}.dump()) +
           frameLinkText(json{{"Message", LinkKind::KeyUp}, {"Context", context}}.dump());
}

std::string addKey(const std::string& context, const std::string& keyName) {
    return frameLinkText(json{
        {"Message", "Add Context"},
        {"Device ID", "deck1"},
        {"Controller", "Keypad"},
        {"Context", context},
        {"KeyName", keyName},
        {"Row", 0},
        {"Column", 0}}.dump());
}

// The sample aircraft, and the companion's side of the link played by a bare server socket.
class StreamDeckEnableTest : public PluginFixture {
  protected:
    void TearDown() override {
        companion.reset();
        PluginFixture::TearDown();
    }

    // Frames until the condition holds; the wall clock bounds only a failure. The companion keeps
    // its heartbeat meanwhile, as the plugin's clock moves with the frames.
    bool runFramesUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            companion->send(frameLinkText(LinkText::Heartbeat));
            host->runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The link of the running plugin, connected to this test's companion, with the Battery and AP
    // Heading keys announced.
    StreamDeckLink& connectTwoKeys() {
        host->runFrames(3);
        StreamDeckManager* manager = StreamDeckManager::getInstance();
        StreamDeckLink& link = manager->getLink();
        link.stop();
        EXPECT_TRUE(server.open());
        link.port = server.port();
        link.start();
        EXPECT_EQ(server.waitForClient(60000, nullptr), TcpSocket::WaitResult::Readable);
        companion = server.acceptNewClient();
        EXPECT_NE(companion, nullptr);
        companion->send(frameLinkText(LinkText::Hello));
        EXPECT_TRUE(runFramesUntil([manager] { return manager->isConnected(); }));
        companion->send(frameLinkText(json{{"Message", "Add Device"}, {"Device ID", "deck1"}}.dump()) +
                        addKey("battery", "Battery") + addKey("heading", "AP Heading"));
        int index = -1;
        EXPECT_TRUE(
            runFramesUntil([manager, &index] { return manager->findContextIndex("heading", index); }));
        return link;
    }

    TcpServer server{0};
    std::unique_ptr<TcpSocket> companion;
};

} // namespace

// A press and release wait in the socket through the enable and the reload it starts (the link's
// thread reads only when asked, as one held up elsewhere would): the enable has them read, so
// they are dropped with what was queued, and neither runs once the thread reads on its own again.
// The press made after that runs once.
TEST_F(StreamDeckEnableTest, InputStillInTheLinksSocketAtTheEnableIsDropped) {
    StreamDeckLink& link = connectTwoKeys();
    ASSERT_NE(companion, nullptr);
    link.readsOnlyWhenAsked = true;
    host->disablePlugin(pluginId);
    const int loadsBefore = getConfigLoadCounter();
    companion->send(keyPress("battery"));
    ASSERT_TRUE(host->enablePlugin(pluginId));
    ASSERT_TRUE(runFramesUntil([&] { return getConfigLoadCounter() >= loadsBefore + 2; }));
    link.readsOnlyWhenAsked = false;

    // Handled in order: once the AP Heading press ran, whatever came before it was handled.
    companion->send(keyPress("heading"));
    ASSERT_TRUE(runFramesUntil([this] { return countJournal(kHeadingCommand, "once") == 1; }));
    companion->send(keyPress("battery") + keyPress("heading"));
    ASSERT_TRUE(runFramesUntil([this] { return countJournal(kHeadingCommand, "once") == 2; }));
    EXPECT_EQ(countJournal(kBatteryCommand, "once"), 1) << "the press after the enable alone";
}

// Disabled, the plugin keeps its connection but makes no new one once the companion restarts:
// nothing would answer the handshake, and the companion would drop it at its limit again and
// again. At the enable it connects again, and the handshake is made. Each read request answered
// is a turn of the link's thread without a connection, and a link that reconnects would have
// connected in the turn before the last.
TEST_F(StreamDeckEnableTest, TheDisabledPluginMakesNoNewConnectionUntilTheEnable) {
    StreamDeckLink& link = connectTwoKeys();
    ASSERT_NE(companion, nullptr);
    host->disablePlugin(pluginId);
    const uint32_t first = link.connectionCount;
    companion.reset();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (link.closedConnection != first && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(link.closedConnection, first);
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(link.readWhatHasArrived(std::chrono::seconds(60)));
    }
    EXPECT_EQ(link.connectionCount, first);

    ASSERT_TRUE(host->enablePlugin(pluginId));
    ASSERT_EQ(server.waitForClient(60000, nullptr), TcpSocket::WaitResult::Readable);
    companion = server.acceptNewClient();
    ASSERT_NE(companion, nullptr);
    companion->send(frameLinkText(LinkText::Hello));
    EXPECT_TRUE(runFramesUntil([&link, first] { return link.heartbeatConnection == first + 1; }));
}

// Disabled, the plugin handles nothing the companion sends. A program on the companion's port
// that floods it meanwhile has its connection closed once the received texts reach their bound,
// with one line, and what is held stays within the bound. At the enable the plugin connects again,
// and a press made after the handshake runs once.
TEST_F(StreamDeckEnableTest, WhatTheDisabledPluginHoldsOfAFloodStaysWithinItsBound) {
    StreamDeckLink& link = connectTwoKeys();
    ASSERT_NE(companion, nullptr);
    host->disablePlugin(pluginId);
    const uint32_t first = link.connectionCount;
    const size_t presses = ReceivedTextQueue::kMaxItems;
    std::string flood;
    for (size_t i = 0; i < presses; ++i) {
        flood += keyPress("battery");
    }
    try {
        companion->send(flood);
    } catch (const std::exception&) {
        // The plugin closed the connection before it took everything.
    }
    // Without the bound every text would be held.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (link.closedConnection != first && link.receivedTexts.size() < 2 * presses &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(link.closedConnection, first);
    EXPECT_LE(link.receivedTexts.size(), ReceivedTextQueue::kMaxItems);
    EXPECT_LE(link.receivedTexts.bytes(), ReceivedTextQueue::kMaxBytes);

    const int batteryBefore = countJournal(kBatteryCommand, "once");
    ASSERT_TRUE(host->enablePlugin(pluginId));
    ASSERT_EQ(server.waitForClient(60000, nullptr), TcpSocket::WaitResult::Readable);
    companion = server.acceptNewClient();
    ASSERT_NE(companion, nullptr);
    companion->send(frameLinkText(LinkText::Hello));
    StreamDeckManager* manager = StreamDeckManager::getInstance();
    ASSERT_TRUE(
        runFramesUntil([&] { return manager->isConnected() && link.heartbeatConnection == first + 1; }));
    companion->send(frameLinkText(json{{"Message", "Add Device"}, {"Device ID", "deck1"}}.dump()) +
                    addKey("battery", "Battery") + keyPress("battery"));
    ASSERT_TRUE(runFramesUntil([&] { return countJournal(kBatteryCommand, "once") >= batteryBefore + 1; }));
    EXPECT_EQ(countJournal(kBatteryCommand, "once"), batteryBefore + 1) << "the flood runs nothing";
    int closedLines = 0;
    for (const std::string& line : host->logLines()) {
        closedLines += line.find("Closed the connection to the Stream Deck companion") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(closedLines, 1);
}
