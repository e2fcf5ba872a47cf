#include "SD-Tovenal/LinkState.h"

#include "SD-Tovenal/Logger.h"

#include <algorithm>

using nlohmann::json;

bool LinkState::isUp() const {
    std::lock_guard<std::mutex> lock(mutex);
    return linkUp;
}

uint32_t LinkState::upOn() const {
    std::lock_guard<std::mutex> lock(mutex);
    return linkUp ? openConnection : 0;
}

uint32_t LinkState::connection() const {
    std::lock_guard<std::mutex> lock(mutex);
    return openConnection;
}

bool LinkState::up(uint32_t connection) {
    std::lock_guard<std::mutex> lock(mutex);
    // A handshake answered on a connection that has ended since: nothing could reach the plugin.
    if (connection == 0 || connection == lastEnded) {
        return false;
    }
    linkUp = true;
    openConnection = connection;
    // Input kept for an earlier connection: the plugin ended its presses when that one ended.
    dropKeptLocked([connection](const Kept& each) {
        return each.kind != Kind::Announcement && each.connection != connection;
    });
    return true;
}

void LinkState::down() {
    std::lock_guard<std::mutex> lock(mutex);
    if (linkUp) {
        overflowLogged = false;
    }
    // Input kept behind announcements while the link was up stays with its connection, so a press
    // and its release go out together or not at all.
    linkUp = false;
}

bool LinkState::connectionEnded(uint32_t connection) {
    std::lock_guard<std::mutex> lock(mutex);
    lastEnded = connection;
    if (openConnection == 0 || openConnection != connection) {
        return false;
    }
    const bool wasUp = linkUp;
    if (wasUp) {
        overflowLogged = false;
    }
    linkUp = false;
    openConnection = 0;
    dropKeptLocked([](const Kept& each) { return each.kind != Kind::Announcement; });
    return wasUp;
}

bool LinkState::announce(const json& message) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!linkUp) {
        keepLocked(Kept{message, Kind::Announcement, 0});
        return true;
    }
    return sendInOrderLocked(Kept{message, Kind::Announcement, 0});
}

bool LinkState::press(const std::string& context, Control control, const json& message) {
    std::lock_guard<std::mutex> lock(mutex);
    std::optional<uint32_t>& pressedOn = presses[PressKey(context, control)];
    if (!linkUp) {
        pressedOn.reset();
        return false;
    }
    pressedOn = openConnection;
    return sendInOrderLocked(Kept{message, Kind::Input, openConnection});
}

bool LinkState::release(const std::string& context, Control control, const json& message) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = presses.find(PressKey(context, control));
    if (found == presses.end()) {
        // Pressed before this companion started: sent while the link is up, as a press is.
        return linkUp && sendInOrderLocked(Kept{message, Kind::Input, openConnection});
    }
    const std::optional<uint32_t> pressedOn = found->second;
    presses.erase(found);
    if (!pressedOn || *pressedOn != openConnection) {
        // X-Plane never saw the press, or the plugin ended it when its connection ended.
        return false;
    }
    if (linkUp) {
        return sendInOrderLocked(Kept{message, Kind::Release, *pressedOn});
    }
    keepLocked(Kept{message, Kind::Release, *pressedOn});
    Logger::sLogMsg("The link to X-Plane is down: a release waits for it, to end what its press began");
    return true;
}

bool LinkState::input(const json& message) {
    std::lock_guard<std::mutex> lock(mutex);
    return linkUp && sendInOrderLocked(Kept{message, Kind::Input, openConnection});
}

bool LinkState::sendInOrderLocked(Kept event) {
    if (!kept.empty()) {
        keepLocked(std::move(event));
        return true;
    }
    if (!sender(openConnection, event.message) && event.kind == Kind::Announcement) {
        // The connection ended under it: an announcement waits for the next one.
        keepLocked(std::move(event));
        return true;
    }
    return false;
}

void LinkState::keepLocked(Kept event) {
    if (event.kind == Kind::Release) {
        ++releasesKept;
    } else if (kept.size() - releasesKept >= kMaxKept) {
        dropOldestBoundedLocked();
    }
    kept.push_back(std::move(event));
}

// The oldest that is not a release: releases wait before it only as long as controls are held.
void LinkState::dropOldestBoundedLocked() {
    const auto oldest =
        std::find_if(kept.begin(), kept.end(), [](const Kept& each) { return each.kind != Kind::Release; });
    if (oldest == kept.end()) {
        return;
    }
    kept.erase(oldest);
    if (!overflowLogged) {
        overflowLogged = true;
        Logger::sLogMsg("[WARNING] More than %zu Stream Deck events waited for X-Plane; the oldest are "
                        "dropped",
                        kMaxKept);
    }
}

void LinkState::dropKeptLocked(const std::function<bool(const Kept&)>& stale) {
    kept.erase(std::remove_if(kept.begin(), kept.end(), stale), kept.end());
    releasesKept = static_cast<size_t>(
        std::count_if(kept.begin(), kept.end(), [](const Kept& each) { return each.kind == Kind::Release; }));
}

void LinkState::popFrontLocked() {
    if (kept.front().kind == Kind::Release) {
        --releasesKept;
    }
    kept.pop_front();
}

void LinkState::forwardKept() {
    std::lock_guard<std::mutex> lock(mutex);
    while (linkUp && !kept.empty()) {
        Kept& next = kept.front();
        if (!sender(openConnection, next.message) && next.kind == Kind::Announcement) {
            return; // the connection ended: it waits for the next handshake
        }
        popFrontLocked();
    }
}

bool LinkState::hasKept() const {
    std::lock_guard<std::mutex> lock(mutex);
    return !kept.empty();
}

std::vector<json> LinkState::takeKept() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<json> messages;
    for (Kept& each : kept) {
        messages.push_back(std::move(each.message));
    }
    kept.clear();
    releasesKept = 0;
    return messages;
}
