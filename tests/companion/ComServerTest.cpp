#include "SD-Tovenal/ComServer.h"
#include "SD-Tovenal/Logger.h"
#include "SD-Tovenal/ReceivedFrames.h"

#include "common/LinkFraming.h"
#include "common/LinkProtocol.h"

#include "RawLinkPeer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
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

// A client that sends frames faster than they are handled fills the received queue up to its
// bound and no further; it is dropped with one line, and the next client is served.
TEST_F(ComServerTest, AClientThatFillsTheReceivedQueueIsDroppedWithOneLine) {
    RawLinkPeer flood(server.port());
    ASSERT_TRUE(waitUntil([&] { return server.isServed(1); }));
    std::string bytes = frameLinkText(LinkText::Hello);
    for (int i = 0; i < 100000; ++i) {
        bytes += "\x02x\x03";
    }
    try {
        flood.sendBytes(bytes);
    } catch (const std::exception&) {
        // Dropped while it sent.
    }
    EXPECT_TRUE(flood.waitForClose(kWait)) << "the flooding client is dropped";
    EXPECT_EQ(server.receivedFrames.size(), ReceivedFrameQueue::kMaxFrames);
    ReceivedFrame first;
    ASSERT_TRUE(server.receivedFrames.tryPop(first));
    EXPECT_EQ(first.connection, 1u);
    EXPECT_EQ(first.text, LinkText::Hello);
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
