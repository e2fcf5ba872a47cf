#include "common/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// The clock's start is taken by the first call in the process; this test program makes that
// call here and nowhere else before.
TEST(ClockTest, FirstCallIsZeroAndTheClockNeverGoesBack) {
    const bool hostClock = tovenalHostElapsedMilliSeconds != nullptr;
    ASSERT_FALSE(hostClock) << "no host clock in this program";
    EXPECT_EQ(getElapsedMilliSeconds(), 0);
    int64_t previous = getElapsedMilliSeconds();
    for (int i = 0; i < 100000; ++i) {
        const int64_t now = getElapsedMilliSeconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(getElapsedMilliSeconds(), 20);
}

TEST(ClockTest, ThreadsShareOneStart) {
    getElapsedMilliSeconds(); // the start, unless an earlier test took it
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int64_t before = getElapsedMilliSeconds();
    ASSERT_GE(before, 20);
    std::vector<int64_t> readings(8, -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < readings.size(); ++i) {
        threads.emplace_back([&readings, i] { readings[i] = getElapsedMilliSeconds(); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    const int64_t after = getElapsedMilliSeconds();
    for (const int64_t reading : readings) {
        // A thread with a start of its own would read about 0 here.
        EXPECT_GE(reading, before);
        EXPECT_LE(reading, after);
    }
}

} // namespace
