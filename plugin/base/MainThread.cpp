#include "plugin/base/MainThread.h"

#include <atomic>
#include <thread>

namespace {
std::atomic<std::thread::id>& mainThreadId() {
    static std::atomic<std::thread::id> id{};
    return id;
}
} // namespace

void recordMainThread() {
    mainThreadId() = std::this_thread::get_id();
}

bool isMainThread() {
    return mainThreadId().load() == std::this_thread::get_id();
}

bool isMainThreadRecorded() {
    return mainThreadId().load() != std::thread::id();
}
