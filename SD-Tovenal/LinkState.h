#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The companion's link to the X-Plane plugin as the Stream Deck's events see it: up or down, on
// which connection, what waits for it, and which presses went out on which connection. One lock
// guards it all, and every event for the plugin passes through it, so none overtakes an older one.
// While the link is down the pilot's input is dropped, with one exception: the release of a press
// that reached X-Plane on a connection still open waits for the next handshake on it, so the
// command it began ends. When that connection ends the plugin ends such presses itself, and the
// release is dropped. Announcements (devices, contexts, key names) wait for any next handshake.
// Connections are numbered from 1 upwards; 0 is no connection.
class LinkState {
  public:
    // Sends one message on that connection; false when the connection has ended.
    using Sender = std::function<bool(uint32_t connection, const nlohmann::json& message)>;
    enum class Control { Key, Dial };

    // Beyond this many waiting announcements and presses, turns and taps the oldest are dropped,
    // with one warning per link-down. Releases are never dropped for room: at most one waits per
    // control held.
    static constexpr size_t kMaxKept = 4096;

    explicit LinkState(Sender sender) : sender(std::move(sender)) {}

    bool isUp() const;
    // The connection the link is up on; 0 while it is down.
    uint32_t upOn() const;
    // The connection of the last handshake while it lasts, up or not; 0 none.
    uint32_t connection() const;
    // The handshake is done on this connection; what waits goes out at the next forwardKept.
    // False (nothing changes) for no connection or the last one said to have ended (the server
    // answers for the others).
    bool up(uint32_t connection);
    // The plugin fell silent (or the link failed) and its connection may stay open.
    void down();
    // That connection has ended. True when the link was up on it.
    bool connectionEnded(uint32_t connection);

    // These return true when the event waits for forwardKept.
    bool announce(const nlohmann::json& message);
    // A press, turn or tap is dropped while the link is down; a release follows its own press.
    bool press(const std::string& context, Control control, const nlohmann::json& message);
    bool release(const std::string& context, Control control, const nlohmann::json& message);
    bool input(const nlohmann::json& message);

    // Sends what waits, oldest first, while the link is up.
    void forwardKept();
    bool hasKept() const;
    // What waits, taken off (for tests that read the announcements).
    std::vector<nlohmann::json> takeKept();

  private:
    enum class Kind { Announcement, Input, Release };
    struct Kept {
        nlohmann::json message;
        Kind kind = Kind::Announcement;
        uint32_t connection = 0; // input and releases: the connection they were made for
    };
    using PressKey = std::pair<std::string, Control>;

    // Sent at once when the link is up and nothing older waits, else kept. True when kept.
    bool sendInOrderLocked(Kept kept);
    void keepLocked(Kept kept);
    void dropOldestBoundedLocked();
    void dropKeptLocked(const std::function<bool(const Kept&)>& stale);
    void popFrontLocked();

    const Sender sender;
    mutable std::mutex mutex;
    bool linkUp = false;
    uint32_t openConnection = 0; // the connection of the last handshake while it lasts; 0 none
    uint32_t lastEnded = 0;      // the last connection said to have ended
    std::deque<Kept> kept;
    size_t releasesKept = 0;
    bool overflowLogged = false;
    // Per context and control: the connection its last press went out on; none when it was dropped.
    std::map<PressKey, std::optional<uint32_t>> presses;
};
