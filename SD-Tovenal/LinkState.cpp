#include "SD-Tovenal/LinkState.h"

#include "SD-Tovenal/Logger.h"

#include <algorithm>

using nlohmann::json;

bool LinkState::isUp() const {
    std::lock_guard<std::mutex> lock(mutex);
    return linkUp;
}

void LinkState::up(uint32_t connection) {
    std::lock_guard<std::mutex> lock(mutex);
    linkUp = true;
    openConnection = connection;
    // Input kept for an earlier connection: the plugin ended its presses when that one ended.
    dropKeptLocked([connection](const Kept& each) {
        return each.connection != kAnyConnection && each.connection != connection;
    });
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

bool LinkState::connectionsEndedUpTo(uint32_t connection) {
    std::lock_guard<std::mutex> lock(mutex);
    if (openConnection == 0 || openConnection > connection) {
        return false;
    }
    const bool wasUp = linkUp;
    if (wasUp) {
        overflowLogged = false;
    }
    linkUp = false;
    openConnection = 0;
    dropKeptLocked([](const Kept& each) { return each.connection != kAnyConnection; });
    return wasUp;
}

bool LinkState::announce(const json& message) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!linkUp) {
        keepLocked(Kept{message, kAnyConnection});
        return true;
    }
    return sendInOrderLocked(Kept{message, kAnyConnection});
}

bool LinkState::press(const std::string& context, Control control, const json& message) {
    std::lock_guard<std::mutex> lock(mutex);
    uint32_t& pressedOn = presses[PressKey(context, control)];
    if (!linkUp) {
        pressedOn = 0;
        return false;
    }
    pressedOn = openConnection;
    return sendInOrderLocked(Kept{message, openConnection});
}

bool LinkState::release(const std::string& context, Control control, const json& message) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = presses.find(PressKey(context, control));
    // Unknown: pressed before this companion started; sent while the link is up, as a press is.
    const bool known = found != presses.end();
    const uint32_t pressedOn = known ? found->second : openConnection;
    if (known) {
        presses.erase(found);
    }
    if (pressedOn == 0 || pressedOn != openConnection) {
        // X-Plane never saw the press, or the plugin ended it when its connection ended.
        return false;
    }
    if (linkUp) {
        return sendInOrderLocked(Kept{message, pressedOn});
    }
    if (!known) {
        return false;
    }
    keepLocked(Kept{message, pressedOn});
    Logger::sLogMsg("The link to X-Plane is down: a release waits for it, to end what its press began");
    return true;
}

bool LinkState::input(const json& message) {
    std::lock_guard<std::mutex> lock(mutex);
    return linkUp && sendInOrderLocked(Kept{message, openConnection});
}

bool LinkState::sendInOrderLocked(Kept event) {
    if (!kept.empty()) {
        keepLocked(std::move(event));
        return true;
    }
    if (!sender(openConnection, event.message) && event.connection == kAnyConnection) {
        // The connection ended under it: an announcement waits for the next one.
        keepLocked(std::move(event));
        return true;
    }
    return false;
}

void LinkState::keepLocked(Kept event) {
    if (kept.size() >= kMaxKept) {
        kept.pop_front();
        if (!overflowLogged) {
            overflowLogged = true;
            Logger::sLogMsg("[WARNING] More than %zu Stream Deck events waited for X-Plane; the oldest are "
                            "dropped",
                            kMaxKept);
        }
    }
    kept.push_back(std::move(event));
}

void LinkState::dropKeptLocked(const std::function<bool(const Kept&)>& stale) {
    kept.erase(std::remove_if(kept.begin(), kept.end(), stale), kept.end());
}

void LinkState::forwardKept() {
    std::lock_guard<std::mutex> lock(mutex);
    while (linkUp && !kept.empty()) {
        Kept& next = kept.front();
        if (!sender(openConnection, next.message) && next.connection == kAnyConnection) {
            return; // the connection ended: it waits for the next handshake
        }
        kept.pop_front();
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
    return messages;
}
