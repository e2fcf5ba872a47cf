#include "SD-Tovenal/XPlaneManager.h"

#include "SD-Tovenal/Logger.h"
#include "SD-Tovenal/Tovenal.h"

#include "common/Clock.h"
#include "common/LinkMessage.h"
#include "common/LinkProtocol.h"
#include "common/Text.h"

#include <algorithm>
#include <exception>
#include <optional>

using nlohmann::json;

namespace {
constexpr int kLongestIdleWaitMs = 250; // bounds every idle wait, should a wake-up ever be missed

std::atomic<XPlaneManager*> managerInstance{nullptr};

// A message member that is missing or of the wrong kind makes the message invalid.
struct InvalidMessage {};

// A frame can be megabytes long: the log gets its start and its length.
constexpr size_t kLoggedFrameStart = 200;

void logInvalidFrame(const std::string& text) {
    if (text.size() <= kLoggedFrameStart) {
        Logger::sLogMsg("Invalid JSON format. Data was:\n\n%s", text.c_str());
        return;
    }
    const std::string start = text.substr(0, kLoggedFrameStart);
    Logger::sLogMsg("Invalid JSON format. Data was:\n\n%s... (%zu bytes)", start.c_str(), text.size());
}

template <typename T> T required(std::optional<T> value) {
    if (!value) {
        throw InvalidMessage{};
    }
    return *value;
}
} // namespace

XPlaneManager* XPlaneManager::getInstance() {
    XPlaneManager* current = managerInstance.load();
    return current != nullptr ? current : createInstance(LinkTimings::fromEnvironment());
}

XPlaneManager* XPlaneManager::createInstance(const LinkTimings& timings) {
    deleteInstance();
    auto* created = new XPlaneManager(timings);
    managerInstance.store(created);
    created->managerThread = std::thread([created] { created->startManager(); });
    return created;
}

XPlaneManager* XPlaneManager::existingInstance() {
    return managerInstance.load();
}

void XPlaneManager::deleteInstance() {
    delete managerInstance.exchange(nullptr);
}

bool XPlaneManager::isConnected() {
    const XPlaneManager* current = managerInstance.load();
    return current != nullptr && current->link.isUp();
}

XPlaneManager::XPlaneManager(const LinkTimings& timings)
    : timings(timings),
      link([this](uint32_t connection, const json& message) { return sendEvent(connection, message); }),
      server(timings.keepAliveMs, timings.helloMs, wake,
             [this](const std::string& text) { return dispatchAtOnce(text); }) {}

XPlaneManager::~XPlaneManager() {
    stop();
}

void XPlaneManager::queueMessage(const json& message) {
    wakeWhenKept(link.announce(message));
}

void XPlaneManager::sendPress(const std::string& context, LinkState::Control control, const json& message) {
    wakeWhenKept(link.press(context, control, message));
}

void XPlaneManager::sendRelease(const std::string& context, LinkState::Control control, const json& message) {
    wakeWhenKept(link.release(context, control, message));
}

void XPlaneManager::sendInput(const json& message) {
    wakeWhenKept(link.input(message));
}

void XPlaneManager::wakeWhenKept(bool kept) {
    if (kept) {
        wake.notify();
    }
}

bool XPlaneManager::sendEvent(uint32_t connection, const json& message) {
    const std::string text = linkMessageText(message);
    std::string error;
    if (!server.sendTo(connection, text, error)) {
        return false;
    }
    if (!error.empty()) {
        Logger::sLogMsg("%s ,Message was:\n%s", error.c_str(), text.c_str());
    }
    lastSendTime = getElapsedMilliSeconds();
    return true;
}

void XPlaneManager::stop() {
    stopRequested = true;
    wake.notify();
    if (managerThread.joinable()) {
        managerThread.join();
    }
    server.stop();
}

bool XPlaneManager::pause(int64_t milliseconds) {
    const int64_t end = getElapsedMilliSeconds() + milliseconds;
    while (!stopRequested) {
        const int64_t left = end - getElapsedMilliSeconds();
        if (left <= 0) {
            return false;
        }
        wake.wait(static_cast<int>(std::min<int64_t>(left, kLongestIdleWaitMs)));
    }
    return true;
}

void XPlaneManager::startManager() {
    const bool ok = server.start(timings.port);
    lastReceiveTime = getElapsedMilliSeconds();
    lastSendTime = lastReceiveTime.load();
    pause(timings.startDelayMs);
    Logger::sLogMsg("Starting XPlane Manager");
    if (ok) {
        Logger::sLogMsg("TCP Server is listening for X-Plane on port %d", server.port());
    } else {
        Logger::sLogMsg("Unable to start the TCP server. Possible conflict on TCP port %d", timings.port);
    }
    bool helloSent = false;
    while (!stopRequested) {
        try {
            runPasses(helloSent);
        } catch (const std::exception& e) {
            Logger::sLogMsg("Got some error, disconnecting. Msg: %s", e.what());
        }
        takeLinkDown();
        pause(timings.stopPauseMs);
    }
}

void XPlaneManager::runPasses(bool& helloSent) {
    std::string frame;
    while (!stopRequested) {
        bool handled = false;
        {
            std::lock_guard<std::mutex> lock(frameMutex);
            if (server.receivedFrames.tryPop(frame)) {
                handleFrame(frame, helloSent);
                lastReceiveTime = getElapsedMilliSeconds();
                handled = true;
            }
        }
        if (handled) {
            continue;
        }
        runIdleWork(helloSent);
        processOutput();
        if (server.receivedFrames.empty()) {
            wake.wait(idleWaitMs());
        }
    }
}

void XPlaneManager::handleFrame(const std::string& text, bool& helloSent) {
    if (text == LinkText::Hello) {
        Logger::sLogMsg("Got Hello Message, sending another Hello");
        textQueue.push(LinkText::Hello);
        helloSent = true;
    } else if (text == LinkText::Heartbeat) {
        // proof of life only
    } else if (text == LinkText::Welcome) {
        link.up(server.servedClient());
        oversizedLogged = false;
        lastReceiveTime = getElapsedMilliSeconds();
        Tovenal::getInstance()->resendAll();
        helloSent = false;
        Logger::sLogMsg("Got Welcome Message");
    } else {
        processMessage(text);
    }
}

bool XPlaneManager::dispatchAtOnce(const std::string& text) {
    if (text == LinkText::Hello || text == LinkText::Heartbeat || text == LinkText::Welcome) {
        return false;
    }
    std::lock_guard<std::mutex> lock(frameMutex);
    if (!link.isUp() || !server.receivedFrames.empty()) {
        return false;
    }
    try {
        processMessage(text);
    } catch (const std::exception& e) {
        Logger::sLogMsg("Got some error, disconnecting. Msg: %s", e.what());
        takeLinkDown();
    }
    lastReceiveTime = getElapsedMilliSeconds();
    return true;
}

void XPlaneManager::takeLinkDown() {
    link.down();
    wake.notify(); // the manager starts the handshake over
}

void XPlaneManager::noticeEndedConnections(bool& helloSent) {
    if (!server.takeEndedClient()) {
        return;
    }
    if (link.connectionsEndedUpTo(server.lastEndedClient())) {
        Logger::sLogMsg("X-Plane closed the connection, disconnected");
        Tovenal::getInstance()->resetAllContexts();
    }
    // Our "{Hello}" went to the client that ended: the next one gets its own.
    if (!link.isUp()) {
        helloSent = false;
    }
}

void XPlaneManager::runIdleWork(bool& helloSent) {
    noticeEndedConnections(helloSent);
    const int64_t now = getElapsedMilliSeconds();
    if (link.isUp() && now - lastReceiveTime > timings.silenceMs) {
        link.down();
        Logger::sLogMsg("No Heartbeat, disconnected");
        Tovenal::getInstance()->resetAllContexts();
        helloSent = false; // the handshake starts over with a fresh Hello
        textQueue.clear();
    }
    const bool connected = link.isUp();
    if (!connected && !helloSent) {
        textQueue.push(LinkText::Hello);
        helloSent = true;
        Logger::sLogMsg("Sent Hello");
    }
    if (connected && now - lastSendTime > timings.heartbeatMs) {
        textQueue.push(LinkText::Heartbeat);
        lastSendTime = now;
    }
    if (connected) {
        link.forwardKept();
    }
}

int XPlaneManager::idleWaitMs() const {
    if (!link.isUp()) {
        return kLongestIdleWaitMs;
    }
    const int64_t now = getElapsedMilliSeconds();
    const int64_t untilHeartbeat = lastSendTime + timings.heartbeatMs + 1 - now;
    const int64_t untilSilence = lastReceiveTime + timings.silenceMs + 1 - now;
    return static_cast<int>(
        std::clamp<int64_t>(std::min(untilHeartbeat, untilSilence), 1, kLongestIdleWaitMs));
}

void XPlaneManager::processOutput() {
    while (!textQueue.empty()) {
        const std::string text = textQueue.front();
        const std::string error = server.addMsg(text);
        if (!error.empty()) {
            Logger::sLogMsg("%s ,Message was:\n%s", error.c_str(), text.c_str());
        }
        lastSendTime = getElapsedMilliSeconds();
        textQueue.pop();
    }
}

void XPlaneManager::processMessage(const std::string& text) {
    const std::optional<json> message = parseLinkText(text);
    if (!message) {
        logInvalidFrame(text);
        return;
    }
    dispatch(*message, &text, 0);
}

void XPlaneManager::dispatch(const json& message, const std::string* text, int groupDepth) {
    const std::optional<std::string> kind = linkString(message, LinkMember::Message);
    if (!kind || dropOversized(message, *kind)) {
        return;
    }
    Tovenal* plugin = Tovenal::getInstance();
    try {
        if (*kind == LinkKind::SetTitle) {
            const std::string context = required(linkString(message, LinkMember::Context));
            plugin->setTitle(context, required(linkString(message, LinkMember::Title)));
        } else if (*kind == LinkKind::IdentContext) {
            plugin->identKey(required(linkString(message, LinkMember::Context)));
        } else if (*kind == LinkKind::AlertContext) {
            plugin->alertKey(required(linkString(message, LinkMember::Context)));
        } else if (*kind == LinkKind::UpdateImageId) {
            const std::string context = required(linkString(message, LinkMember::Context));
            plugin->updateImage(context, required(linkImageId(message, LinkMember::ImageId)), "");
        } else if (*kind == LinkKind::UpdateFullImageId) {
            const std::string context = required(linkString(message, LinkMember::Context));
            const uint32_t imageNumber = required(linkImageId(message, LinkMember::ImageId));
            plugin->updateImage(context, imageNumber, required(linkString(message, LinkMember::Base64)));
        } else if (*kind == LinkKind::ResetContext) {
            plugin->resetContext(required(linkString(message, LinkMember::Context)));
        } else if (*kind == LinkKind::SetLayoutCache) {
            const std::string context = required(linkString(message, LinkMember::Context));
            const std::string uuid = required(linkString(message, LinkMember::Uuid));
            plugin->setLayout(context, uuid, required(linkString(message, LinkMember::LayoutBase64)));
        } else if (*kind == LinkKind::SetLayout) {
            const std::string context = required(linkString(message, LinkMember::Context));
            plugin->setLayout(context, required(linkString(message, LinkMember::Uuid)), "");
        } else if (*kind == LinkKind::GroupMessage) {
            dispatchGroup(message, groupDepth);
        }
    } catch (const InvalidMessage&) {
        logInvalidFrame(text != nullptr ? *text : linkMessageText(message));
    }
}

bool XPlaneManager::dropOversized(const json& message, const std::string& kind) {
    const std::optional<OversizedLinkMember> oversized = findOversizedLinkMember(message);
    if (!oversized) {
        return false;
    }
    // One line per connection: a title the plugin keeps changing must not flood the log.
    if (!oversizedLogged.exchange(true)) {
        Logger::sLogMsg("[WARNING] Ignored a \"%.40s\" message from X-Plane: its %s is %zu bytes long, at "
                        "most %zu are taken; more such messages on this connection are ignored without a "
                        "warning",
                        kind.c_str(), oversized->name, oversized->size, oversized->bound);
    }
    return true;
}

void XPlaneManager::dispatchGroup(const json& message, int groupDepth) {
    static const json none;
    const auto messages = message.find(LinkMember::Messages);
    const json& carried = messages != message.end() ? *messages : none;
    if (groupDepth >= kLinkMaxGroupDepth || carried.is_array()) {
        throw InvalidMessage{};
    }
    const size_t count = linkGroupCount(carried);
    for (size_t i = 0; i < count; ++i) {
        const std::string key = itoString(static_cast<int32_t>(std::min<size_t>(i, INT32_MAX)));
        const auto member = carried.is_object() ? carried.find(key) : carried.end();
        dispatch(member != carried.end() ? *member : none, nullptr, groupDepth + 1);
    }
}
