#pragma once
#include "SD-Tovenal/ComServer.h"
#include "SD-Tovenal/LinkState.h"
#include "SD-Tovenal/LinkTimings.h"

#include "platform/net/WakeSignal.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The companion's end of the link to the X-Plane plugin. Its manager thread runs the handshake,
// heartbeats and silence limit, and turns the plugin's messages into requests of the Stream Deck
// plugin object. The Stream Deck's events pass through the link's state (LinkState), which sends
// them straight to the server while the link is up and keeps what waits for it; the manager
// forwards that, in order, once connected. A connection that ends takes down the link at once.
// Likewise a message from the plugin is dispatched on the server's thread while the link is up
// and no older frame waits; handshake texts always go to the manager. The link comes up only when
// a connection answers the "{Hello}" the companion sent on it with "{Welcome}", and only while
// that connection lasts; each new client is greeted as soon as it is served, several at once
// until one links.
// A port that is taken is tried again every stop pause until the server opens or a stop is asked.
// The manager waits on a wake-up between passes, so new work is handled at once and an idle link
// costs no CPU.
class XPlaneManager {
  public:
    // Created on first use with the timings of the environment.
    static XPlaneManager* getInstance();
    static XPlaneManager* createInstance(const LinkTimings& timings);
    static XPlaneManager* existingInstance();
    static void deleteInstance();
    static bool isConnected();

    ~XPlaneManager();
    XPlaneManager(const XPlaneManager&) = delete;
    XPlaneManager& operator=(const XPlaneManager&) = delete;

    // Beyond this many announcements waiting for the link the oldest are dropped.
    static constexpr size_t kMaxKeptMessages = LinkState::kMaxKept;

    // An announcement for the plugin, from the Stream Deck event handlers; sent once the link is up.
    void queueMessage(const nlohmann::json& message);
    // The pilot's input for the plugin: dropped while the link is down, but for the release of a
    // press that reached X-Plane on a connection still open.
    void sendPress(const std::string& context, LinkState::Control control, const nlohmann::json& message);
    void sendRelease(const std::string& context, LinkState::Control control, const nlohmann::json& message);
    void sendInput(const nlohmann::json& message);
    // What waits for the link, taken off.
    std::vector<nlohmann::json> takeKeptMessages() { return link.takeKept(); }
    void stop();
    // The server's port (the configured one, or the one taken for port 0); 0 before it opened.
    uint16_t serverPort() const { return server.port(); }

    // One JSON text from the plugin, on no connection: every invalid one is logged.
    void processMessage(const std::string& text) { processMessage(text, 0); }

  private:
    explicit XPlaneManager(const LinkTimings& timings);
    void startManager();
    void startServerWhenDue(int64_t now);
    void runPasses();
    void handleFrame(const ReceivedFrame& frame);
    void onWelcome(const ReceivedFrame& frame);
    // On the server's thread: true when the frame was dispatched there and then.
    bool dispatchAtOnce(const ReceivedFrame& frame);
    void runIdleWork();
    // Says "{Hello}" to that client; false when it is no longer served.
    bool greet(uint32_t client);
    void sendHeartbeatWhenDue(int64_t now);
    int idleWaitMs() const;
    void wakeWhenKept(bool kept);
    // LinkState's sender: false when that connection has ended.
    bool sendEvent(uint32_t connection, const nlohmann::json& message);
    // The plugin fell silent, or handling its message failed: the handshake starts over.
    void takeLinkDown();
    void noticeEndedConnections();
    // True when a stop was requested before the pause ended.
    bool pause(int64_t milliseconds);
    // A message from that connection (0: none); a faulty one is logged once per connection.
    void processMessage(const std::string& text, uint32_t connection);
    void dispatch(const nlohmann::json& message, const std::string* text, int groupDepth,
                  uint32_t connection);
    void dispatchGroup(const nlohmann::json& message, int groupDepth, uint32_t connection);
    bool dropOversized(const nlohmann::json& message, const std::string& kind, uint32_t connection);
    void logInvalidFrame(const std::string& text, uint32_t connection);

    const LinkTimings timings;
    LinkState link;
    std::atomic<bool> stopRequested{false};
    WakeSignal wake;
    ComServer server;
    std::mutex frameMutex; // one frame handled at a time, in the order received
    std::atomic<int64_t> lastReceiveTime{0};
    std::atomic<int64_t> lastSendTime{0}; // also set by the threads that send events
    // The connection of the last warning of each kind, so there is one per connection.
    std::atomic<uint32_t> oversizedWarnedOn{0};
    std::atomic<uint32_t> invalidWarnedOn{0};
    int64_t nextServerTry = 0;
    bool serverRetryLogged = false;
    std::thread managerThread;
};
