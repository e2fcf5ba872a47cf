#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace xpsim {

// X-Plane's Log.txt: text arrives in pieces, lines end with '\n'.
class LogBook {
  public:
    void write(const std::string& text);
    std::vector<std::string> lines() const; // complete lines, then any unfinished one
    std::string text() const;
    void clear();
    void setEcho(bool echo);
    void setLineListener(std::function<void(const std::string&)> listener);

  private:
    mutable std::mutex mutex_;
    std::string text_;
    std::vector<std::string> lines_;
    std::string partial_;
    bool echo_ = false;
    std::function<void(const std::string&)> listener_;
};

} // namespace xpsim
