/*
 * A mutex-guarded deque of strings passed between threads: producers append with push or return a
 * failed send to the head with pushFront, and consumers take from the head at once with tryPop or
 * wait for it in waitPop, which every push wakes.
 */
#include "common/LinkQueue.h"

void LinkQueue::push(std::string text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back(std::move(text));
    }
    // Notifying after the lock is released lets the woken waiter take the mutex at once.
    pushed_.notify_one();
}

void LinkQueue::pushFront(std::string text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_front(std::move(text));
    }
    pushed_.notify_one();
}

bool LinkQueue::tryPop(std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (texts_.empty()) {
        return false;
    }
    text = std::move(texts_.front());
    texts_.pop_front();
    return true;
}

bool LinkQueue::waitPop(std::string& text, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate also catches texts pushed before the wait began and ignores spurious wake-ups;
    // false means the timeout passed with the queue still empty.
    if (!pushed_.wait_for(lock, timeout, [this] { return !texts_.empty(); })) {
        return false;
    }
    text = std::move(texts_.front());
    texts_.pop_front();
    return true;
}

void LinkQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
}

bool LinkQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_.empty();
}

size_t LinkQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_.size();
}
