#pragma once
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A stand-in for the Stream Deck application: a WebSocket server on a free loopback port, with
// its own thread, that a plugin connects to. Tests send events and wait for requests.
class FakeStreamDeckApp {
  public:
    FakeStreamDeckApp();
    ~FakeStreamDeckApp();
    FakeStreamDeckApp(const FakeStreamDeckApp&) = delete;
    FakeStreamDeckApp& operator=(const FakeStreamDeckApp&) = delete;

    uint16_t port() const;
    bool waitForPlugin(std::chrono::milliseconds timeout);
    void send(const nlohmann::json& event);
    // An event text as it is, JSON or not.
    void sendText(std::string text);
    // Closes the plugin's WebSocket normally.
    void closeConnection();

    // The first message received (now or within the time-out) that matches; it is taken out,
    // messages before it stay.
    std::optional<nlohmann::json> waitFor(const std::function<bool(const nlohmann::json&)>& matches,
                                          std::chrono::milliseconds timeout);
    std::vector<nlohmann::json> received() const;
    // Everything received so far, taken out.
    std::vector<nlohmann::json> takeReceived();
    void clearReceived();
    // Whether the plugin's WebSocket is open now.
    bool pluginConnected() const;

  private:
    struct Server;
    std::unique_ptr<Server> server_;
};

// Matches a request by its "event" and "context".
std::function<bool(const nlohmann::json&)> request(const std::string& event, const std::string& context);
