#pragma once
#include "plugin/devices/OverflowKeyReleases.h"
#include "plugin/devices/xtouch/XTouchMessages.h"

#include <array>
#include <atomic>
#include <cstddef>

// One device's MIDI input on its way to the frame loop: the MIDI backend's thread is the only
// producer, the main thread the only consumer. A push onto a queue that holds more than 200
// messages is dropped, except a button release, which is kept aside in its turn (a press before
// it may have begun something).
class XTouchInputQueue {
  public:
    static constexpr size_t kLimit = 200;

    // Producer only. False when the message was dropped.
    bool push(XTouchRawMessage message) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) > kLimit) {
            int mode = 0;
            int note = 0;
            return xtouchReleaseSlot(message, mode, note) && overflow_.keep(mode, note, tail);
        }
        slots_[tail % kCapacity] = message;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only: a release kept aside comes once every message pushed before it was taken.
    bool pop(XTouchRawMessage& message) {
        const size_t head = head_.load(std::memory_order_relaxed);
        OverflowRelease kept;
        if (overflow_.takeDue(head, kept)) {
            message = xtouchReleaseMessage(kept.source, kept.key);
            return true;
        }
        if (head == tail_.load(std::memory_order_acquire)) {
            return false;
        }
        message = slots_[head % kCapacity];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer only, with the producer stopped.
    void clear() {
        XTouchRawMessage ignored = 0;
        while (pop(ignored)) {
        }
        overflow_.clear();
    }

  private:
    static constexpr size_t kCapacity = 256;
    std::array<XTouchRawMessage, kCapacity> slots_{};
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
    OverflowReleases<kXTouchReleaseModes, kXTouchReleaseNotes> overflow_;
};
