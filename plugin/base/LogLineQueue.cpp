#include "plugin/base/LogLineQueue.h"

bool LogLineQueue::push(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) {
        return false;
    }
    lines_.push_back(std::move(line));
    return true;
}

std::vector<std::string> LogLineQueue::takeAll() {
    std::vector<std::string> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(lines_);
    return taken;
}

std::vector<std::string> LogLineQueue::close() {
    std::vector<std::string> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    taken.swap(lines_);
    open_ = false;
    return taken;
}

void LogLineQueue::open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
}

bool LogLineQueue::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}
