#include "SD-Tovenal/ComServer.h"

#include "SD-Tovenal/Logger.h"

#include "common/LinkFraming.h"
#include "common/LinkProtocol.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {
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
    if (isListening()) {
        return true;
    }
    try {
        tcpServer = std::make_unique<TcpServer>(port);
        if (!tcpServer->open()) {
            tcpServer.reset();
            return false;
        }
    } catch (const std::exception&) {
        tcpServer.reset();
        return false;
    }
    boundPort = tcpServer->port();
    stopRequested = false;
    serverThread = std::thread([this] { run(); });
    return true;
}

void ComServer::stop() {
    stopRequested = true;
    sendWake.notify();
    if (serverThread.joinable()) {
        serverThread.join();
    }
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
        std::unique_ptr<TcpSocket> client = tcpServer->acceptNewClient();
        if (!client) {
            tcpServer->waitForClient(kLongestWaitMs, &sendWake);
            continue;
        }
        try {
            serveClient(*client, lastKeepAlive);
        } catch (const std::exception&) {
            // The plugin went away; wait for the next one.
        }
    }
}

uint32_t ComServer::servedClient() const {
    const std::lock_guard<std::mutex> lock(clientMutex);
    return servedNumber;
}

bool ComServer::sendTo(uint32_t client, const std::string& text, std::string& error) {
    const std::lock_guard<std::mutex> lock(clientMutex);
    if (client == 0 || client != servedNumber) {
        return false;
    }
    error = addMsg(text);
    return true;
}

// Marked before it goes: an answer may come back before this function returns.
bool ComServer::sendHello(uint32_t client) {
    const std::lock_guard<std::mutex> lock(clientMutex);
    if (client == 0 || client != servedNumber) {
        return false;
    }
    greetedClient = client;
    addMsg(LinkText::Hello);
    return true;
}

// The manager is woken to greet the new client.
uint32_t ComServer::beginServing(TcpSocket& client) {
    uint32_t number = 0;
    {
        const std::lock_guard<std::mutex> clientLock(clientMutex);
        const std::lock_guard<std::mutex> sendLock(sendMutex);
        served = &client;
        servedNumber = ++clientCount;
        number = servedNumber;
    }
    receiveWake.notify();
    return number;
}

// What waits was meant for this client; only now, with it no longer served, may the manager
// frame a fresh Hello for the next.
void ComServer::endServing() {
    {
        const std::lock_guard<std::mutex> clientLock(clientMutex);
        const std::lock_guard<std::mutex> sendLock(sendMutex);
        served = nullptr;
        lastEnded = servedNumber;
        servedNumber = 0;
        framesToSend.clear();
    }
    clientEnded = true;
    receiveWake.notify();
}

class ComServer::ServedClient {
  public:
    ServedClient(ComServer& server, TcpSocket& client)
        : server(server), number(server.beginServing(client)) {}
    ~ServedClient() { server.endServing(); }
    ServedClient(const ServedClient&) = delete;
    ServedClient& operator=(const ServedClient&) = delete;

    ComServer& server;
    const uint32_t number;
};

void ComServer::queueFrame(std::string frame) {
    {
        // Never waits behind the server thread's send: a busy socket leaves the frame queued.
        std::unique_lock<std::mutex> lock(sendMutex, std::try_to_lock);
        if (lock.owns_lock() && served != nullptr && framesToSend.empty()) {
            size_t sent = 0;
            try {
                sent = served->sendWithoutWaiting(frame);
            } catch (const std::exception&) {
                // The server thread finds the broken connection.
            }
            if (sent == frame.size()) {
                return;
            }
            framesToSend.push(frame.substr(sent));
            sendWake.notify();
            return;
        }
    }
    ComBase::queueFrame(std::move(frame));
}

void ComServer::serveClient(TcpSocket& client, int64_t& lastKeepAlive) {
    const int64_t acceptedAt = millisecondsSinceBase();
    // What the client sent while it waited to be served cannot answer a "{Hello}" of ours: it is
    // read before the manager learns of the client and greets it.
    std::string bytes = client.receive(kLinkReceiveChunk);
    bool afterHello = false;
    const ServedClient served(*this, client);
    bool oversizedLogged = false;
    LinkDeframer deframer;
    std::vector<std::string> texts;
    while (!stopRequested) {
        if (!bytes.empty()) {
            const size_t dropped = deframer.feed(bytes.data(), bytes.size(), texts);
            if (dropped != 0 && !oversizedLogged) {
                oversizedLogged = true;
                Logger::sLogMsg(
                    "[WARNING] Dropped invalid frame(s) longer than %zu bytes from X-Plane; more on "
                    "this connection are dropped without a warning",
                    kLinkMaxFrameBytes);
            }
            if (!deliver(served.number, afterHello, texts)) {
                Logger::sLogMsg("[WARNING] Dropped a client that sent more than %zu frames the companion had "
                                "not handled yet",
                                ReceivedFrameQueue::kMaxFrames);
                return;
            }
        } else if (millisecondsSinceBase() - lastKeepAlive > keepAliveInterval) {
            const std::lock_guard<std::mutex> lock(sendMutex);
            client.send(std::string(1, kLinkBel), &stopRequested);
            lastKeepAlive = millisecondsSinceBase();
        }
        if (handshakeDone != served.number && millisecondsSinceBase() - acceptedAt > handshakeMs) {
            Logger::sLogMsg("[WARNING] Dropped a client that did not complete the handshake within %lld ms",
                            static_cast<long long>(handshakeMs));
            return;
        }
        sendQueuedFrames(client);
        if (bytes.empty()) {
            client.waitReadable(waitTimeout(lastKeepAlive), &sendWake);
        }
        // Read before the receive: bytes it brings came after the "{Hello}" went out, or may have.
        afterHello = greetedClient == served.number;
        bytes = client.receive(kLinkReceiveChunk);
    }
}

bool ComServer::deliver(uint32_t client, bool afterHello, std::vector<std::string>& texts) {
    bool queued = false;
    bool full = false;
    for (std::string& text : texts) {
        ReceivedFrame frame{client, std::move(text), afterHello};
        if (handleAtOnce && handleAtOnce(frame)) {
            continue;
        }
        if (!receivedFrames.push(std::move(frame))) {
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
    while (framesToSend.tryPop(frame)) {
        try {
            client.send(frame, &stopRequested);
        } catch (...) {
            framesToSend.pushFront(std::move(frame));
            throw;
        }
    }
}

int ComServer::waitTimeout(int64_t lastKeepAlive) const {
    const int64_t untilKeepAlive = lastKeepAlive + keepAliveInterval + 1 - millisecondsSinceBase();
    return static_cast<int>(std::clamp<int64_t>(untilKeepAlive, 1, kLongestWaitMs));
}
