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

// The texts the network thread hands to the main thread, oldest first. Every operation takes the
// lock; a waiting consumer is woken on push.
class ReceivedTextQueue {
  public:
    void push(std::string text, uint32_t connection);
    bool tryPop(ReceivedText& received);
    // Waits up to the timeout for a text.
    bool waitPop(ReceivedText& received, std::chrono::milliseconds timeout);
    void clear();
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable pushed_;
    std::deque<ReceivedText> texts_;
};
