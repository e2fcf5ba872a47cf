/*
 * Runs the link's server thread: it accepts clients, reads and deframes their bytes, hands texts
 * to the handler or to receivedFrames, and writes framesToSend and keep-alives to the linked
 * client. The manager thread drives the handshake through clientsToGreet, sendHello,
 * handshakeCompleted and unlink. The server thread keeps its own Client records, while the manager
 * sees only the Served map under clientMutex. Socket writes to the linked client are serialised by
 * sendMutex, which is always taken after clientMutex. Both threads wake each other through
 * receiveWake and sendWake.
 */
#include "SD-Tovenal/ComServer.h"

#include "SD-Tovenal/Logger.h"

#include "common/LinkProtocol.h"

#include <algorithm>
#include <exception>
#include <poll.h>
#include <utility>
#include <vector>

namespace {
// Also the poll timeout while no client is linked, so handshake deadlines are checked at least
// this often.
constexpr int kLongestWaitMs = 250; // bounds every wait, should a wake-up ever be missed
} // namespace

ComServer::ComServer(int32_t keepAliveInterval, int64_t handshakeMs, WakeSignal& receiveWake,
                     FrameHandler handleAtOnce)
    : ComBase(keepAliveInterval), handshakeMs(handshakeMs), receiveWake(receiveWake),
      handleAtOnce(std::move(handleAtOnce)) {}

ComServer::~ComServer() {
    stop();
}

bool ComServer::start(uint16_t port) {
    // A second start while listening keeps the running thread and port.
    if (isListening()) {
        return true;
    }
    try {
        tcpServer = std::make_unique<TcpServer>(port);
        if (!tcpServer->open()) {
            // Reset on every failure so isListening stays false and start can be tried again.
            tcpServer.reset();
            return false;
        }
    } catch (const std::exception&) {
        tcpServer.reset();
        return false;
    }
    // Read back from the server, so a start on port 0 reports the port actually taken.
    boundPort = tcpServer->port();
    // Cleared before the thread starts, since a previous stop left it set.
    stopRequested = false;
    serverThread = std::thread([this] { run(); });
    return true;
}

void ComServer::stop() {
    // The flag goes first and then the wake, so a thread blocked in poll returns and sees it.
    stopRequested = true;
    sendWake.notify();
    if (serverThread.joinable()) {
        serverThread.join();
    }
    // Only after the join, because the server thread uses tcpServer until it leaves run.
    tcpServer.reset();
    boundPort = 0;
    receivedFrames.clear();
    framesToSend.clear();
}

uint16_t ComServer::port() const {
    return boundPort;
}

void ComServer::run() {
    int64_t lastKeepAlive = 0;
    while (!stopRequested) {
        acceptClients();
        bool received = false;
        // i is not advanced after an erase, because the next client moves into slot i.
        for (size_t i = 0; i < clients.size();) {
            bool stays = false;
            try {
                stays = serveOnce(clients[i], lastKeepAlive, received);
            } catch (const std::exception&) {
                // The client went away.
            }
            if (stays) {
                ++i;
                continue;
            }
            // endClient runs before the erase, while the record and its socket still exist.
            endClient(clients[i]);
            clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // When some client brought bytes, the loop goes round at once, since more may already be
        // waiting.
        if (!received) {
            waitForWork(lastKeepAlive);
        }
    }
    // Every remaining client is ended so served is emptied and the manager is woken on the way
    // out.
    for (const Client& client : clients) {
        endClient(client);
    }
    clients.clear();
}

// While a client is linked the others wait in the listen queue, as the plugin's next connection
// would.
void ComServer::acceptClients() {
    // The conditions are rechecked for each accept, so a link made meanwhile stops accepting. A
    // null socket means nothing is pending.
    while (!stopRequested && !isLinked(0)) {
        std::unique_ptr<TcpSocket> socket = tcpServer->acceptNewClient();
        if (!socket) {
            return;
        }
        addClient(std::move(socket));
    }
}

// What the client sent while it waited in the listen queue is read before the manager learns of
// it and greets it.
void ComServer::addClient(std::unique_ptr<TcpSocket> socket) {
    Client client;
    try {
        // On failure the socket is destroyed with the unique_ptr and the client never gets a
        // number.
        client.early = socket->receive(kLinkReceiveChunk);
    } catch (const std::exception&) {
        return; // gone before it was served
    }
    // Keeps clients at kMaxWaitingClients or fewer once this one is added.
    if (clients.size() >= kMaxWaitingClients) {
        dropOldestWaitingClient();
    }
    client.socket = std::move(socket);
    // Pre-increment makes the first client 1 and keeps 0 free to mean no client.
    client.number = ++clientCount;
    client.acceptedAt = millisecondsSinceBase();
    {
        const std::lock_guard<std::mutex> lock(clientMutex);
        // Registered before the manager is woken, so clientsToGreet already lists it.
        served[client.number] = Served{client.socket.get(), false, false};
    }
    clients.push_back(std::move(client));
    receiveWake.notify(); // the manager greets it
}

void ComServer::dropOldestWaitingClient() {
    if (!crowdLogged) {
        crowdLogged = true;
        Logger::sLogMsg("[WARNING] More than %zu clients waited for the handshake at once; the oldest are "
                        "dropped to make room",
                        kMaxWaitingClients);
    }
    endClient(clients.front());
    clients.erase(clients.begin());
}

bool ComServer::isLinked(uint32_t client) const {
    const std::lock_guard<std::mutex> lock(clientMutex);
    // 0 asks whether any client is linked.
    return client == 0 ? linkedNumber != 0 : linkedNumber == client;
}

bool ComServer::isDropped(uint32_t client) const {
    const std::lock_guard<std::mutex> lock(clientMutex);
    const auto found = served.find(client);
    // A number no longer in served counts as dropped, so an ended client reads the same as a
    // dropped one.
    return found == served.end() || found->second.dropped;
}

bool ComServer::isGreeted(uint32_t client) const {
    const std::lock_guard<std::mutex> lock(clientMutex);
    const auto found = served.find(client);
    return found != served.end() && found->second.greeted;
}

bool ComServer::isServed(uint32_t client) const {
    return client != 0 && !isDropped(client);
}

std::vector<uint32_t> ComServer::clientsToGreet() const {
    const std::lock_guard<std::mutex> lock(clientMutex);
    std::vector<uint32_t> numbers;
    // served is a map ordered by number, and numbers only grow, so this gives the oldest first.
    for (const auto& [number, each] : served) {
        if (!each.greeted && !each.dropped) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

void ComServer::unlink(uint32_t client) {
    {
        const std::lock_guard<std::mutex> lock(clientMutex);
        // Unlinking anyone but the linked client does nothing.
        if (client == 0 || client != linkedNumber) {
            return;
        }
        linkedNumber = 0;
        // Clearing greeted and answered puts it back on clientsToGreet, ready for a fresh Hello.
        Served& each = served[client];
        each.greeted = false;
        each.answered = false;
        const std::lock_guard<std::mutex> sendLock(sendMutex);
        linked = nullptr;
        // Anything still queued was meant for the unlinked client and must not reach the next one.
        framesToSend.clear();
    }
    sendWake.notify(); // the server thread serves the others again
}

bool ComServer::answeredBeforeLocked(uint32_t client) const {
    return std::any_of(served.begin(), served.end(), [client](const auto& each) {
        // The client itself is excluded, and so are dropped clients, so a dropped client's answer
        // never blocks the others.
        return each.first != client && each.second.answered && !each.second.dropped;
    });
}

void ComServer::noteAnswer(uint32_t client) {
    const std::lock_guard<std::mutex> lock(clientMutex);
    const auto found = served.find(client);
    // Only the first answer, made while nothing is linked, counts.
    if (found != served.end() && linkedNumber == 0 && !answeredBeforeLocked(client)) {
        found->second.answered = true;
    }
}

bool ComServer::hasAnswered(uint32_t client) const {
    const std::lock_guard<std::mutex> lock(clientMutex);
    const auto found = served.find(client);
    // The linked client counts as answered even though unlink cleared its flag.
    return linkedNumber == client || (found != served.end() && found->second.answered);
}

bool ComServer::sendTo(uint32_t client, const std::string& text, std::string& error) {
    const std::lock_guard<std::mutex> lock(clientMutex);
    // Checked and queued under clientMutex, so the link cannot change between the check and the
    // queueing.
    if (client == 0 || client != linkedNumber) {
        return false;
    }
    error = addMsg(text);
    return true;
}

// Marked before it goes: an answer may come back before this function returns. The linked
// client's "{Hello}" keeps its place behind what waits for it; a waiting client's goes at once,
// and one whose socket does not take these few bytes is not reading: it is dropped.
bool ComServer::sendHello(uint32_t client) {
    const std::lock_guard<std::mutex> lock(clientMutex);
    const auto found = served.find(client);
    if (client == 0 || found == served.end() || found->second.dropped) {
        return false;
    }
    found->second.greeted = true;
    if (client == linkedNumber) {
        addMsg(LinkText::Hello);
        return true;
    }
    const std::string frame = frameLinkText(LinkText::Hello);
    size_t sent = 0;
    {
        const std::lock_guard<std::mutex> sendLock(sendMutex);
        try {
            // Sent directly, because framesToSend belongs to the linked client. sendWithoutWaiting
            // returns how many bytes it took.
            sent = found->second.socket->sendWithoutWaiting(frame);
        } catch (const std::exception&) {
            // The server thread finds the broken connection.
        }
    }
    // A partial send leaves a broken frame on the wire, so the client is dropped. The wake lets
    // the server thread close it soon.
    if (sent != frame.size()) {
        found->second.dropped = true;
        sendWake.notify();
    }
    return true;
}

bool ComServer::handshakeCompleted(uint32_t client) {
    {
        const std::lock_guard<std::mutex> lock(clientMutex);
        const auto found = served.find(client);
        if (client == 0 || found == served.end() || found->second.dropped) {
            return false;
        }
        // Repeated calls for the linked client succeed without changing anything.
        if (linkedNumber == client) {
            return true;
        }
        // Losing this race resets its flags, so it is greeted again once it is served.
        if (linkedNumber != 0 || answeredBeforeLocked(client)) {
            found->second.greeted = false;
            found->second.answered = false;
            return false;
        }
        linkedNumber = client;
        const std::lock_guard<std::mutex> sendLock(sendMutex);
        linked = found->second.socket;
        // Clears anything queued while no one was linked, so the new link starts with nothing
        // meant for another client.
        framesToSend.clear();
    }
    // Wakes the server thread so it stops accepting and polling the listener and starts sending to
    // this client.
    sendWake.notify();
    return true;
}

// What waits was meant for this client; only now, with it no longer served, may the manager
// frame a fresh Hello for the next.
void ComServer::endClient(const Client& client) {
    {
        const std::lock_guard<std::mutex> clientLock(clientMutex);
        // Erasing the entry makes isDropped true and isServed false for this number from now on.
        served.erase(client.number);
        if (linkedNumber == client.number) {
            const std::lock_guard<std::mutex> sendLock(sendMutex);
            linked = nullptr;
            linkedNumber = 0;
            framesToSend.clear();
            // Lets the crowd warning be logged again before the next link.
            crowdLogged = false;
        }
    }
    // Set before the wake, so the manager sees takeEndedClient true when it wakes.
    clientEnded = true;
    receiveWake.notify();
}

void ComServer::queueFrame(std::string frame) {
    {
        // Never waits behind the server thread's send: a busy socket leaves the frame queued.
        std::unique_lock<std::mutex> lock(sendMutex, std::try_to_lock);
        // A direct send is tried only when nothing waits in framesToSend, so frames keep their
        // order.
        if (lock.owns_lock() && linked != nullptr && framesToSend.empty()) {
            size_t sent = 0;
            try {
                sent = linked->sendWithoutWaiting(frame);
            } catch (const std::exception&) {
                // The server thread finds the broken connection.
            }
            if (sent == frame.size()) {
                return;
            }
            // Only the unsent tail is queued, so the frame is still completed whole, ahead of
            // anything queued later.
            framesToSend.push(frame.substr(sent));
            sendWake.notify();
            return;
        }
    }
    // Covers a busy socket, no linked client, or a queue that is not empty.
    ComBase::queueFrame(std::move(frame));
}

bool ComServer::takeTurn(Client& client) {
    // A held client is neither read nor timed, so the listen-queue wait never counts against its
    // handshake time.
    if (isLinked(0) && !isLinked(client.number)) {
        client.held = true;
        return false;
    }
    if (client.held) {
        client.held = false;
        // Released clients start a fresh handshake time.
        client.acceptedAt = millisecondsSinceBase();
    }
    return true;
}

bool ComServer::serveOnce(Client& client, int64_t& lastKeepAlive, bool& received) {
    if (isDropped(client.number)) {
        return false;
    }
    if (!takeTurn(client)) {
        return true;
    }
    const bool linkedClient = isLinked(client.number);
    if (client.wasLinked && !linkedClient) {
        client.acceptedAt = millisecondsSinceBase(); // unlinked: its handshake starts over
    }
    client.wasLinked = linkedClient;
    if (!client.early.empty()) {
        const std::string early = std::move(client.early);
        // A moved-from string has no guaranteed contents, so it is cleared before the next check.
        // These bytes are read with afterHello false because they predate any Hello.
        client.early.clear();
        if (!readFrom(client, false, early)) {
            return false;
        }
    }
    // Read before the receive: bytes it brings came after the "{Hello}" went out, or may have.
    const bool afterHello = isGreeted(client.number);
    const std::string bytes = client.socket->receive(kLinkReceiveChunk);
    if (!bytes.empty()) {
        received = true;
        if (!readFrom(client, afterHello, bytes)) {
            return false;
        }
    } else if (linkedClient && millisecondsSinceBase() - lastKeepAlive > keepAliveInterval) {
        // Under sendMutex, so the BEL never lands inside a frame that queueFrame is writing
        // directly.
        const std::lock_guard<std::mutex> lock(sendMutex);
        client.socket->send(std::string(1, kLinkBel), &stopRequested);
        lastKeepAlive = millisecondsSinceBase();
    }
    // isLinked is asked again, because handshakeCompleted may have linked it during this round.
    if (!isLinked(client.number) && millisecondsSinceBase() - client.acceptedAt > handshakeMs) {
        Logger::sLogMsg("[WARNING] Dropped a client that did not complete the handshake within %lld ms",
                        static_cast<long long>(handshakeMs));
        return false;
    }
    if (linkedClient) {
        // Only the linked client is written the queue, so a frame never reaches a waiting client.
        sendQueuedFrames(*client.socket);
    }
    return true;
}

// Text by text: the bound on a frame rises once the client's answer to our "{Hello}" is read, so
// the plugin's first pictures may follow its "{Welcome}" in the same bytes. It falls again only
// between frames: a picture under way when the link fell silent is read whole (and dropped).
bool ComServer::readFrom(Client& client, bool afterHello, const std::string& bytes) {
    std::vector<std::string> texts;
    // Read once per call, and updated only when this call sees the client's Welcome.
    bool answered = hasAnswered(client.number);
    for (size_t at = 0; at < bytes.size();) {
        // Before the answer, the bound is reset only between frames. After it, the larger bound
        // applies even to a frame under way.
        if (answered || client.deframer.pendingBytes() == 0) {
            client.deframer.setMaxFrameBytes(answered ? kLinkMaxFrameBytes : kLinkMaxHandshakeFrameBytes);
        }
        const size_t before = texts.size();
        size_t dropped = 0;
        // feedOne consumes one frame's worth of bytes at most, so each frame is judged against the
        // bound in force when it began.
        at += client.deframer.feedOne(bytes.data() + at, bytes.size() - at, texts, dropped);
        // Before the answer, one oversized frame, finished or still coming in, ends the client at
        // once.
        if (!answered && (dropped != 0 || client.deframer.overflowing())) {
            Logger::sLogMsg("[WARNING] Dropped a client that sent a frame longer than %zu bytes before it "
                            "completed the handshake",
                            client.deframer.maxFrameBytes());
            return false;
        }
        if (dropped != 0 && !client.oversizedLogged) {
            client.oversizedLogged = true;
            Logger::sLogMsg("[WARNING] Dropped invalid frame(s) longer than %zu bytes from X-Plane; more on "
                            "this connection are dropped without a warning",
                            kLinkMaxFrameBytes);
        }
        // No complete text yet; the remaining bytes stay buffered in the deframer.
        if (texts.size() == before) {
            continue;
        }
        // Texts outside the handshake are dropped before the answer.
        if (!answered && !takeBeforeAnswer(client, texts.back())) {
            texts.pop_back();
        } else if (!answered && afterHello && texts.back() == LinkText::Welcome) {
            noteAnswer(client.number);
            answered = hasAnswered(client.number);
        }
    }
    // Texts are delivered only after the whole chunk is read, so a full receivedFrames drops the
    // client only after reading.
    if (!deliver(client.number, afterHello, texts)) {
        Logger::sLogMsg("[WARNING] Dropped a client that sent more than %zu frames the companion had "
                        "not handled yet",
                        ReceivedFrameQueue::kMaxItems);
        return false;
    }
    return true;
}

bool ComServer::takeBeforeAnswer(Client& client, const std::string& text) {
    // The only texts kept from a client that has not yet answered.
    if (text == LinkText::Hello || text == LinkText::Welcome || text == LinkText::Heartbeat) {
        return true;
    }
    if (!client.ignoredLogged) {
        client.ignoredLogged = true;
        Logger::sLogMsg("[WARNING] Ignored a frame from a client that has not completed the handshake: %s; "
                        "more from it are ignored without a line",
                        loggedText(text).c_str());
    }
    return false;
}

void ComServer::waitForWork(int64_t lastKeepAlive) {
    std::vector<pollfd> entries;
    // The wake comes first so revents for it can be found at entries[0].
    entries.push_back({sendWake.fd(), POLLIN, 0});
    // The listener is polled only while none is linked, matching acceptClients, which accepts
    // nothing then.
    if (!isLinked(0)) {
        entries.push_back({tcpServer->fd(), POLLIN, 0});
    }
    for (const Client& client : clients) {
        // Held clients are left out, so bytes they send cannot wake the loop while another client
        // is linked.
        if (!client.held) {
            entries.push_back({client.socket->fd(), POLLIN, 0});
        }
    }
    // With a link, the wait ends in time for the next keep-alive. Without one, it ends in time for
    // handshake deadlines.
    const int timeout = isLinked(0) ? waitTimeout(lastKeepAlive) : kLongestWaitMs;
    if (::poll(entries.data(), entries.size(), timeout) > 0 && entries[0].revents != 0) {
        // Drained only when it fired, so a later notify still wakes the next poll.
        sendWake.drain();
    }
}

bool ComServer::deliver(uint32_t client, bool afterHello, std::vector<std::string>& texts) {
    bool queued = false;
    bool full = false;
    for (std::string& text : texts) {
        ReceivedFrame frame{client, std::move(text), afterHello};
        // A frame the handler takes is not queued and does not wake the manager.
        if (handleAtOnce && handleAtOnce(frame)) {
            continue;
        }
        if (!receivedFrames.push(std::move(frame))) {
            // The rest of the texts are discarded, and the false return drops the client.
            full = true;
            break;
        }
        queued = true;
    }
    if (queued) {
        receiveWake.notify();
    }
    texts.clear();
    return !full;
}

void ComServer::sendQueuedFrames(TcpSocket& client) {
    const std::lock_guard<std::mutex> lock(sendMutex);
    std::string frame;
    // Runs until the queue is empty. Frames that queueFrame adds meanwhile wait for the lock and
    // keep their order.
    while (framesToSend.tryPop(frame)) {
        try {
            client.send(frame, &stopRequested);
        } catch (...) {
            // The failed frame goes back in front so order holds. The rethrow reaches run, which
            // ends the client.
            framesToSend.pushFront(std::move(frame));
            throw;
        }
    }
}

int ComServer::waitTimeout(int64_t lastKeepAlive) const {
    // The +1 lands just past serveOnce's strict check. For example, with an interval of 1000, a
    // last keep-alive at 5000 and now at 5900, the result is 101. At 6100 it is clamped to 1, and
    // at 5100 to 250.
    const int64_t untilKeepAlive = lastKeepAlive + keepAliveInterval + 1 - millisecondsSinceBase();
    return static_cast<int>(std::clamp<int64_t>(untilKeepAlive, 1, kLongestWaitMs));
}
