#include "plugin/devices/OverflowKeyReleases.h"

// keep runs on the keypads' data thread: it neither allocates nor waits.

bool OverflowKeyReleases::keep(int source, int key, uint64_t pushedBefore) {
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

bool OverflowKeyReleases::isDue(uint64_t slot, uint64_t taken) {
    return slot != 0 && slot - 1 <= taken;
}

bool OverflowKeyReleases::takeSlot(std::atomic<uint64_t>& slot, uint64_t held) {
    // Fails when a producer replaced the release meanwhile: the newer one waits for its turn.
    if (!slot.compare_exchange_strong(held, 0, std::memory_order_acq_rel)) {
        return false;
    }
    kept_.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

bool OverflowKeyReleases::takeDue(uint64_t taken, OverflowRelease& release) {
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

void OverflowKeyReleases::dropDue(uint64_t taken) {
    OverflowRelease dropped;
    while (takeDue(taken, dropped)) {
    }
}

void OverflowKeyReleases::clear() {
    for (std::atomic<uint64_t>& slot : slots_) {
        slot.store(0, std::memory_order_relaxed);
    }
    kept_.store(0, std::memory_order_release);
}
