#include "plugin/base/MessageBoxQueue.h"

void MessageBoxQueue::push(MessageBoxRequest request) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<MessageBoxRequest> MessageBoxQueue::takeAll() {
    std::vector<MessageBoxRequest> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(requests_);
    return taken;
}

void MessageBoxQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<MessageBoxRequest>().swap(requests_);
}

bool MessageBoxQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.empty();
}
