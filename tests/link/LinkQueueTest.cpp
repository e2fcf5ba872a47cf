/*
 * Checks LinkQueue and WakeSignal on one thread and across two. The first test takes a head, puts
 * it back with pushFront and then expects the original order. The second passes 20000 numbered
 * texts from a producer thread to waitPop and expects each one, in order. The third shows a
 * WakeSignal keeping a notice given before a wait and waking a waiter that is already blocked.
 */
#include "common/LinkQueue.h"
#include "platform/net/WakeSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(LinkQueue, KeepsOrderAndTakesBackAFailedHead) {
    LinkQueue queue;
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
    // On an empty queue waitPop gives up after its 5 ms timeout and answers false.
    EXPECT_FALSE(queue.waitPop(text, 5ms));
    queue.push("c");
    queue.clear();
    EXPECT_TRUE(queue.empty());
}

TEST(LinkQueue, HandsTextsBetweenThreadsInOrder) {
    LinkQueue queue;
    constexpr int count = 20000;
    std::thread producer([&] {
        for (int i = 0; i < count; ++i) {
            queue.push(std::to_string(i));
        }
    });
    std::vector<std::string> got;
    std::string text;
    // A lost text ends the wait instead of hanging the test.
    while (got.size() < count && queue.waitPop(text, 10s)) {
        got.push_back(text);
    }
    producer.join();
    // Asserting the count first keeps the index loop below within got.
    ASSERT_EQ(got.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(got[static_cast<size_t>(i)], std::to_string(i));
    }
}

TEST(WakeSignal, WakesAWaiterAndKeepsAnEarlyNotice) {
    WakeSignal wake;
    EXPECT_FALSE(wake.wait(1));
    wake.notify();
    wake.notify();
    EXPECT_TRUE(wake.wait(0)) << "a notice given before the wait is kept";
    EXPECT_FALSE(wake.wait(0)) << "and counted once";
    std::thread notifier([&] {
        std::this_thread::sleep_for(20ms);
        wake.notify();
    });
    EXPECT_TRUE(wake.wait(60000)) << "woken, where a wait that times out answers false";
    notifier.join();
}
