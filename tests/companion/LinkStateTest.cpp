#include "SD-Tovenal/LinkState.h"
#include "SD-Tovenal/Logger.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {
using Control = LinkState::Control;

json event(const std::string& kind, const std::string& context) {
    return json{{"Message", kind}, {"Context", context}};
}

// The link's state with a server that takes frames for the one connection it serves.
class LinkStateTest : public ::testing::Test {
  protected:
    void SetUp() override { Logger::start(); }
    void TearDown() override { Logger::stop(); }

    // What reached the plugin, as "kind context" texts, taken off.
    std::vector<std::string> sent() {
        std::lock_guard<std::mutex> lock(sentMutex);
        std::vector<std::string> texts;
        for (const json& message : sentMessages) {
            texts.push_back(message["Message"].get<std::string>() + " " + message.value("Context", ""));
        }
        sentMessages.clear();
        return texts;
    }

    int logged(const std::string& text) const { return timesInFile("log.txt", text); }

    TempFolder folder;
    WorkingFolder inside{folder.path()};
    std::atomic<uint32_t> served{1};
    std::mutex sentMutex;
    std::vector<json> sentMessages;
    LinkState link{[this](uint32_t connection, const json& message) {
        if (connection != served) {
            return false;
        }
        std::lock_guard<std::mutex> lock(sentMutex);
        sentMessages.push_back(message);
        return true;
    }};
};

// A release made while the link is down reaches the plugin after the next handshake only when its
// press went out on the connection that handshake is on: the plugin ends the presses of a
// connection that ended, and never saw a press that was dropped.
TEST_F(LinkStateTest, AReleaseFollowsItsOwnPress) {
    struct Case {
        const char* name;
        Control control;
        const char* press;
        const char* release;
        bool pressWhileUp;
        bool connectionEnds;
        std::vector<std::string> afterHandshake;
    };
    const Case cases[] = {
        {"a key at the silence limit", Control::Key, "Key Down", "Key Up", true, false, {"Key Up k1"}},
        {"a dial at the silence limit", Control::Dial, "Dial Down", "Dial Up", true, false, {"Dial Up k1"}},
        {"a key whose connection ended", Control::Key, "Key Down", "Key Up", true, true, {}},
        {"a dial whose connection ended", Control::Dial, "Dial Down", "Dial Up", true, true, {}},
        {"a key pressed while down", Control::Key, "Key Down", "Key Up", false, false, {}},
    };
    for (const Case& c : cases) {
        const uint32_t connection = served;
        link.up(connection);
        if (!c.pressWhileUp) {
            link.down();
        }
        link.press("k1", c.control, event(c.press, "k1"));
        const std::vector<std::string> pressSent =
            c.pressWhileUp ? std::vector<std::string>{std::string(c.press) + " k1"}
                           : std::vector<std::string>{};
        EXPECT_EQ(sent(), pressSent) << c.name;
        link.down();
        if (c.connectionEnds) {
            EXPECT_FALSE(link.connectionEnded(connection)) << c.name << ": the link was down already";
            served = connection + 1;
        }
        link.release("k1", c.control, event(c.release, "k1"));
        EXPECT_TRUE(sent().empty()) << c.name;
        link.up(served);
        link.forwardKept();
        EXPECT_EQ(sent(), c.afterHandshake) << c.name;
        EXPECT_FALSE(link.hasKept()) << c.name;
    }
}

// The rule holds whatever else happens to the link: a press under way and its release on one
// connection, a release of a press made on another, input made while down.
TEST_F(LinkStateTest, InputIsDroppedWhileDownAndReleasesOfEarlierConnectionsAreDropped) {
    link.up(1);
    link.press("k1", Control::Key, event("Key Down", "k1"));
    link.press("d1", Control::Dial, event("Dial Down", "d1"));
    link.release("d1", Control::Dial, event("Dial Up", "d1"));
    link.release("unknown", Control::Key, event("Key Up", "unknown"));
    EXPECT_EQ(sent(),
              (std::vector<std::string>{"Key Down k1", "Dial Down d1", "Dial Up d1", "Key Up unknown"}))
        << "a release without a known press goes out while the link is up";

    // The handshake is made again on a new connection before the end of the old one is seen.
    link.down();
    served = 2;
    link.up(2);
    link.release("k1", Control::Key, event("Key Up", "k1"));
    EXPECT_FALSE(link.input(event("Encoder Rotate", "d1"))) << "sent at once";
    EXPECT_EQ(sent(), std::vector<std::string>{"Encoder Rotate d1"});

    link.down();
    link.input(event("Touch Tap", "d1"));
    link.press("k1", Control::Key, event("Key Down", "k1"));
    link.release("unknown", Control::Key, event("Key Up", "unknown"));
    link.up(2);
    link.release("k1", Control::Key, event("Key Up", "k1"));
    link.forwardKept();
    EXPECT_TRUE(sent().empty()) << "made while down, nothing of it goes out";
}

// Announcements wait for any next handshake; the pilot's input kept behind them while the link was
// up goes with its connection, and a frame the server refuses (its connection ended under it)
// leaves an announcement waiting.
TEST_F(LinkStateTest, AnnouncementsWaitForTheNextHandshakeInputDoesNot) {
    EXPECT_TRUE(link.announce(event("Add Device", "")));
    link.up(1);
    EXPECT_TRUE(link.announce(event("Add Context", "k1"))) << "kept behind the older one";
    EXPECT_TRUE(link.press("k1", Control::Key, event("Key Down", "k1")));
    EXPECT_TRUE(link.input(event("Encoder Rotate", "d1")));
    served = 0; // the connection ends under the senders
    link.forwardKept();
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(link.connectionEnded(1));
    EXPECT_FALSE(link.isUp());
    served = 2;
    link.up(2);
    link.forwardKept();
    EXPECT_EQ(sent(), (std::vector<std::string>{"Add Device ", "Add Context k1"}));
    EXPECT_FALSE(link.announce(event("Hide Context", "k1"))) << "nothing waits: sent at once";
    EXPECT_EQ(sent(), std::vector<std::string>{"Hide Context k1"});
}

// The bound's warning comes once per link-down, not again when the link comes up with the
// announcements still waiting and the handshake's own group goes behind them; the link goes down
// by a silence or by the end of its connection, and either lets the next overflow warn again.
TEST_F(LinkStateTest, TheBoundsWarningIsLoggedOncePerLinkDown) {
    const std::string warning = "[WARNING] More than 4096 Stream Deck events waited for X-Plane";
    for (size_t i = 0; i < LinkState::kMaxKept + 10; ++i) {
        link.announce(event("Add Device", "dev" + std::to_string(i)));
    }
    EXPECT_EQ(logged(warning), 1);
    link.up(1);
    link.announce(event("Group Message", ""));
    EXPECT_EQ(logged(warning), 1) << "not again at link-up";
    std::vector<json> kept = link.takeKept();
    ASSERT_EQ(kept.size(), LinkState::kMaxKept);
    EXPECT_EQ(kept.front()["Context"], "dev11") << "the oldest are dropped";
    EXPECT_EQ(kept.back()["Message"], "Group Message");

    const std::pair<const char*, std::function<void(uint32_t)>> waysDown[] = {
        {"a silence", [this](uint32_t) { link.down(); }},
        {"the end of its connection", [this](uint32_t connection) { link.connectionEnded(connection); }},
    };
    int expected = 1;
    uint32_t connection = 1;
    for (const auto& [name, goDown] : waysDown) {
        goDown(connection);
        for (size_t i = 0; i < LinkState::kMaxKept + 1; ++i) {
            link.announce(event("Add Device", "dev" + std::to_string(i)));
        }
        EXPECT_EQ(logged(warning), ++expected) << "once more after " << name;
        link.takeKept();
        served = ++connection;
        ASSERT_TRUE(link.up(connection)) << name;
    }
}

// Releases are not announcements: a release kept at the silence limit outlives any number of
// announcements made during the stall, and ends its press once the link is back.
TEST_F(LinkStateTest, AReleaseKeptAtTheSilenceLimitIsNeverDroppedForRoom) {
    link.up(1);
    link.press("k1", Control::Key, event("Key Down", "k1"));
    link.press("d1", Control::Dial, event("Dial Down", "d1"));
    EXPECT_EQ(sent(), (std::vector<std::string>{"Key Down k1", "Dial Down d1"}));
    link.down();
    EXPECT_TRUE(link.release("k1", Control::Key, event("Key Up", "k1")));
    for (size_t i = 0; i < LinkState::kMaxKept + 1; ++i) {
        link.announce(event("Update Key Name", "k" + std::to_string(i)));
    }
    EXPECT_TRUE(link.release("d1", Control::Dial, event("Dial Up", "d1")));
    ASSERT_TRUE(link.up(1));
    link.forwardKept();
    const std::vector<std::string> after = sent();
    ASSERT_EQ(after.size(), LinkState::kMaxKept + 2);
    EXPECT_EQ(after.front(), "Key Up k1");
    EXPECT_EQ(after[1], "Update Key Name k1") << "the oldest announcement made room";
    EXPECT_EQ(after.back(), "Dial Up d1");
}

// A "{Welcome}" handled after its connection ended, or on no connection, brings nothing up: a
// press then is dropped with its release, and the next connection's handshake works as ever.
TEST_F(LinkStateTest, AHandshakeOnAnEndedConnectionOrNoneChangesNothing) {
    ASSERT_TRUE(link.up(1));
    EXPECT_TRUE(link.connectionEnded(1));
    served = 2;
    for (const uint32_t connection : {1u, 0u}) {
        EXPECT_FALSE(link.up(connection)) << connection;
        EXPECT_FALSE(link.isUp()) << connection;
        EXPECT_EQ(link.upOn(), 0u) << connection;
        EXPECT_FALSE(link.press("k1", Control::Key, event("Key Down", "k1"))) << connection;
        EXPECT_FALSE(link.release("k1", Control::Key, event("Key Up", "k1"))) << connection;
        EXPECT_FALSE(link.hasKept()) << connection << ": the press waits as if it were an announcement";
    }
    ASSERT_TRUE(link.up(2));
    link.forwardKept();
    EXPECT_TRUE(sent().empty());
    link.press("k1", Control::Key, event("Key Down", "k1"));
    link.release("k1", Control::Key, event("Key Up", "k1"));
    EXPECT_EQ(sent(), (std::vector<std::string>{"Key Down k1", "Key Up k1"}));
}

// The Stream Deck's thread, the manager's and the server's share the state: every release whose
// press went out on the connection that stays up goes out after it, in order.
TEST_F(LinkStateTest, ThreadsSharingItKeepEachReleaseBehindItsPress) {
    link.up(1);
    constexpr int kPresses = 2000;
    std::atomic<bool> done{false};
    std::thread pilot([&] {
        for (int i = 0; i < kPresses; ++i) {
            const std::string context = "k" + std::to_string(i % 8);
            link.press(context, Control::Key, event("Key Down", context));
            link.announce(event("Update Key Name", context));
            link.release(context, Control::Key, event("Key Up", context));
        }
        done = true;
    });
    std::thread manager([&] {
        bool up = true;
        while (!done) {
            if (up) {
                link.down();
            } else {
                link.up(1);
            }
            up = !up;
            link.forwardKept();
        }
        link.up(1);
        link.forwardKept();
    });
    pilot.join();
    manager.join();
    std::map<std::string, int> held;
    for (const std::string& text : sent()) {
        const std::string context = text.substr(text.rfind(' ') + 1);
        if (text.rfind("Key Down", 0) == 0) {
            EXPECT_EQ(held[context]++, 0) << "a press while its last one is held: " << context;
        } else if (text.rfind("Key Up", 0) == 0) {
            EXPECT_EQ(held[context]--, 1) << "a release without its press: " << context;
        }
    }
    for (const auto& [context, count] : held) {
        EXPECT_EQ(count, 0) << context << " stays pressed";
    }
}
} // namespace
