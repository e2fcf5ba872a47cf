#pragma once
#include <deque>
#include <mutex>
#include <string>

// Message boxes asked for from any thread, opened later by a flight loop on the main thread.

using MessageBoxCallback = void (*)();

struct MessageBoxRequest {
    std::string title;
    std::string text;
    MessageBoxCallback callback = nullptr;
};

class MessageBoxQueue {
  public:
    void push(MessageBoxRequest request);
    // Takes every queued request, oldest first.
    std::deque<MessageBoxRequest> takeAll();
    void clear();
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::deque<MessageBoxRequest> requests_;
};
