/*
 * Supplies the host's elapsed time to plugins through one shared SimClock. While the host is
 * inactive or the clock is in real-time mode, time is steady-clock time plus an offset. Otherwise
 * time is a simulated counter that only advance moves.
 */
#include "xpsim/SimClock.h"

#include "XPLMProcessing.h"

#include <chrono>

namespace xpsim {
namespace {
int64_t steadyMicroseconds() {
    // The start time is fixed on the first call, so steady time counts from that first call.
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

std::atomic<bool> hostActive{false};
} // namespace

int64_t SimClock::microseconds() const {
    if (realTime_.load() || !hostActive.load()) {
        return steadyMicroseconds() + offset_.load();
    }
    return simulated_.load();
}

// In real-time mode, advancing shifts the offset added to steady time; otherwise it moves the
// simulated count.
void SimClock::advance(int64_t microseconds) {
    if (realTime_.load()) {
        offset_ += microseconds;
    } else {
        simulated_ += microseconds;
    }
}

void SimClock::setRealTime(bool realTime) {
    realTime_ = realTime;
}

// This also zeroes both counters, so time restarts at the steady clock's current reading.
void SimClock::reset(bool realTime) {
    simulated_ = 0;
    offset_ = 0;
    realTime_ = realTime;
}

SimClock& simClock() {
    static SimClock clock;
    return clock;
}

void setHostActive(bool active) {
    hostActive = active;
}

} // namespace xpsim

// The host clock every period of the plugin is measured with (see common/Clock.h).
extern "C" __attribute__((visibility("default"))) int64_t tovenalHostElapsedMilliSeconds() {
    return xpsim::simClock().milliseconds();
}

XPLM_API float XPLMGetElapsedTime(void) {
    return static_cast<float>(xpsim::simClock().seconds());
}
