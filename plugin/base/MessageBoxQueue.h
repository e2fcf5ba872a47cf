#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Message boxes asked for from any thread, opened later by a flight loop on the main thread. An
// empty queue holds no memory.

// A box's "Ok"; it may hold what the question was about.
using MessageBoxCallback = std::function<void()>;

struct MessageBoxRequest {
    std::string title;
    std::string text;
    MessageBoxCallback callback = nullptr;
};

class MessageBoxQueue {
  public:
    void push(MessageBoxRequest request);
    // Takes every queued request, oldest first.
    std::vector<MessageBoxRequest> takeAll();
    void clear();
    bool empty() const;

  private:
    mutable std::mutex mutex_;
    std::vector<MessageBoxRequest> requests_;
};
