#include "plugin/base/MessageBoxQueue.h"

void MessageBoxQueue::push(MessageBoxRequest request) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
}

std::deque<MessageBoxRequest> MessageBoxQueue::takeAll() {
    std::deque<MessageBoxRequest> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(requests_);
    return taken;
}

void MessageBoxQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

bool MessageBoxQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.empty();
}
