#include "common/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The clock's start is taken by the first call in the process: the check runs in a process of its
// own, started afresh from the program (the "threadsafe" style), so that no test before it in this
// process took the start.
void firstCallIsZeroAndTheClockNeverGoesBack() {
    const bool hostClock = tovenalHostElapsedMilliSeconds != nullptr;
    bool ok = !hostClock && getElapsedMilliSeconds() == 0;
    int64_t previous = getElapsedMilliSeconds();
    for (int i = 0; i < 100000; ++i) {
        const int64_t now = getElapsedMilliSeconds();
        ok = ok && now >= previous;
        previous = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ok = ok && getElapsedMilliSeconds() >= 20;
    std::fprintf(stderr, "%s", ok ? "" : "the first call was not 0, or the clock went back");
    std::exit(ok ? 0 : 1);
}

TEST(ClockTest, FirstCallIsZeroAndTheClockNeverGoesBack) {
    getElapsedMilliSeconds(); // taken here: the fresh process has a start of its own all the same
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(firstCallIsZeroAndTheClockNeverGoesBack(), testing::ExitedWithCode(0), "^$");
    GTEST_FLAG_SET(death_test_style, style);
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
