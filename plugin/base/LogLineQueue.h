#pragma once
#include <mutex>
#include <string>
#include <vector>

// Log lines from threads other than X-Plane's main thread, held for the main thread to write.
// Any thread pushes; only the main thread takes, closes and opens. A closed queue (the plugin
// has stopped) keeps nothing: no line may reach X-Plane after the stop.
class LogLineQueue {
  public:
    // False when the queue is closed and the line dropped.
    bool push(std::string line);
    // Every held line, oldest first.
    std::vector<std::string> takeAll();
    // Takes every held line, oldest first, and refuses later ones until open is called.
    std::vector<std::string> close();
    void open();
    bool isOpen() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    bool open_ = true;
};
