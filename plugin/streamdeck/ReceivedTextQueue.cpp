/*
 * A FIFO of received texts that threads share under one mutex, bounded both by its entry count and
 * by a byte cost per entry. push refuses a text that would pass either bound and wakes one waiter.
 * tryPop and waitPop take the oldest entry through popFront, which expects the lock to be held.
 * Because push and popFront both use costOf and clear zeroes it, bytes_ stays the sum of the
 * queued costs.
 */
#include "plugin/streamdeck/ReceivedTextQueue.h"

#include <utility>

namespace {
// A text's cost in memory: its bytes and its entry, so empty texts count too.
size_t costOf(const ReceivedText& received) {
    return received.text.size() + sizeof(ReceivedText);
}
} // namespace

bool ReceivedTextQueue::push(std::string text, uint32_t connection) {
    ReceivedText received{std::move(text), connection};
    const size_t cost = costOf(received);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A refused text is dropped with the local entry, and the caller learns of it only from
        // false.
        if (texts_.size() >= maxTexts_ || bytes_ + cost > maxBytes_) {
            return false;
        }
        bytes_ += cost;
        texts_.push_back(std::move(received));
    }
    // One waiter is notified after the lock is released, so the woken thread need not wait again
    // for the mutex.
    pushed_.notify_one();
    return true;
}

// The lock is held.
void ReceivedTextQueue::popFront(ReceivedText& received) {
    received = std::move(texts_.front());
    texts_.pop_front();
    bytes_ -= costOf(received);
}

bool ReceivedTextQueue::tryPop(ReceivedText& received) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (texts_.empty()) {
        return false;
    }
    popFront(received);
    return true;
}

bool ReceivedTextQueue::waitPop(ReceivedText& received, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate guards against spurious wakeups, and false means the timeout passed with the
    // queue still empty.
    if (!pushed_.wait_for(lock, timeout, [this] { return !texts_.empty(); })) {
        return false;
    }
    popFront(received);
    return true;
}

void ReceivedTextQueue::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
    bytes_ = 0;
}

bool ReceivedTextQueue::empty() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return texts_.empty();
}

size_t ReceivedTextQueue::size() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return texts_.size();
}

size_t ReceivedTextQueue::bytes() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}
