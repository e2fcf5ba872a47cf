#include "plugin/streamdeck/ReceivedTextQueue.h"

void ReceivedTextQueue::push(std::string text, uint32_t connection) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        texts_.push_back({std::move(text), connection});
    }
    pushed_.notify_one();
}

bool ReceivedTextQueue::tryPop(ReceivedText& received) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (texts_.empty()) {
        return false;
    }
    received = std::move(texts_.front());
    texts_.pop_front();
    return true;
}

bool ReceivedTextQueue::waitPop(ReceivedText& received, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!pushed_.wait_for(lock, timeout, [this] { return !texts_.empty(); })) {
        return false;
    }
    received = std::move(texts_.front());
    texts_.pop_front();
    return true;
}

void ReceivedTextQueue::clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    texts_.clear();
}

bool ReceivedTextQueue::empty() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return texts_.empty();
}
