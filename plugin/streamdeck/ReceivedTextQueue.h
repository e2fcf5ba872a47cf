#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// A text the link's thread deframed, with the number of the connection it came on: a text read
// before a reconnection is still told from one of the connection that replaced it.
struct ReceivedText {
    std::string text;
    uint32_t connection = 0;
};

// The texts the network thread hands to the main thread, oldest first. Bounded by count and by
// bytes, so a peer that sends faster than X-Plane's frames handle, or while the plugin is disabled
// and nothing handles, cannot grow it: push refuses a text that does not fit. Every operation
// takes the lock; a waiting consumer is woken on push.
class ReceivedTextQueue {
  public:
    static constexpr size_t kMaxTexts = 16384;
    // Room for the longest frame the deframer passes, and as much again in smaller ones.
    static constexpr size_t kMaxBytes = 128u * 1024 * 1024;

    explicit ReceivedTextQueue(size_t maxTexts = kMaxTexts, size_t maxBytes = kMaxBytes)
        : maxTexts_(maxTexts), maxBytes_(maxBytes) {}

    // False (nothing queued) when the text would pass either bound. A text costs its length and
    // the size of its entry.
    bool push(std::string text, uint32_t connection);
    bool tryPop(ReceivedText& received);
    // Waits up to the timeout for a text.
    bool waitPop(ReceivedText& received, std::chrono::milliseconds timeout);
    void clear();
    bool empty() const;
    size_t size() const;
    size_t bytes() const;

  private:
    void popFront(ReceivedText& received);

    const size_t maxTexts_;
    const size_t maxBytes_;
    mutable std::mutex mutex_;
    std::condition_variable pushed_;
    std::deque<ReceivedText> texts_;
    size_t bytes_ = 0;
};
