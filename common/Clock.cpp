#include "common/Clock.h"

#include <chrono>

namespace {
std::chrono::steady_clock::time_point processStart() {
    // A function-local static is initialised exactly once, even when two threads race here.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
} // namespace

int64_t getElapsedMilliSeconds() {
    if (tovenalHostElapsedMilliSeconds != nullptr) {
        return tovenalHostElapsedMilliSeconds();
    }
    const auto start = processStart();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1000000;
}
