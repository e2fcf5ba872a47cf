/*
 * Stress-tests the cross-thread paths: logging and message boxes from worker threads while the
 * main thread runs frames, the message box queue with several producers and one taker, and the key
 * event ring with two producers and one consumer. Each test counts what arrives against what was
 * sent, so a lost or duplicated entry fails it.
 */
#include "PluginFixture.h"

#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/devices/KeyEventRing.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 200;

using ThreadStressTest = PluginFixture;

// Four threads each send 200 log lines and 200 boxes while frames run. The counts at the end
// require all 800 of each to arrive.
TEST_F(ThreadStressTest, DeviceThreadsLogAndQueueBoxesWhileTheMainThreadPumps) {
    // The first load, which captures lines of its own, and the first frame of the sample's virtual
    // keypad, which warns about fonts this folder lacks.
    host->runFrames(3);
    std::atomic<int> opened{0};
    setMessageBoxOpener([&](const MessageBoxRequest&) { opened.fetch_add(1); });
    setLogCapture(1);
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &running] {
            for (int i = 0; i < kPerThread; ++i) {
                logMessage("[WARNING] thread %d line %d", t, i);
                showMessageBox("Warning", "thread %d box %d", t, i);
            }
            running.fetch_sub(1);
        });
    }
    // Reading the captured lines in this loop runs concurrently with the writers. The final
    // expectation still counts every line, so these reads must lose none.
    while (running.load() > 0) {
        host->runFrame();
        (void)getCapturedLogLines();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Extra frames let boxes queued after the last loop frame reach the opener.
    host->runFrames(3);
    EXPECT_EQ(opened.load(), kThreads * kPerThread);
    EXPECT_EQ(getCapturedLogLines().size(), static_cast<size_t>(kThreads * kPerThread));
    setLogCapture(0);
    setMessageBoxOpener(nullptr);
}

TEST(MessageBoxQueueTest, ProducersAndATakerLoseNothing) {
    MessageBoxQueue queue;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.push(MessageBoxRequest{"t", std::to_string(i), nullptr});
            }
            running.fetch_sub(1);
        });
    }
    size_t taken = 0;
    // The loop stops only when the producers are done and the queue is empty, so pushes made just
    // before the last fetch_sub are still taken.
    while (running.load() > 0 || !queue.empty()) {
        taken += queue.takeAll().size();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(taken, static_cast<size_t>(kThreads * kPerThread));
}

// Presses only: a release that finds the ring full is kept aside instead (OverflowKeyReleasesTest).
TEST(KeyEventRingTest, TwoProducersAndTheConsumerKeepEveryEventWhole) {
    // Each producer encodes its unit in source (unit + 8) and shift (unit % 2), and sends keys 0
    // to 255 in order. The consumer keeps one expected next key per unit.
    auto ring = std::make_unique<KeyEventRing>();
    std::atomic<int> running{2};
    std::atomic<int> pushed{0};
    auto producer = [&](int unit) {
        for (int i = 0; i < 2000; ++i) {
            // Fields agree with each other and keys come in order, so a torn entry shows.
            while (!ring->push(unit + 8, unit, i % 256, unit % 2, 1)) {
                std::this_thread::yield();
            }
            pushed.fetch_add(1);
        }
        running.fetch_sub(1);
    };
    std::thread hid(producer, 1);
    std::thread virtualKeypad(producer, 2);
    int consumed = 0;
    int torn = 0;
    int nextKey[3] = {0, 0, 0};
    while (running.load() > 0 || consumed < pushed.load()) {
        KeyEvent* event = ring->pop();
        if (event == nullptr) {
            std::this_thread::yield();
            continue;
        }
        // An unknown unit counts as torn and indexes nextKey[0], so it never corrupts the per-unit
        // sequences.
        const bool known = event->unit == 1 || event->unit == 2;
        torn += (!known || event->source != event->unit + 8 || event->shift != event->unit % 2 ||
                 event->pressed != 1 || event->key != nextKey[known ? event->unit : 0])
                    ? 1
                    : 0;
        if (known) {
            nextKey[event->unit] = (event->key + 1) % 256;
        }
        ++consumed;
        // The slot stays occupied until the consumer clears its full flag. Without this release,
        // the producers would block once kSize entries had been popped.
        event->full.store(false, std::memory_order_release);
    }
    hid.join();
    virtualKeypad.join();
    EXPECT_EQ(consumed, 4000);
    EXPECT_EQ(torn, 0);
}

// Filling all kSize slots makes the next push fail. pop alone does not free a slot; only clearing
// that event's full flag lets a new press in.
TEST(KeyEventRingTest, AFullRingDropsTheNextPress) {
    KeyEventRing ring;
    for (size_t i = 0; i < KeyEventRing::kSize; ++i) {
        ASSERT_TRUE(ring.push(0, 0, static_cast<int>(i % 256), 0, 1));
    }
    EXPECT_FALSE(ring.push(0, 0, 1, 0, 1));
    KeyEvent* first = ring.pop();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->key, 0);
    EXPECT_FALSE(ring.push(0, 0, 1, 0, 1)) << "the slot is free only when its full flag is cleared";
    first->full.store(false);
    EXPECT_TRUE(ring.push(0, 0, 7, 0, 1));
}

} // namespace
