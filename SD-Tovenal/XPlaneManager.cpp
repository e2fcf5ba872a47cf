/*
 * Runs the companion's end of the X-Plane link as one shared manager with its own thread, which
 * opens the TCP server (retrying a taken port), greets clients, and loops: queued frames are
 * handled one at a time under frameMutex, and when none wait it does idle work (silence limit,
 * heartbeats, forwarding kept events) and then sleeps on the wake signal. The server's thread may
 * dispatch a frame itself through dispatchAtOnce, but only when no older frame waits, so order is
 * kept. Parsed messages go through dispatch to the Tovenal object, recursing into group messages.
 * lastSendTime and lastReceiveTime are shared atomics that decide both heartbeats and wait
 * lengths.
 */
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

// Read and replaced only with atomic operations, so isConnected and getInstance may load it from
// any thread.
std::atomic<XPlaneManager*> managerInstance{nullptr};

// A message member that is missing or of the wrong kind makes the message invalid.
struct InvalidMessage {};

// True for the first warning of its kind on a connection, and for every one on none.
bool firstOnConnection(std::atomic<uint32_t>& warnedOn, uint32_t connection) {
    // Example: warnedOn holds 5; connection 5 gives false, connection 7 gives true and stores 7.
    // Connection 0 never touches warnedOn.
    return connection == 0 || warnedOn.exchange(connection) != connection;
}

// Unwraps a member lookup; a missing or mistyped member throws, and dispatch catches that and logs
// the frame instead of calling the plugin.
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
    // Deleting the old manager stops and joins its thread first, so only one manager thread runs
    // at a time.
    deleteInstance();
    auto* created = new XPlaneManager(timings);
    // Published before the thread starts, so a getInstance call in the meantime finds this manager
    // instead of creating another.
    managerInstance.store(created);
    created->managerThread = std::thread([created] { created->startManager(); });
    return created;
}

XPlaneManager* XPlaneManager::existingInstance() {
    return managerInstance.load();
}

void XPlaneManager::deleteInstance() {
    // Cleared before deletion, so isConnected stops seeing the manager before its destructor runs;
    // deleting null does nothing.
    delete managerInstance.exchange(nullptr);
}

bool XPlaneManager::isConnected() {
    const XPlaneManager* current = managerInstance.load();
    return current != nullptr && current->link.isUp();
}

// Members are built in declaration order, so wake exists before server takes a reference to it;
// both callbacks capture this.
XPlaneManager::XPlaneManager(const LinkTimings& timings)
    : timings(timings),
      link([this](uint32_t connection, const json& message) { return sendEvent(connection, message); }),
      server(timings.keepAliveMs, timings.helloMs, wake,
             [this](const ReceivedFrame& frame) { return dispatchAtOnce(frame); }) {}

XPlaneManager::~XPlaneManager() {
    // stop joins the manager thread before any member it uses is destroyed.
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

// The announce, press, release and input calls return true when LinkState kept the message for
// later; only then is the manager woken to forward it.
void XPlaneManager::wakeWhenKept(bool kept) {
    if (kept) {
        wake.notify();
    }
}

// Returns false only when sendTo fails; an error reported alongside a successful send is logged
// but still counts as sent. Updating lastSendTime postpones the next heartbeat.
bool XPlaneManager::sendEvent(uint32_t connection, const json& message) {
    const std::string text = linkMessageText(message);
    std::string error;
    if (!server.sendTo(connection, text, error)) {
        return false;
    }
    if (!error.empty()) {
        Logger::sLogMsg("%s ,Message was:\n%s", error.c_str(), loggedText(text).c_str());
    }
    lastSendTime = getElapsedMilliSeconds();
    return true;
}

void XPlaneManager::stop() {
    // Set before the notify, so the woken manager sees the stop and leaves its loops; the thread
    // is joined before the server stops.
    stopRequested = true;
    wake.notify();
    if (managerThread.joinable()) {
        managerThread.join();
    }
    server.stop();
}

// Waits in slices of at most kLongestIdleWaitMs, recomputing what is left after each wake.
// Example: 600 ms waits 250, 250, then 100 unless woken early.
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
    // Both times start now, so neither a heartbeat nor the silence limit is due at once.
    lastReceiveTime = getElapsedMilliSeconds();
    lastSendTime = lastReceiveTime.load();
    pause(timings.startDelayMs);
    Logger::sLogMsg("Starting XPlane Manager");
    if (ok) {
        Logger::sLogMsg("TCP Server is listening for X-Plane on port %d", server.port());
    } else {
        startServerWhenDue(getElapsedMilliSeconds());
    }
    // runPasses returns only on a stop or after an exception; either way the link goes down and
    // the manager pauses before the handshake starts over.
    while (!stopRequested) {
        try {
            runPasses();
        } catch (const std::exception& e) {
            Logger::sLogMsg("Got some error, disconnecting. Msg: %s", e.what());
        }
        takeLinkDown();
        pause(timings.stopPauseMs);
    }
}

// Another program (a second companion) may hold the port: it is asked for again until it is free.
void XPlaneManager::startServerWhenDue(int64_t now) {
    // nextServerTry starts at 0, so the first call tries at once; later tries wait one stop pause.
    if (server.isListening() || now < nextServerTry) {
        return;
    }
    if (server.start(timings.port)) {
        Logger::sLogMsg("TCP Server is listening for X-Plane on port %d", server.port());
        return;
    }
    nextServerTry = now + timings.stopPauseMs;
    // The retry is logged once per manager, not on every attempt.
    if (!serverRetryLogged) {
        serverRetryLogged = true;
        Logger::sLogMsg(
            "Unable to start the TCP server. Possible conflict on TCP port %d; trying again every "
            "%lld ms",
            timings.port, static_cast<long long>(timings.stopPauseMs));
    }
}

void XPlaneManager::runPasses() {
    ReceivedFrame frame;
    while (!stopRequested) {
        bool handled = false;
        {
            // The same lock as dispatchAtOnce, so the server's thread cannot dispatch while a
            // queued frame is being handled.
            std::lock_guard<std::mutex> lock(frameMutex);
            if (server.receivedFrames.tryPop(frame)) {
                handleFrame(frame);
                // Any frame counts as a sign of life, heartbeats included.
                lastReceiveTime = getElapsedMilliSeconds();
                handled = true;
            }
        }
        if (handled) {
            continue;
        }
        runIdleWork();
        // Idle work may take time; if a frame arrived meanwhile the wait is skipped.
        if (server.receivedFrames.empty()) {
            wake.wait(idleWaitMs());
        }
    }
}

void XPlaneManager::handleFrame(const ReceivedFrame& frame) {
    if (frame.text == LinkText::Hello) {
        Logger::sLogMsg("Got Hello Message, sending another Hello");
        greet(frame.connection);
    } else if (frame.text == LinkText::Heartbeat) {
        // proof of life only
    } else if (frame.text == LinkText::Welcome) {
        onWelcome(frame);
    } else if (frame.connection == link.upOn()) {
        processMessage(frame.text, frame.connection);
    }
    // Anything else came on a connection the link is not up on: it asks nothing.
}

// Only the answer to our "{Hello}" on a connection still served brings the link up; a connection
// that ends after it takes the link down again when its end is noticed.
void XPlaneManager::onWelcome(const ReceivedFrame& frame) {
    // Conditions are checked left to right, so link.up is tried only for a welcome that followed
    // our hello on a connection whose handshake completed.
    if (!frame.afterHello || !server.handshakeCompleted(frame.connection) || !link.up(frame.connection)) {
        return;
    }
    lastReceiveTime = getElapsedMilliSeconds();
    // Everything the Stream Deck shows is sent again to the newly linked plugin.
    Tovenal::getInstance()->resendAll();
    Logger::sLogMsg("Got Welcome Message");
}

bool XPlaneManager::greet(uint32_t client) {
    if (!server.sendHello(client)) {
        return false;
    }
    lastSendTime = getElapsedMilliSeconds();
    return true;
}

bool XPlaneManager::dispatchAtOnce(const ReceivedFrame& frame) {
    const std::string& text = frame.text;
    // Handshake texts always return false so the manager handles them in order.
    if (text == LinkText::Hello || text == LinkText::Heartbeat || text == LinkText::Welcome) {
        return false;
    }
    std::lock_guard<std::mutex> lock(frameMutex);
    // An older frame still queued means this one must wait behind it, or it would overtake it.
    if (link.upOn() != frame.connection || !server.receivedFrames.empty()) {
        return false;
    }
    try {
        processMessage(text, frame.connection);
    } catch (const std::exception& e) {
        Logger::sLogMsg("Got some error, disconnecting. Msg: %s", e.what());
        // The frame was still consumed, so true is returned even when handling it failed.
        takeLinkDown();
    }
    lastReceiveTime = getElapsedMilliSeconds();
    return true;
}

void XPlaneManager::takeLinkDown() {
    link.down();
    wake.notify(); // the manager starts the handshake over
}

void XPlaneManager::noticeEndedConnections() {
    if (!server.takeEndedClient()) {
        return;
    }
    const uint32_t connection = link.connection();
    // Only the linked connection matters; contexts are reset just when connectionEnded reports the
    // link was on it.
    if (connection != 0 && !server.isServed(connection) && link.connectionEnded(connection)) {
        Logger::sLogMsg("X-Plane closed the connection, disconnected");
        Tovenal::getInstance()->resetAllContexts();
    }
}

void XPlaneManager::runIdleWork() {
    const int64_t now = getElapsedMilliSeconds();
    startServerWhenDue(now);
    noticeEndedConnections();
    // Example: silenceMs 5000, last frame at 10000; at 15001 the link goes down.
    if (link.isUp() && now - lastReceiveTime > timings.silenceMs) {
        link.down();
        Logger::sLogMsg("No Heartbeat, disconnected");
        Tovenal::getInstance()->resetAllContexts();
        server.unlink(link.connection()); // the first client to answer a fresh Hello links
    }
    if (!link.isUp()) {
        // While down, every client waiting for a greeting gets one; heartbeats and forwarding are
        // skipped.
        for (const uint32_t client : server.clientsToGreet()) {
            if (greet(client)) {
                Logger::sLogMsg("Sent Hello");
            }
        }
        return;
    }
    sendHeartbeatWhenDue(now);
    link.forwardKept();
}

void XPlaneManager::sendHeartbeatWhenDue(int64_t now) {
    // Strictly later: with heartbeatMs 1000 and the last send at 2000, a heartbeat goes at 3001.
    if (now - lastSendTime <= timings.heartbeatMs) {
        return;
    }
    std::string error;
    server.sendTo(link.upOn(), LinkText::Heartbeat, error);
    lastSendTime = now;
}

int XPlaneManager::idleWaitMs() const {
    if (!link.isUp()) {
        return kLongestIdleWaitMs;
    }
    const int64_t now = getElapsedMilliSeconds();
    // The +1 matches the strict comparisons. Example: heartbeatMs 1000, lastSend 2000, now 2400
    // gives 601; a silence 4901 away leaves 601, clamped to 250. An overdue deadline clamps to 1.
    const int64_t untilHeartbeat = lastSendTime + timings.heartbeatMs + 1 - now;
    const int64_t untilSilence = lastReceiveTime + timings.silenceMs + 1 - now;
    return static_cast<int>(
        std::clamp<int64_t>(std::min(untilHeartbeat, untilSilence), 1, kLongestIdleWaitMs));
}

void XPlaneManager::logInvalidFrame(const std::string& text, uint32_t connection) {
    if (!firstOnConnection(invalidWarnedOn, connection)) {
        return;
    }
    // On connection 0 every invalid text is logged, so no note about dropping follows.
    const char* more =
        connection == 0 ? "" : "\n\nMore invalid frames on this connection are dropped without a line";
    Logger::sLogMsg("Invalid JSON format. Data was:\n\n%s%s", loggedText(text).c_str(), more);
}

void XPlaneManager::processMessage(const std::string& text, uint32_t connection) {
    const std::optional<json> message = parseLinkText(text);
    if (!message) {
        logInvalidFrame(text, connection);
        return;
    }
    // Depth 0 and the raw text, so a faulty message logs what actually arrived.
    dispatch(*message, &text, 0, connection);
}

void XPlaneManager::dispatch(const json& message, const std::string* text, int groupDepth,
                             uint32_t connection) {
    const std::optional<std::string> kind = linkString(message, LinkMember::Message);
    // A message with no kind string is ignored silently; an oversized one is dropped before any
    // member is read.
    if (!kind || dropOversized(message, *kind, connection)) {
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
            // UpdateImageId carries no picture data, so an empty Base64 string is passed;
            // UpdateFullImageId carries it.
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
            // SetLayout names a layout only; SetLayoutCache also carries its data. Unknown kinds
            // fall through without effect.
            plugin->setLayout(context, required(linkString(message, LinkMember::Uuid)), "");
        } else if (*kind == LinkKind::GroupMessage) {
            dispatchGroup(message, groupDepth, connection);
        }
    } catch (const InvalidMessage&) {
        // Group members have no text of their own, so the member is written back to text for the
        // log.
        logInvalidFrame(text != nullptr ? *text : linkMessageText(message), connection);
    }
}

bool XPlaneManager::dropOversized(const json& message, const std::string& kind, uint32_t connection) {
    const std::optional<OversizedLinkMember> oversized = findOversizedLinkMember(message);
    if (!oversized) {
        return false;
    }
    // One line per connection: a title the plugin keeps changing must not flood the log.
    if (firstOnConnection(oversizedWarnedOn, connection)) {
        Logger::sLogMsg("[WARNING] Ignored a \"%s\" message from X-Plane: its %s is %zu bytes long, at "
                        "most %zu are taken; more such messages on this connection are ignored without a "
                        "warning",
                        loggedText(limitText(kind, 40)).c_str(), oversized->name, oversized->size,
                        oversized->bound);
    }
    return true;
}

void XPlaneManager::dispatchGroup(const json& message, int groupDepth, uint32_t connection) {
    // A null value stands in for missing members; dispatch finds no kind in it and ignores it.
    static const json none;
    const auto messages = message.find(LinkMember::Messages);
    const json& carried = messages != message.end() ? *messages : none;
    // Nesting deeper than kLinkMaxGroupDepth, or an array as Messages, makes the whole group
    // invalid.
    if (groupDepth >= kLinkMaxGroupDepth || carried.is_array()) {
        throw InvalidMessage{};
    }
    const size_t count = linkGroupCount(carried);
    for (size_t i = 0; i < count; ++i) {
        // Members are looked up by their decimal index as object keys: "0", "1", and so on.
        const std::string key = itoString(static_cast<int32_t>(std::min<size_t>(i, INT32_MAX)));
        const auto member = carried.is_object() ? carried.find(key) : carried.end();
        // A missing member is passed as null and ignored; nullptr makes an error log the member
        // itself.
        dispatch(member != carried.end() ? *member : none, nullptr, groupDepth + 1, connection);
    }
}
