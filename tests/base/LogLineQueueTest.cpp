/*
 * Tests the queue that gathers log lines pushed from any thread and hands them over in batches.
 * takeAll empties the queue. close empties it too and makes every later push fail until open is
 * called again.
 */
#include "plugin/base/LogLineQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Two threads push while the main thread takes: every line arrives once, each thread's in order.
TEST(LogLineQueue, LinesFromTwoThreadsArriveOnceAndInTheirOrder) {
    LogLineQueue queue;
    constexpr int kPerThread = 5000;
    auto produce = [&queue](char thread) {
        for (int i = 0; i < kPerThread; ++i) {
            queue.push(thread + std::to_string(i));
        }
    };
    std::thread first(produce, 'a');
    std::thread second(produce, 'b');
    std::vector<std::string> taken;
    auto takeAll = [&] {
        for (std::string& line : queue.takeAll()) {
            taken.push_back(std::move(line));
        }
    };
    // The main thread takes lines while the producers still run, at least 3333 of the 10000, so
    // takeAll meets concurrent pushes. The rest are taken after the joins.
    while (taken.size() < 2 * kPerThread / 3) {
        takeAll();
        std::this_thread::yield();
    }
    first.join();
    second.join();
    takeAll();
    ASSERT_EQ(taken.size(), 2u * kPerThread);
    int next[2] = {0, 0};
    for (const std::string& line : taken) {
        // The first character names the producer, 'a' or 'b', as index 0 or 1. Each thread's
        // numbers must come up 0, 1, 2 and so on, with no gap and no repeat.
        const int thread = line[0] - 'a';
        ASSERT_EQ(line.substr(1), std::to_string(next[thread])) << "thread " << line[0];
        ++next[thread];
    }
}

TEST(LogLineQueue, CloseTakesTheHeldLinesAndRefusesLaterOnesUntilOpened) {
    LogLineQueue queue;
    queue.push("held 1");
    queue.push("held 2");
    EXPECT_EQ(queue.close(), (std::vector<std::string>{"held 1", "held 2"}));
    EXPECT_FALSE(queue.isOpen());
    bool pushed = true;
    // The push after close comes from another thread and returns false.
    std::thread late([&] { pushed = queue.push("after the stop"); });
    late.join();
    EXPECT_FALSE(pushed);
    EXPECT_TRUE(queue.takeAll().empty());
    queue.open();
    EXPECT_TRUE(queue.push("after the next start"));
    EXPECT_EQ(queue.takeAll(), std::vector<std::string>{"after the next start"});
}

} // namespace
