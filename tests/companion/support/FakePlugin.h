#pragma once
#include "plugin/streamdeck/StreamDeckLink.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The X-Plane plugin's side of the link, reduced to what a test needs: the plugin's own
// StreamDeckLink transport, a "{Hello}" at start, "{Welcome}" for every "{Hello}", heartbeats
// on request, and every other received text kept for the test (or answered by a responder on
// the fake's own thread).
class FakePlugin {
  public:
    using Responder = std::function<std::string(const std::string&)>;

    FakePlugin(uint16_t port, int32_t keepAliveMs, Responder responder = nullptr);
    ~FakePlugin();

    void send(const std::string& text) { link_.queueFramed(text); }
    void send(const nlohmann::json& message) { link_.queueFramed(message.dump()); }
    void setHeartbeats(bool on) { heartbeats_ = on; }
    int hellosReceived() const { return hellos_; }
    std::optional<std::string> waitForText(const std::function<bool(const std::string&)>& matches,
                                           std::chrono::milliseconds timeout);

  private:
    void run();

    StreamDeckLink link_;
    Responder responder_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> heartbeats_{false};
    std::atomic<int> hellos_{0};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> texts_;
    std::thread thread_;
};
