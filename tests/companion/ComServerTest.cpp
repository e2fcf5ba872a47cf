#include "SD-Tovenal/ComServer.h"
#include "SD-Tovenal/Logger.h"
#include "SD-Tovenal/ReceivedFrames.h"

#include "common/LinkFraming.h"
#include "common/LinkProtocol.h"

#include "RawLinkPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {
// The server alone: nobody handles what it receives, so the frames stay for the test to count,
// and nobody greets its clients, so only the test's own frames go out.
class ComServerTest : public ::testing::Test {
  protected:
    // Only a bound on a failure: a sanitized build on two busy cores takes seconds for a step.
    static constexpr auto kWait = 60s;

    static bool waitUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + kWait;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    void SetUp() override {
        Logger::start();
        ASSERT_TRUE(server.start(0));
    }
    void TearDown() override {
        server.stop();
        Logger::stop();
    }

    int logged(const std::string& text) const { return timesInFile("log.txt", text); }

    TempFolder folder;
    WorkingFolder inside{folder.path()};
    WakeSignal wake;
    ComServer server{150, 3600 * 1000, wake};
};
} // namespace

TEST(ReceivedFrameQueue, IsBoundedByCountAndByBytes) {
    struct Case {
        const char* name;
        size_t maxFrames;
        size_t maxBytes;
        std::string text;
        size_t fitting;
    };
    const size_t entry = sizeof(ReceivedFrame);
    const Case cases[] = {
        {"by count", 3, 1000000, "x", 3},
        {"by count, empty texts", 5, 1000000, "", 5},
        {"by bytes", 1000, 3 * (100 + entry), std::string(100, 'x'), 3},
        {"by bytes, a text too long alone", 1000, 100 + entry - 1, std::string(100, 'x'), 0},
    };
    for (const Case& c : cases) {
        ReceivedFrameQueue queue(c.maxFrames, c.maxBytes);
        size_t taken = 0;
        while (taken < c.fitting + 1 && queue.push(ReceivedFrame{1, c.text, false})) {
            ++taken;
        }
        EXPECT_EQ(taken, c.fitting) << c.name;
        EXPECT_EQ(queue.size(), c.fitting) << c.name;
        EXPECT_LE(queue.bytes(), c.maxBytes) << c.name;
        ReceivedFrame frame;
        if (c.fitting > 0) {
            ASSERT_TRUE(queue.tryPop(frame)) << c.name;
            EXPECT_TRUE(queue.push(ReceivedFrame{2, c.text, false}))
                << c.name << ": room again once one is taken";
        }
    }
}

// A client that answered and sends frames faster than they are handled fills the received queue up
// to its bound and no further; it is dropped with one line, and the next client is served.
TEST_F(ComServerTest, AClientThatFillsTheReceivedQueueIsDroppedWithOneLine) {
    RawLinkPeer flood(server.port());
    ASSERT_TRUE(waitUntil([&] { return server.isServed(1); }));
    ASSERT_TRUE(server.sendHello(1));
    ASSERT_TRUE(flood.waitForText(textIs(LinkText::Hello), kWait));
    std::string bytes = frameLinkText(LinkText::Welcome);
    for (int i = 0; i < 100000; ++i) {
        bytes += "\x02x\x03";
    }
    try {
        flood.sendBytes(bytes);
    } catch (const std::exception&) {
        // Dropped while it sent.
    }
    EXPECT_TRUE(flood.waitForClose(kWait)) << "the flooding client is dropped";
    EXPECT_EQ(server.receivedFrames.size(), ReceivedFrameQueue::kMaxItems);
    ReceivedFrame first;
    ASSERT_TRUE(server.receivedFrames.tryPop(first));
    EXPECT_EQ(first.connection, 1u);
    EXPECT_EQ(first.text, LinkText::Welcome);
    EXPECT_EQ(logged("[WARNING] Dropped a client that sent more than 16384 frames"), 1);

    RawLinkPeer next(server.port());
    EXPECT_TRUE(waitUntil([&] { return server.isServed(2); })) << "the next client is served";
}

// Frames waiting for a client whose socket takes nothing more are dropped when it ends: the next
// client's first text is its own.
TEST_F(ComServerTest, FramesQueuedForAClientThatEndedNeverReachTheNext) {
    auto stalled = std::make_unique<RawLinkPeer>(server.port());
    ASSERT_TRUE(waitUntil([&] { return server.isServed(1); }));
    ASSERT_TRUE(server.handshakeCompleted(1));
    const std::string text = "{\"Message\":\"Add Context\",\"KeyName\":\"" + std::string(65536, 'a') + "\"}";
    std::string error;
    ASSERT_TRUE(waitUntil([&] {
        server.sendTo(1, text, error);
        return !server.framesToSend.empty();
    })) << "the stalled client's socket never fills";
    stalled.reset();
    RawLinkPeer next(server.port());
    ASSERT_TRUE(waitUntil([&] { return server.isServed(2); }));
    ASSERT_TRUE(server.handshakeCompleted(2));
    EXPECT_FALSE(server.sendTo(1, text, error)) << "nothing more is taken for the ended client";
    ASSERT_TRUE(server.sendTo(2, "{\"Message\":\"Force Refresh\"}", error));
    const std::optional<std::string> first = next.nextText(kWait);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->substr(0, 40), "{\"Message\":\"Force Refresh\"}");
}

// Two clients answer our "{Hello}" at once, both answers read before either is handled: the first
// answer read is the one linked, and the second is refused, to be greeted again once its turn comes.
TEST_F(ComServerTest, OfTwoAnswersAtOnceTheFirstLinksAndStays) {
    RawLinkPeer first(server.port());
    ASSERT_TRUE(waitUntil([&] { return server.isServed(1); }));
    RawLinkPeer second(server.port());
    ASSERT_TRUE(waitUntil([&] { return server.isServed(2); }));
    ASSERT_TRUE(server.sendHello(1));
    ASSERT_TRUE(server.sendHello(2));
    ASSERT_TRUE(first.waitForText(textIs(LinkText::Hello), kWait));
    ASSERT_TRUE(second.waitForText(textIs(LinkText::Hello), kWait));
    first.send(LinkText::Welcome);
    ASSERT_TRUE(waitUntil([&] { return server.receivedFrames.size() == 1; }));
    second.send(LinkText::Welcome);
    ASSERT_TRUE(waitUntil([&] { return server.receivedFrames.size() == 2; }));

    EXPECT_TRUE(server.handshakeCompleted(1));
    EXPECT_FALSE(server.handshakeCompleted(2)) << "a later answer does not take the link";
    std::string error;
    EXPECT_TRUE(server.sendTo(1, "{\"Message\":\"Force Refresh\"}", error)) << "the first stays linked";
    EXPECT_FALSE(server.sendTo(2, "{\"Message\":\"Force Refresh\"}", error));
    EXPECT_TRUE(first.waitForText(textIs("{\"Message\":\"Force Refresh\"}"), kWait));

    server.unlink(1);
    const std::vector<uint32_t> toGreet = server.clientsToGreet();
    EXPECT_EQ(toGreet, (std::vector<uint32_t>{1, 2})) << "both are greeted afresh";
}

// Beyond kMaxWaitingClients waiting at once the oldest makes room for the newest.
TEST_F(ComServerTest, TheClientBeyondTheBoundEvictsTheOldest) {
    std::vector<std::unique_ptr<RawLinkPeer>> clients;
    for (uint32_t number = 1; number <= ComServer::kMaxWaitingClients + 1; ++number) {
        clients.push_back(std::make_unique<RawLinkPeer>(server.port()));
        ASSERT_TRUE(waitUntil([&] { return server.isServed(number); })) << number;
    }
    EXPECT_FALSE(server.isServed(1)) << "the oldest made room";
    EXPECT_TRUE(clients.front()->waitForClose(kWait));
    EXPECT_EQ(server.clientsToGreet().size(), ComServer::kMaxWaitingClients);
    EXPECT_EQ(logged("[WARNING] More than 16 clients waited for the handshake at once"), 1);
}

// Before it answers our "{Hello}" a client is heard in short texts only, and a longer frame drops
// it with a line that names the bound, wherever it stops (in one piece, or still on its way). Once
// it answered, its pictures may follow in the same bytes.
TEST_F(ComServerTest, BeforeItsAnswerAClientSaysOnlyShortTexts) {
    const std::string longText(kLinkMaxHandshakeFrameBytes + 1, 't');
    const std::pair<const char*, std::string> dropping[] = {
        {"a whole frame", frameLinkText(longText)},
        {"a frame on its way", "\x02" + longText},
    };
    uint32_t number = 0;
    for (const auto& [name, bytes] : dropping) {
        RawLinkPeer client(server.port());
        ++number;
        ASSERT_TRUE(waitUntil([&] { return server.isServed(number); })) << name;
        client.sendBytes(frameLinkText(LinkText::Hello) + bytes);
        EXPECT_TRUE(client.waitForClose(kWait)) << name;
    }
    EXPECT_EQ(logged("[WARNING] Dropped a client that sent a frame longer than 4096 bytes before it "
                     "completed the handshake"),
              2);
    EXPECT_EQ(logged("sent more than"), 0);

    RawLinkPeer plugin(server.port());
    ++number;
    ASSERT_TRUE(waitUntil([&] { return server.isServed(number); }));
    ASSERT_TRUE(server.sendHello(number));
    ASSERT_TRUE(plugin.waitForText(textIs(LinkText::Hello), kWait));
    const std::string picture(kLinkMaxHandshakeFrameBytes * 16, 'p');
    plugin.sendBytes(frameLinkText(LinkText::Welcome) + frameLinkText(picture));
    ReceivedFrame frame;
    std::vector<std::string> texts;
    ASSERT_TRUE(waitUntil([&] {
        while (server.receivedFrames.tryPop(frame)) {
            if (frame.connection == number) {
                texts.push_back(frame.text);
            }
        }
        return texts.size() >= 2;
    }));
    EXPECT_EQ(texts, (std::vector<std::string>{LinkText::Welcome, picture}));
}
