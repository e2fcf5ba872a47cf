#pragma once
#include "plugin/devices/KeySources.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// A release that found its queue full: what made it (a device, or the mode it came in) and its key.
struct OverflowRelease {
    int source = 0;
    int key = 0;
};

// The releases a full queue could not take, at most one per source and key, each with its place in
// the queue's order: a producer keeps one (without allocating or waiting), the consumer takes it
// once every event pushed before it was taken. Lock-free between the two.
template <int Sources, int Keys> class OverflowReleases {
  public:
    static constexpr int kSourceCount = Sources;
    static constexpr int kKeyCount = Keys;

    // Producer: the release is due once pushedBefore events were taken. It replaces an earlier
    // one of the key, whose press is then pushed after it and ended by this one. False for a source
    // or key outside the table.
    bool keep(int source, int key, uint64_t pushedBefore) {
        if (source < 0 || source >= kSourceCount || key < 0 || key >= kKeyCount) {
            return false;
        }
        const uint64_t held = pushedBefore + 1;
        if (slots_[static_cast<size_t>(source * kKeyCount + key)].exchange(held, std::memory_order_acq_rel) ==
            0) {
            kept_.fetch_add(1, std::memory_order_release);
        }
        return true;
    }

    // Consumer: one release that is due now that taken events were taken; false when none is.
    bool takeDue(uint64_t taken, OverflowRelease& release) {
        if (kept_.load(std::memory_order_acquire) <= 0) {
            return false;
        }
        for (size_t index = 0; index < slots_.size(); ++index) {
            const uint64_t held = slots_[index].load(std::memory_order_acquire);
            if (isDue(held, taken) && takeSlot(slots_[index], held)) {
                release.source = static_cast<int>(index) / kKeyCount;
                release.key = static_cast<int>(index) % kKeyCount;
                return true;
            }
        }
        return false;
    }

    // Consumer: forgets the releases that are due, as the queue's events dropped with them.
    void dropDue(uint64_t taken) {
        OverflowRelease dropped;
        while (takeDue(taken, dropped)) {
        }
    }

    // Forgets every release; only while no producer keeps one.
    void clear() {
        for (std::atomic<uint64_t>& slot : slots_) {
            slot.store(0, std::memory_order_relaxed);
        }
        kept_.store(0, std::memory_order_release);
    }

  private:
    // A slot holds 0 for none, else pushedBefore + 1.
    static bool isDue(uint64_t slot, uint64_t taken) { return slot != 0 && slot - 1 <= taken; }

    // Consumer: empties the slot if it still holds that release. Fails when a producer replaced the
    // release meanwhile: the newer one waits for its turn.
    bool takeSlot(std::atomic<uint64_t>& slot, uint64_t held) {
        if (!slot.compare_exchange_strong(held, 0, std::memory_order_acq_rel)) {
            return false;
        }
        kept_.fetch_sub(1, std::memory_order_relaxed);
        return true;
    }

    std::array<std::atomic<uint64_t>, static_cast<size_t>(Sources) * Keys> slots_{};
    std::atomic<int> kept_{0};
};

// The key event ring's: a key of any keypad source.
using OverflowKeyReleases = OverflowReleases<kKeySourceCount, 256>;
