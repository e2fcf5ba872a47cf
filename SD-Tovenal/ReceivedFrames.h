#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// One text from a client of the companion's server, with the connection it came on (numbered
// from 1) and whether the companion's "{Hello}" had gone out on that connection before it came.
struct ReceivedFrame {
    uint32_t connection = 0;
    std::string text;
    bool afterHello = false;
};

// The frames the server thread received, for the manager thread, oldest first. Bounded by count
// and by bytes, so a client that sends faster than the manager handles cannot grow it: push
// refuses a frame that does not fit.
class ReceivedFrameQueue {
  public:
    static constexpr size_t kMaxFrames = 16384;
    // Room for the longest frame the deframer passes, and as much again in smaller ones.
    static constexpr size_t kMaxBytes = 128u * 1024 * 1024;

    explicit ReceivedFrameQueue(size_t maxFrames = kMaxFrames, size_t maxBytes = kMaxBytes)
        : maxFrames_(maxFrames), maxBytes_(maxBytes) {}

    // False (nothing queued) when the frame would pass either bound. A frame costs its text's
    // length and the size of its entry.
    bool push(ReceivedFrame frame);
    bool tryPop(ReceivedFrame& frame);
    void clear();
    bool empty() const;
    size_t size() const;
    size_t bytes() const;

  private:
    const size_t maxFrames_;
    const size_t maxBytes_;
    mutable std::mutex mutex_;
    std::deque<ReceivedFrame> frames_;
    size_t bytes_ = 0;
};
