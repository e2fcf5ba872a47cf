#include "plugin/streamdeck/StreamDeckLink.h"

#include "plugin/base/Logging.h"

#include "common/Clock.h"
#include "common/LinkFraming.h"
#include "platform/net/TcpClient.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {
constexpr int kConnectTimeoutMs = 10;
constexpr int kRetryPauseMs = 10;
constexpr int kLongestWaitMs = 250; // bounds every wait, should a wake-up ever be missed
// Bounds the reads of one readWhatHasArrived against a companion that never stops sending.
constexpr int kMostReadsPerRequest = 64;
} // namespace

StreamDeckLink::StreamDeckLink() : startTime(std::chrono::steady_clock::now()) {}

StreamDeckLink::~StreamDeckLink() {
    stop();
}

void StreamDeckLink::start() {
    if (thread) {
        return;
    }
    stopRequested = false;
    thread = std::make_unique<std::thread>([this] { run(); });
}

void StreamDeckLink::stop() {
    stopRequested = true;
    wake.notify();
    if (thread) {
        thread->join();
        thread.reset();
    }
    heartbeatConnection = 0;
    receivedTexts.clear();
    framedSends.clear();
}

void StreamDeckLink::allowReconnection(bool allowed) {
    reconnects = allowed;
    wake.notify();
}

void StreamDeckLink::dropConnection(uint32_t connection) {
    droppedConnection = connection;
    wake.notify();
}

std::string StreamDeckLink::queueFramed(const std::string& text) {
    const std::string error = hasInvalidLinkCharacters(text) ? "Message has invalid characters" : "";
    framedSends.push(frameLinkText(text));
    wake.notify();
    return error;
}

int64_t StreamDeckLink::elapsedMilliseconds() const {
    const auto elapsed = std::chrono::steady_clock::now() - startTime;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

void StreamDeckLink::run() {
    // Kept across reconnections, so the keep-alive period runs on from the link's creation.
    int64_t lastKeepAlive = 0;
    while (!stopRequested) {
        try {
            TcpClient client("localhost", port);
            LinkDeframer deframer;
            serve(client, deframer, lastKeepAlive);
        } catch (const std::exception&) {
            // Reconnect; a short pause keeps an unresolvable host from spinning the thread.
            noteConnectionEnded();
            // Nothing more arrives on a failed connection.
            answerReadRequests(lastReadRequest());
            wake.wait(kRetryPauseMs);
        }
    }
    socketConnected = false;
}

void StreamDeckLink::noteConnectionEnded() {
    if (socketConnected.exchange(false)) {
        closedConnection = connectionCount.load();
    }
}

void StreamDeckLink::serve(TcpClient& client, LinkDeframer& deframer, int64_t& lastKeepAlive) {
    while (!stopRequested) {
        if (!client.isOpen()) {
            answerReadRequests(lastReadRequest());
            if (!reconnects) {
                wake.wait(kLongestWaitMs);
            } else if (client.open(kConnectTimeoutMs)) {
                ++connectionCount;
                socketConnected = true;
                deframer.reset();
            } else {
                wake.wait(kRetryPauseMs);
            }
            continue;
        }
        if (droppedConnection == connectionCount) {
            client.close();
            noteConnectionEnded();
            continue;
        }
        const int64_t elapsed = elapsedMilliseconds();
        if (elapsed - lastKeepAlive > keepAlivePeriod) {
            lastKeepAlive = elapsed;
            client.send(std::string(1, kLinkBel), &stopRequested);
        }
        bool received = false;
        receive(client, deframer, received);
        // A request made after this look waits for the next turn, whose reads come after it.
        if (const uint64_t request = lastReadRequest()) {
            readEverythingArrived(client, deframer);
            answerReadRequests(request);
        }
        sendQueuedFrames(client, deframer);
        sendHeartbeatWhenDue(client);
        if (!received && readsOnlyWhenAsked) {
            wake.wait(waitTimeout(lastKeepAlive)); // what waits in the socket must not spin the thread
        } else if (!received) {
            client.waitReadable(waitTimeout(lastKeepAlive), &wake);
        }
    }
}

void StreamDeckLink::receive(TcpClient& client, LinkDeframer& deframer, bool& received, bool asked) {
    if (readsOnlyWhenAsked && !asked) {
        received = false;
        return;
    }
    const std::string bytes = client.receive(kLinkReceiveChunk);
    received = !bytes.empty();
    std::vector<std::string> texts;
    const size_t dropped = deframer.feed(bytes.data(), bytes.size(), texts);
    if (dropped != 0) {
        logMessage("[WARNING] Dropped %zu frame(s) longer than %zu bytes from the Stream Deck companion",
                   dropped, kLinkMaxFrameBytes);
    }
    queueReceived(texts);
}

// Throws, ending the connection, when receivedTexts has no room.
void StreamDeckLink::queueReceived(std::vector<std::string>& texts) {
    for (std::string& text : texts) {
        if (!receivedTexts.push({std::move(text), connectionCount})) {
            logMessage("[WARNING] Closed the connection to the Stream Deck companion: it sent more than "
                       "%zu texts or %zu MB that Tovenal had not handled yet",
                       ReceivedTextQueue::kMaxItems, ReceivedTextQueue::kMaxBytes / (1024 * 1024));
            throw std::runtime_error("received texts full");
        }
    }
}

bool StreamDeckLink::readWhatHasArrived(std::chrono::milliseconds limit) {
    if (!thread) {
        return true;
    }
    std::unique_lock<std::mutex> lock(readMutex);
    const uint64_t request = ++readsAsked;
    wake.notify();
    return readAnswered.wait_for(lock, limit, [&] { return readsDone >= request; });
}

// The newest request not yet answered; 0 none.
uint64_t StreamDeckLink::lastReadRequest() {
    const std::lock_guard<std::mutex> lock(readMutex);
    return readsDone == readsAsked ? 0 : readsAsked;
}

void StreamDeckLink::readEverythingArrived(TcpClient& client, LinkDeframer& deframer) {
    bool received = true;
    for (int reads = 0; received && reads < kMostReadsPerRequest; ++reads) {
        receive(client, deframer, received, true);
    }
}

// The requests up to upTo are answered: what they asked for has been read or can no longer come.
void StreamDeckLink::answerReadRequests(uint64_t upTo) {
    {
        const std::lock_guard<std::mutex> lock(readMutex);
        if (upTo <= readsDone) {
            return;
        }
        readsDone = upTo;
    }
    readAnswered.notify_all();
}

void StreamDeckLink::sendQueuedFrames(TcpClient& client, LinkDeframer& deframer) {
    std::string frame;
    while (socketConnected && framedSends.tryPop(frame)) {
        try {
            // A companion gone since the last read shows it now (the read throws), so the frame
            // waits for the reconnection instead of going into a dead connection unnoticed.
            bool received = false;
            receive(client, deframer, received);
            client.send(frame, &stopRequested);
        } catch (...) {
            // Sent again, whole, after the reconnection.
            framedSends.pushFront(std::move(frame));
            throw;
        }
    }
}

// Due when more than a period has passed since the last one and X-Plane has run a frame since it
// came due. The frames queued before it go first: the "{Welcome}" of the handshake that made the
// connection the one to keep is among them.
void StreamDeckLink::sendHeartbeatWhenDue(TcpClient& client) {
    const int64_t due = lastHeartbeat + heartbeatPeriod;
    if (heartbeatConnection != connectionCount || lastFrame <= due || !framedSends.empty()) {
        return;
    }
    client.send(frameLinkText(LinkText::Heartbeat), &stopRequested);
    lastHeartbeat = getElapsedMilliSeconds();
}

int StreamDeckLink::waitTimeout(int64_t lastKeepAlive) const {
    int64_t wait = lastKeepAlive + keepAlivePeriod + 1 - elapsedMilliseconds();
    // Once due, the heartbeat waits for a frame: the longest wait bounds how late it follows one.
    const int64_t untilHeartbeat = lastHeartbeat + heartbeatPeriod + 1 - getElapsedMilliSeconds();
    if (heartbeatConnection != 0 && untilHeartbeat > 0) {
        wait = std::min(wait, untilHeartbeat);
    }
    return static_cast<int>(std::clamp<int64_t>(wait, 1, kLongestWaitMs));
}
