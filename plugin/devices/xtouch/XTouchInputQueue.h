#pragma once
#include "plugin/devices/xtouch/XTouchMessages.h"

#include <array>
#include <atomic>
#include <cstddef>

// One device's MIDI input on its way to the frame loop: the MIDI backend's thread is the only
// producer, the main thread the only consumer. A push onto a queue that holds more than 200
// messages is dropped.
class XTouchInputQueue {
  public:
    static constexpr size_t kLimit = 200;

    // Producer only.
    bool push(XTouchRawMessage message) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) > kLimit) {
            return false;
        }
        slots_[tail % kCapacity] = message;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer only.
    bool pop(XTouchRawMessage& message) {
        const size_t head = head_.load(std::memory_order_relaxed);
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
    }

  private:
    static constexpr size_t kCapacity = 256;
    std::array<XTouchRawMessage, kCapacity> slots_{};
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};
