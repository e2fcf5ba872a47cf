/*
 * Checks the queue's blocking and ordering: front() waits until another thread pushes, pop() on an
 * empty queue does nothing, and items from two concurrent producers come out in each producer's
 * own order.
 */
#include "SD-Tovenal/ThreadSafeQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

TEST(ThreadSafeQueue, FrontWaitsForTheProducer) {
    ThreadSafeQueue<std::string> queue;
    EXPECT_TRUE(queue.empty());
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.push("late");
    });
    EXPECT_EQ(queue.front(), "late");
    queue.pop();
    producer.join();
    EXPECT_TRUE(queue.empty());
    queue.pop(); // popping an empty queue is harmless
    queue.push("a");
    queue.clear();
    EXPECT_TRUE(queue.empty());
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
    std::thread second(produce, 1000000);
    int nextFirst = 0;
    int nextSecond = 1000000;
    for (int taken = 0; taken < 2 * perProducer; ++taken) {
        // The two value ranges do not overlap, so each value shows which producer pushed it and
        // must be that producer's next.
        const int value = queue.front();
        queue.pop();
        if (value < 1000000) {
            ASSERT_EQ(value, nextFirst++);
        } else {
            ASSERT_EQ(value, nextSecond++);
        }
    }
    first.join();
    second.join();
    EXPECT_TRUE(queue.empty());
}
