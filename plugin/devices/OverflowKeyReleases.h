#pragma once
#include "plugin/devices/KeySources.h"

#include <array>
#include <atomic>
#include <cstdint>

// A key's release that found the key event ring full: the device that made it and its key.
struct OverflowRelease {
    int source = 0;
    int key = 0;
};

// The releases the full ring could not take, at most one per key, each with its place in the
// ring's order: a producer keeps one (under the ring's producer lock, without allocating), the
// consumer takes it once every event pushed before it was taken. Lock-free between the two.
class OverflowKeyReleases {
  public:
    static constexpr int kSourceCount = kKeySourceCount;
    static constexpr int kKeyCount = 256;

    // Producer: the release is due once pushedBefore events were taken. It replaces an earlier
    // one of the key, whose press is then pushed after it and ended by this one. False for a source
    // or key outside the table.
    bool keep(int source, int key, uint64_t pushedBefore);
    // Consumer: one release that is due now that taken events were taken; false when none is.
    bool takeDue(uint64_t taken, OverflowRelease& release);
    // Consumer: forgets the releases that are due, as the ring's events dropped with them.
    void dropDue(uint64_t taken);
    // Forgets every release; only while no producer keeps one.
    void clear();

  private:
    // 0 for none, else pushedBefore + 1.
    static bool isDue(uint64_t slot, uint64_t taken);
    // Consumer: empties the slot if it still holds that release.
    bool takeSlot(std::atomic<uint64_t>& slot, uint64_t held);

    std::array<std::atomic<uint64_t>, kSourceCount * kKeyCount> slots_{};
    std::atomic<int> kept_{0};
};
