/*
 * Bounds the frames waiting between the server and manager threads by count and by memory. push
 * refuses a frame once maxFrames_ or maxBytes_ would be passed, and tryPop hands frames back
 * oldest first. bytes_ holds the summed costOf of the frames held, and mutex_ keeps it in step
 * with frames_.
 */
#include "SD-Tovenal/ReceivedFrames.h"

#include <utility>

namespace {
// A frame's cost in memory: its text and its entry, so empty texts count too.
size_t costOf(const ReceivedFrame& frame) {
    return frame.text.size() + sizeof(ReceivedFrame);
}
} // namespace

bool ReceivedFrameQueue::push(ReceivedFrame frame) {
    // Measured before the frame is moved into the deque, while it still holds its text.
    const size_t cost = costOf(frame);
    std::lock_guard<std::mutex> lock(mutex_);
    if (frames_.size() >= maxFrames_ || bytes_ + cost > maxBytes_) {
        return false;
    }
    bytes_ += cost;
    frames_.push_back(std::move(frame));
    return true;
}

bool ReceivedFrameQueue::tryPop(ReceivedFrame& frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (frames_.empty()) {
        return false;
    }
    frame = std::move(frames_.front());
    frames_.pop_front();
    // Measured on the moved-out frame, whose text is the one push measured, so bytes_ drops by
    // exactly what it gained: a 10-byte text frees 10 + sizeof(ReceivedFrame).
    bytes_ -= costOf(frame);
    return true;
}

void ReceivedFrameQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
    bytes_ = 0;
}

bool ReceivedFrameQueue::empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.empty();
}

size_t ReceivedFrameQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.size();
}

size_t ReceivedFrameQueue::bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}
