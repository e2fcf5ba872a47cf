#pragma once
#include <atomic>
#include <cstdint>

namespace xpsim {

// The simulator's clock. In simulated mode time starts at 0 and moves only when frames run or a
// test advances it; in real-time mode it follows a steady clock (plus whatever was advanced).
// Other threads may read it.
class SimClock {
  public:
    int64_t microseconds() const;
    int64_t milliseconds() const { return microseconds() / 1000; }
    double seconds() const { return static_cast<double>(microseconds()) / 1e6; }

    void advance(int64_t microseconds);
    void setRealTime(bool realTime);
    bool realTime() const { return realTime_.load(); }
    void reset(bool realTime);

  private:
    std::atomic<int64_t> simulated_{0};
    std::atomic<int64_t> offset_{0};
    std::atomic<bool> realTime_{true};
};

SimClock& simClock();

// Marks whether a Host owns the simulator; without one the clock runs in real time.
void setHostActive(bool active);

} // namespace xpsim
