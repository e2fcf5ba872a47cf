#pragma once
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

// The texts a network thread hands to the thread that handles them (an item has a `text`), oldest
// first. Bounded by count and by bytes, so a peer that sends faster than they are handled, or
// while nothing handles them, cannot grow it: push refuses an item that does not fit. An item
// costs its text's length and the size of its entry, so empty texts count too. Every operation
// takes the lock.
template <typename T> class BoundedQueue {
  public:
    static constexpr size_t kMaxItems = 16384;
    // Room for the longest frame the deframer passes, and as much again in smaller ones.
    static constexpr size_t kMaxBytes = 128u * 1024 * 1024;

    explicit BoundedQueue(size_t maxItems = kMaxItems, size_t maxBytes = kMaxBytes)
        : maxItems_(maxItems), maxBytes_(maxBytes) {}

    // False (nothing queued) when the item would pass either bound.
    bool push(T item) {
        const size_t cost = costOf(item);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (items_.size() >= maxItems_ || bytes_ + cost > maxBytes_) {
            return false;
        }
        bytes_ += cost;
        items_.push_back(std::move(item));
        return true;
    }

    bool tryPop(T& item) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) {
            return false;
        }
        item = std::move(items_.front());
        items_.pop_front();
        bytes_ -= costOf(item);
        return true;
    }

    void clear() {
        const std::lock_guard<std::mutex> lock(mutex_);
        items_.clear();
        bytes_ = 0;
    }

    bool empty() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return items_.empty();
    }

    size_t size() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return items_.size();
    }

    size_t bytes() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return bytes_;
    }

  private:
    static size_t costOf(const T& item) { return item.text.size() + sizeof(T); }

    const size_t maxItems_;
    const size_t maxBytes_;
    mutable std::mutex mutex_;
    std::deque<T> items_;
    size_t bytes_ = 0;
};
