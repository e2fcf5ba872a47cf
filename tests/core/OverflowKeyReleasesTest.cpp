/*
 * Tests how key releases that find the key event ring full are kept aside and handed out only
 * after the events pushed before them. OverflowKeyReleases keeps one release per source and key,
 * together with the number of taken events it must wait for. KeyEventRing refuses presses that
 * find it full but keeps such releases. The consumer pops events, clears each event's full flag to
 * free its slot, and asks for overflow releases as it goes.
 */
#include "plugin/devices/OverflowKeyReleases.h"
#include "plugin/devices/KeyEventRing.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Encodes each due release as source * kKeyCount + key and takes until none is due, so a test
// compares all due releases as one vector.
std::vector<int> takeAllDue(OverflowKeyReleases& releases, uint64_t taken) {
    std::vector<int> keys;
    OverflowRelease release;
    while (releases.takeDue(taken, release)) {
        keys.push_back(release.source * OverflowKeyReleases::kKeyCount + release.key);
    }
    return keys;
}

TEST(OverflowKeyReleasesTest, AReleaseIsDueOnceTheEventsBeforeItWereTakenAndIsTakenOnce) {
    auto releases = std::make_unique<OverflowKeyReleases>();
    // Source 11, key 200, due once 10 events have been taken.
    ASSERT_TRUE(releases->keep(11, 200, 10));
    OverflowRelease release;
    EXPECT_FALSE(releases->takeDue(9, release)) << "an event before it is still in the ring";
    ASSERT_TRUE(releases->takeDue(10, release));
    EXPECT_EQ(release.source, 11);
    EXPECT_EQ(release.key, 200);
    EXPECT_FALSE(releases->takeDue(10, release));
}

TEST(OverflowKeyReleasesTest, ALaterReleaseOfTheKeyReplacesTheEarlierAndWaitsForItsTurn) {
    auto releases = std::make_unique<OverflowKeyReleases>();
    ASSERT_TRUE(releases->keep(0, 1, 5));
    ASSERT_TRUE(releases->keep(0, 1, 8)); // the key's press was pushed between the two
    EXPECT_TRUE(takeAllDue(*releases, 7).empty());
    // Only the later release, due at 8, is given, and only once; the replaced one due at 5 never
    // comes.
    EXPECT_EQ(takeAllDue(*releases, 8), std::vector<int>{1});
    EXPECT_TRUE(takeAllDue(*releases, 100).empty());
}

TEST(OverflowKeyReleasesTest, AKeyOutsideTheTableIsNotKept) {
    auto releases = std::make_unique<OverflowKeyReleases>();
    // Sources below 0 or at kKeySourceCount, and keys below 0 or at 256, are refused.
    const std::array<std::array<int, 2>, 4> outside{{{-1, 0}, {kKeySourceCount, 0}, {0, -1}, {0, 256}}};
    for (const auto& at : outside) {
        EXPECT_FALSE(releases->keep(at[0], at[1], 0)) << at[0] << " " << at[1];
    }
    EXPECT_TRUE(takeAllDue(*releases, 1000).empty());
}

TEST(OverflowKeyReleasesTest, DroppingForgetsTheDueReleasesOnly) {
    auto releases = std::make_unique<OverflowKeyReleases>();
    ASSERT_TRUE(releases->keep(0, 1, 4));
    ASSERT_TRUE(releases->keep(15, 255, 9));
    releases->dropDue(4);
    // The expected code takes kKeyCount as 256. The release due at 4 is gone, while the one due at
    // 9 stays.
    EXPECT_EQ(takeAllDue(*releases, 9), std::vector<int>{15 * 256 + 255});
}

// The ring full of presses of key 5 and others: key 5's release is kept aside, and comes only
// after every event pushed before it was taken; a press that finds the ring full is dropped.
TEST(KeyEventRingOverflowTest, AReleaseThatFindsTheRingFullComesAfterTheEventsBeforeIt) {
    auto ring = std::make_unique<KeyEventRing>();
    for (size_t i = 0; i < KeyEventRing::kSize; ++i) {
        // The last push argument is 1 for a press and 0 for a release; kSize presses fill every
        // slot.
        ASSERT_TRUE(ring->push(9, 0, static_cast<int>(i % 200) + 5, 1, 1));
    }
    // A press that finds the ring full is refused, while the release of key 5 is accepted and kept
    // aside.
    EXPECT_FALSE(ring->push(9, 0, 9, 0, 1));
    EXPECT_TRUE(ring->push(9, 0, 5, 1, 0));
    OverflowRelease release;
    for (size_t i = 0; i < KeyEventRing::kSize; ++i) {
        EXPECT_FALSE(ring->takeOverflowRelease(release)) << "before event " << i;
        KeyEvent* event = ring->pop();
        ASSERT_NE(event, nullptr);
        // Clearing full with release ordering hands the slot back to the producer. The kept
        // release waits until every earlier event has been taken.
        event->full.store(false, std::memory_order_release);
    }
    ASSERT_TRUE(ring->takeOverflowRelease(release));
    EXPECT_EQ(release.source, 9);
    EXPECT_EQ(release.key, 5);
    EXPECT_EQ(ring->pop(), nullptr);
}

TEST(KeyEventRingOverflowTest, DroppingTheRingDropsTheReleasesBehindIt) {
    auto ring = std::make_unique<KeyEventRing>();
    for (size_t i = 0; i < KeyEventRing::kSize; ++i) {
        ASSERT_TRUE(ring->push(1, 1, 3, 0, 1));
    }
    ASSERT_TRUE(ring->push(1, 1, 4, 0, 0));
    // drop empties both the ring and the releases kept beside it, so the ring accepts a press
    // again.
    ring->drop();
    OverflowRelease release;
    EXPECT_FALSE(ring->takeOverflowRelease(release));
    EXPECT_TRUE(ring->push(1, 1, 4, 0, 1));
    EXPECT_NE(ring->pop(), nullptr);
}

// The keypads' thread presses and releases keys faster than the frame loop takes them, which
// starts only once the ring has overflowed: presses are dropped, but no release is, and none
// comes before its press. Seen by the consumer, every key is let go at the end.
TEST(KeyEventRingOverflowTest, NoKeyStaysHeldWhenTheKeypadOutrunsTheFrameLoop) {
    constexpr int kKeys = 64;
    constexpr int kPairs = 20000;
    constexpr int kPairsBeforeTheFirstFrame = 1000;
    auto ring = std::make_unique<KeyEventRing>();
    std::atomic<int> pairsPushed{0};
    std::atomic<bool> producing{true};
    std::atomic<int> lostReleases{0};
    std::thread keypad([&] {
        for (int i = 0; i < kPairs; ++i) {
            const int key = i % kKeys;
            (void)ring->push(2, 2, key, 0, 1);
            // A refused release counts as lost; refused presses are not counted.
            lostReleases.fetch_add(ring->push(2, 2, key, 0, 0) ? 0 : 1);
            pairsPushed.store(i + 1);
        }
        producing.store(false);
    });
    std::array<bool, kKeys> held{};
    int pressesTaken = 0;
    int overflowTaken = 0;
    OverflowRelease release;
    const auto takeOverflow = [&] {
        while (ring->takeOverflowRelease(release)) {
            held[static_cast<size_t>(release.key)] = false;
            ++overflowTaken;
        }
    };
    // Waiting for 1000 pairs lets the keypad run ahead before the first frame takes anything.
    while (pairsPushed.load() < kPairsBeforeTheFirstFrame) {
        std::this_thread::yield();
    }
    for (;;) {
        // The producer's state is read before draining, so after it stops, one more full pass
        // empties the ring before the loop ends.
        const bool lastRound = !producing.load();
        takeOverflow();
        KeyEvent* event = ring->pop();
        if (event == nullptr) {
            if (lastRound) {
                break;
            }
            std::this_thread::yield();
            continue;
        }
        held[static_cast<size_t>(event->key)] = event->pressed != 0;
        pressesTaken += event->pressed;
        event->full.store(false, std::memory_order_release);
    }
    keypad.join();
    // Releases that became due with the last pops are taken after the join.
    takeOverflow();
    EXPECT_EQ(lostReleases.load(), 0);
    // At least half a ring of presses got through, and at least one release went through the
    // overflow path.
    EXPECT_GE(pressesTaken, static_cast<int>(KeyEventRing::kSize / 2));
    EXPECT_GT(overflowTaken, 0);
    for (int key = 0; key < kKeys; ++key) {
        EXPECT_FALSE(held[static_cast<size_t>(key)]) << "key " << key;
    }
}

} // namespace
