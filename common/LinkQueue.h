#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

// A FIFO of texts handed from one thread to another (frames to send, texts received).
// Every operation takes the lock; waiting consumers are woken on push.
class LinkQueue {
  public:
    void push(std::string text);
    // Puts a text back at the head, for a consumer whose send failed.
    void pushFront(std::string text);
    bool tryPop(std::string& text);
    // Waits up to the timeout for a text.
    bool waitPop(std::string& text, std::chrono::milliseconds timeout);
    void clear();
    bool empty() const;
    size_t size() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable pushed_;
    std::deque<std::string> texts_;
};
