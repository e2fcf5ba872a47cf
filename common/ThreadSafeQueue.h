#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

// A FIFO handed from one thread to another (frames to send, texts received). Every operation takes
// the lock. A consumer takes with tryPop after a wake-up of its own (its socket, a WakeSignal), so
// the queue has nothing to wait on.
template <typename T> class ThreadSafeQueue {
  public:
    void push(T value) {
        const std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back(std::move(value));
    }

    // Puts a value back at the head, for a consumer whose send failed.
    void pushFront(T value) {
        const std::lock_guard<std::mutex> lock(mutex_);
        items_.push_front(std::move(value));
    }

    bool tryPop(T& value) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) {
            return false;
        }
        value = std::move(items_.front());
        items_.pop_front();
        return true;
    }

    void clear() {
        const std::lock_guard<std::mutex> lock(mutex_);
        items_.clear();
    }

    bool empty() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return items_.empty();
    }

    size_t size() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};
