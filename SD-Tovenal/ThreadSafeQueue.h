#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>

// A FIFO shared by producer threads and one consumer thread. Only the consumer calls front and
// pop, or a producer that holds the consumer's own lock; front waits while the queue is empty.
template <typename T> class ThreadSafeQueue {
  public:
    void push(T value) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(value));
        }
        pushed_.notify_one();
    }

    T front() {
        std::unique_lock<std::mutex> lock(mutex_);
        pushed_.wait(lock, [this] { return !items_.empty(); });
        return items_.front();
    }

    void pop() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!items_.empty()) {
            items_.pop_front();
        }
    }

    bool empty() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.empty();
    }

    size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }

    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable pushed_;
    std::deque<T> items_;
};
