#include "plugin/streamdeck/StreamDeckLink.h"

#include "common/Clock.h"
#include "common/LinkFraming.h"
#include "platform/net/TcpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {
const std::string STX(1, kLinkStx);
const std::string ETX(1, kLinkEtx);
const std::string BEL(1, kLinkBel);

uint16_t freePort() {
    TcpServer probe(0);
    EXPECT_TRUE(probe.open());
    return probe.port();
}

// The companion's side, played by a bare server socket.
class Companion {
  public:
    explicit Companion(uint16_t port) : server_(port) { EXPECT_TRUE(server_.open()); }

    bool accept() {
        client_.reset();
        if (server_.waitForClient(3000, nullptr) != TcpSocket::WaitResult::Readable) {
            return false;
        }
        client_ = server_.acceptNewClient();
        return client_ != nullptr;
    }
    void send(const std::string& bytes) { client_->send(bytes); }
    // Sends until the link has taken everything or has ended the connection.
    void sendWhatIsTaken(const std::string& bytes) {
        try {
            client_->send(bytes);
        } catch (const std::exception&) {
        }
    }
    // The connection has ended on the link's side: a read finds its end, after whatever waited.
    bool seesTheEnd() {
        const auto end = std::chrono::steady_clock::now() + 60s;
        try {
            while (std::chrono::steady_clock::now() < end) {
                if (client_->waitReadable(20, nullptr) == TcpSocket::WaitResult::Readable) {
                    client_->receive(100000);
                }
            }
        } catch (const std::exception&) {
            return true;
        }
        return false;
    }
    void drop() { client_.reset(); }
    // Everything that arrives until the expected number of bytes is there or the time is up (which
    // bounds only a failure).
    std::string receive(size_t expected, std::chrono::milliseconds timeout = 60s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (received_.size() < expected && std::chrono::steady_clock::now() < end) {
            if (client_->waitReadable(20, nullptr) == TcpSocket::WaitResult::Readable) {
                received_ += client_->receive(100000);
            }
        }
        return received_;
    }

  private:
    TcpServer server_;
    std::unique_ptr<TcpSocket> client_;
    std::string received_;
};

// Each text with the number of the connection it came on.
std::vector<std::pair<std::string, uint32_t>> waitForReceived(StreamDeckLink& link, size_t count) {
    std::vector<std::pair<std::string, uint32_t>> texts;
    ReceivedText received;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (texts.size() < count && std::chrono::steady_clock::now() < end) {
        if (link.receivedTexts.tryPop(received)) {
            texts.emplace_back(received.text, received.connection);
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    return texts;
}

std::vector<std::string> waitForTexts(StreamDeckLink& link, size_t count) {
    std::vector<std::string> texts;
    for (auto& [text, connection] : waitForReceived(link, count)) {
        texts.push_back(std::move(text));
    }
    return texts;
}

std::string withoutBells(std::string bytes) {
    bytes.erase(std::remove(bytes.begin(), bytes.end(), kLinkBel), bytes.end());
    return bytes;
}

class StreamDeckLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link.port = freePort();
        link.keepAlivePeriod = 60000;
    }
    StreamDeckLink link;
};
} // namespace

TEST_F(StreamDeckLinkTest, KeepsQueuedFramesUntilTheCompanionListens) {
    EXPECT_EQ(link.queueFramed("{Hello}"), "");
    link.queueFramed("{\"Message\":\"A\"}");
    link.start();
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(link.socketConnected);
    EXPECT_EQ(link.framedSends.size(), 2u);
    link.queueFramed("{\"Message\":\"B\"}");

    Companion companion(link.port);
    ASSERT_TRUE(companion.accept());
    const std::string expected = frameLinkText("{Hello}") + frameLinkText("{\"Message\":\"A\"}") +
                                 frameLinkText("{\"Message\":\"B\"}");
    EXPECT_EQ(companion.receive(expected.size()), expected);
    EXPECT_TRUE(link.socketConnected);
}

// Each text carries the connection it came on.
TEST_F(StreamDeckLinkTest, DeframesSplitFramesAndNeverJoinsAcrossReconnections) {
    using Received = std::vector<std::pair<std::string, uint32_t>>;
    Companion companion(link.port);
    link.start();
    ASSERT_TRUE(companion.accept());
    companion.send(BEL + STX + "{Hel");
    std::this_thread::sleep_for(30ms);
    companion.send("lo}" + ETX + STX + "{Wel");
    EXPECT_EQ(waitForReceived(link, 1), (Received{{"{Hello}", 1}}));

    companion.drop(); // "{Wel" is lost with the connection
    ASSERT_TRUE(companion.accept());
    companion.send("come}" + ETX + STX + "{Heartbeat}" + ETX);
    EXPECT_EQ(waitForReceived(link, 2), (Received{{"come}", 2}, {"{Heartbeat}", 2}}));
}

TEST_F(StreamDeckLinkTest, ResendsAFrameWholeAfterTheConnectionBroke) {
    Companion companion(link.port);
    link.start();
    ASSERT_TRUE(companion.accept());
    companion.drop();
    // Whatever the thread tried to send into the dead connection goes out again, whole.
    link.queueFramed("{\"Message\":\"Key\"}");
    ASSERT_TRUE(companion.accept());
    const std::string frame = frameLinkText("{\"Message\":\"Key\"}");
    const std::string got = withoutBells(companion.receive(frame.size()));
    EXPECT_NE(got.find(frame), std::string::npos);
}

TEST_F(StreamDeckLinkTest, PassesLargeFrames) {
    Companion companion(link.port);
    link.start();
    ASSERT_TRUE(companion.accept());
    const std::string image = "{\"Base64\":\"" + std::string(2 * 1024 * 1024, 'A') + "\"}";
    companion.send(frameLinkText(image));
    link.queueFramed(image);
    EXPECT_EQ(waitForTexts(link, 1), std::vector<std::string>{image});
    EXPECT_EQ(companion.receive(image.size() + 2), frameLinkText(image));
}

TEST_F(StreamDeckLinkTest, ATextWithControlBytesIsReportedButStillSent) {
    Companion companion(link.port);
    link.start();
    ASSERT_TRUE(companion.accept());
    EXPECT_EQ(link.queueFramed("ring" + BEL), "Message has invalid characters");
    EXPECT_EQ(companion.receive(7), STX + "ring" + BEL + ETX);
}

TEST_F(StreamDeckLinkTest, SendsTheKeepAliveOnItsPeriod) {
    link.keepAlivePeriod = 50;
    Companion companion(link.port);
    const auto start = std::chrono::steady_clock::now();
    link.start();
    ASSERT_TRUE(companion.accept());
    const std::string bytes = companion.receive(4, 30s);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto bells = std::count(bytes.begin(), bytes.end(), kLinkBel);
    EXPECT_GE(bells, 4);
    // One per period at most: a slow machine only makes the allowance larger.
    EXPECT_LE(bells, elapsed / 50ms + 1);
    EXPECT_EQ(withoutBells(bytes), "");
}

// The heartbeat goes from the link's thread on the connection the handshake was made on, while
// X-Plane runs frames, whether or not they handle the link.
TEST_F(StreamDeckLinkTest, SendsTheHeartbeatWhileFramesRunOnTheConnectionOfTheHandshake) {
    link.heartbeatPeriod = 20;
    Companion companion(link.port);
    link.start();
    ASSERT_TRUE(companion.accept());
    link.queueFramed("{Welcome}");
    const std::string welcome = frameLinkText("{Welcome}");
    ASSERT_EQ(companion.receive(welcome.size()), welcome);
    link.heartbeatConnection = link.connectionCount.load();
    std::atomic<bool> running{true};
    std::thread frames([&] {
        while (running) {
            link.noteFrame(getElapsedMilliSeconds());
            std::this_thread::sleep_for(2ms);
        }
    });
    const std::string heartbeat = frameLinkText("{Heartbeat}");
    const std::string got = withoutBells(companion.receive(welcome.size() + 3 * heartbeat.size()));
    running = false;
    frames.join();
    EXPECT_EQ(got.substr(0, welcome.size() + 3 * heartbeat.size()),
              welcome + heartbeat + heartbeat + heartbeat);
}

TEST_F(StreamDeckLinkTest, StopAndStartLeaveNothingOfTheOldThread) {
    Companion companion(link.port);
    link.start();
    ASSERT_TRUE(companion.accept());
    companion.send(frameLinkText("{Hello}"));
    ASSERT_EQ(waitForTexts(link, 1).size(), 1u);
    companion.send(frameLinkText("{Heartbeat}"));
    std::this_thread::sleep_for(50ms);
    link.stop();
    link.queueFramed("old");
    EXPECT_FALSE(link.isRunning());
    EXPECT_FALSE(link.socketConnected);
    EXPECT_TRUE(link.receivedTexts.empty());

    link.stop();
    link.start();
    link.queueFramed("new");
    ASSERT_TRUE(companion.accept());
    // "old" would come first, in place of "new".
    EXPECT_EQ(companion.receive(frameLinkText("new").size()), frameLinkText("new"));
}

// What the companion sent is read on request, also before the thread would have come to it: each
// round's frame is there as soon as the request returns. Also with no companion, nothing waits.
TEST_F(StreamDeckLinkTest, ReadsWhatHasArrivedWhenAsked) {
    EXPECT_TRUE(link.readWhatHasArrived(0ms)) << "no thread runs";
    link.start();
    EXPECT_TRUE(link.readWhatHasArrived(60s)) << "no companion listens";

    Companion companion(link.port);
    ASSERT_TRUE(companion.accept());
    for (int round = 0; round < 200; ++round) {
        const std::string text = "{\"Round\":" + std::to_string(round) + "}";
        companion.send(frameLinkText(text));
        ASSERT_TRUE(link.readWhatHasArrived(60s));
        ReceivedText got;
        ASSERT_TRUE(link.receivedTexts.tryPop(got)) << "round " << round;
        EXPECT_EQ(got.text, text);
    }

    companion.drop();
    EXPECT_TRUE(link.readWhatHasArrived(60s)) << "the connection has ended";
}

// Held, the link keeps the connection it has but makes no other once it ends; let go, it
// reconnects. Each read request answered is a turn of the thread without a connection, and a
// link that reconnects would have connected in the turn before the last.
TEST_F(StreamDeckLinkTest, MakesNoNewConnectionWhileReconnectionIsHeld) {
    Companion companion(link.port);
    link.start();
    ASSERT_TRUE(companion.accept());
    link.allowReconnection(false);
    companion.send(frameLinkText("{Hello}"));
    EXPECT_EQ(waitForTexts(link, 1), std::vector<std::string>{"{Hello}"})
        << "the connection it has serves on";

    companion.drop();
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (link.closedConnection != 1 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(link.closedConnection, 1u);
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(link.readWhatHasArrived(60s));
    }
    EXPECT_EQ(link.connectionCount, 1u);

    link.allowReconnection(true);
    ASSERT_TRUE(companion.accept());
    companion.send(frameLinkText("{Hello}"));
    EXPECT_EQ(waitForReceived(link, 1), (std::vector<std::pair<std::string, uint32_t>>{{"{Hello}", 2}}));
}

// The link ends a connection of its own accord in two ways: the main thread drops it (the link
// fell silent), or the companion sends more than the received texts hold while no one takes them
// (the plugin disabled). Either way the companion sees the end, what is held stays within the
// bounds, the oldest texts first, and the link connects again.
TEST_F(StreamDeckLinkTest, EndsAConnectionDroppedOrFloodedAndConnectsAgain) {
    struct Case {
        const char* name;
        std::function<void(Companion&)> end;
        size_t held; // texts held once the connection ended
    };
    const size_t flood = ReceivedTextQueue::kMaxItems + 1000;
    const Case cases[] = {
        {"dropped by the main thread",
         [this](Companion&) { link.dropConnection(link.connectionCount); }, 0},
        {"flooded",
         [](Companion& companion) {
             std::string frames;
             for (size_t i = 0; i < flood; ++i) {
                 frames += frameLinkText("{\"Round\":" + std::to_string(i) + "}");
             }
             companion.sendWhatIsTaken(frames);
         },
         ReceivedTextQueue::kMaxItems},
    };
    for (const Case& c : cases) {
        link.stop();
        Companion companion(link.port);
        link.start();
        ASSERT_TRUE(companion.accept()) << c.name;
        // The thread counts the connection once its connect returns, which may be after the accept.
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!link.socketConnected && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        const uint32_t first = link.connectionCount;
        ASSERT_NE(first, 0u) << c.name;
        c.end(companion);
        // Without the end, a flood would all be held.
        while (link.closedConnection != first && link.receivedTexts.size() < flood &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(link.closedConnection, first) << c.name;
        EXPECT_TRUE(companion.seesTheEnd()) << c.name;
        EXPECT_EQ(link.receivedTexts.size(), c.held) << c.name;
        EXPECT_LE(link.receivedTexts.bytes(), ReceivedTextQueue::kMaxBytes) << c.name;
        ReceivedText oldest;
        if (c.held != 0) {
            ASSERT_TRUE(link.receivedTexts.tryPop(oldest)) << c.name;
            EXPECT_EQ(oldest.text, "{\"Round\":0}") << c.name;
        }
        ASSERT_TRUE(companion.accept()) << c.name << ": connects again";
    }
}
