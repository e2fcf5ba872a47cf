/*
 * Checks ThreadSafeQueue and WakeSignal. takeAll reads like the link's consumers: it calls tryPop
 * and yields after each miss for up to 60 seconds, so a lost value leaves the result short instead
 * of hanging a test. The queue tests cover order, returning a taken head with pushFront, clear,
 * one producer thread handing over 20000 texts, and two producers whose values may interleave but
 * must each stay in order.
 */
#include "common/ThreadSafeQueue.h"
#include "platform/net/WakeSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {
// Takes count values as the link's consumers do, polling between wake-ups; fewer when one is lost.
template <typename T> std::vector<T> takeAll(ThreadSafeQueue<T>& queue, size_t count) {
    std::vector<T> got;
    T value;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        if (queue.tryPop(value)) {
            got.push_back(value);
        } else {
            // Yielding gives the producer threads time to run between empty polls.
            std::this_thread::yield();
        }
    }
    return got;
}
} // namespace

TEST(ThreadSafeQueue, KeepsOrderAndTakesBackAFailedHead) {
    ThreadSafeQueue<std::string> queue;
    queue.push("a");
    queue.push("b");
    std::string text;
    ASSERT_TRUE(queue.tryPop(text));
    EXPECT_EQ(text, "a");
    queue.pushFront("a");
    EXPECT_EQ(queue.size(), 2u);
    ASSERT_TRUE(queue.tryPop(text));
    EXPECT_EQ(text, "a");
    ASSERT_TRUE(queue.tryPop(text));
    EXPECT_EQ(text, "b");
    EXPECT_FALSE(queue.tryPop(text));
    queue.push("c");
    queue.clear();
    EXPECT_TRUE(queue.empty());
}

TEST(ThreadSafeQueue, HandsTextsBetweenThreadsInOrder) {
    ThreadSafeQueue<std::string> queue;
    constexpr size_t count = 20000;
    std::thread producer([&] {
        for (size_t i = 0; i < count; ++i) {
            queue.push(std::to_string(i));
        }
    });
    const std::vector<std::string> got = takeAll(queue, count);
    producer.join();
    // Asserting the count first keeps the index loop within got.
    ASSERT_EQ(got.size(), count);
    for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(got[i], std::to_string(i));
    }
}

TEST(ThreadSafeQueue, KeepsEachProducersOrder) {
    ThreadSafeQueue<int> queue;
    constexpr int perProducer = 10000;
    auto produce = [&](int base) {
        for (int i = 0; i < perProducer; ++i) {
            queue.push(base + i);
        }
    };
    std::thread first(produce, 0);
    // The second producer starts at 1000000, above every value of the first, so each value shows
    // which producer pushed it.
    std::thread second(produce, 1000000);
    const std::vector<int> got = takeAll(queue, 2 * perProducer);
    first.join();
    second.join();
    ASSERT_EQ(got.size(), static_cast<size_t>(2 * perProducer));
    int nextFirst = 0;
    int nextSecond = 1000000;
    for (const int value : got) {
        // Each producer's values must come in sequence, while any mix of the two passes.
        if (value < 1000000) {
            ASSERT_EQ(value, nextFirst++);
        } else {
            ASSERT_EQ(value, nextSecond++);
        }
    }
    EXPECT_TRUE(queue.empty());
}

TEST(WakeSignal, WakesAWaiterAndKeepsAnEarlyNotice) {
    WakeSignal wake;
    EXPECT_FALSE(wake.wait(1));
    wake.notify();
    wake.notify();
    EXPECT_TRUE(wake.wait(0)) << "a notice given before the wait is kept";
    EXPECT_FALSE(wake.wait(0)) << "and counted once";
    // The notifier sleeps 20 ms so that the notice comes while wait is already blocked.
    std::thread notifier([&] {
        std::this_thread::sleep_for(20ms);
        wake.notify();
    });
    EXPECT_TRUE(wake.wait(60000)) << "woken, where a wait that times out answers false";
    notifier.join();
}
