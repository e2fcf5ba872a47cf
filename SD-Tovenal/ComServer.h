#pragma once
#include "SD-Tovenal/ComBase.h"

#include "platform/net/TcpServer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The companion's TCP server on 127.0.0.1: one plugin at a time. Its thread deframes what the
// plugin sends into receivedFrames (waking the manager), each frame with the number of its
// connection, sends framesToSend and the BEL keep-alive, and waits on the socket in between, so an
// idle link costs no CPU. A frame the handler takes at once (returns true) on the server's thread
// does not go to receivedFrames.
// A frame to send goes out at once on the sender's thread when nothing waits before it and the
// socket takes it without waiting; the rest waits on framesToSend for the server's thread.
// A client that has not completed the handshake within the handshake time, whatever it sent, or
// that sends more frames than receivedFrames holds, is dropped, so a local program cannot hold the
// one slot. Clients are numbered from 1 upwards (0 is no client); what waits to be sent when one
// ends is dropped, and a frame sent to one client never reaches the next.
class ComServer : public ComBase {
  public:
    using FrameHandler = std::function<bool(const ReceivedFrame& frame)>;

    ComServer(int32_t keepAliveInterval, int64_t handshakeMs, WakeSignal& receiveWake,
              FrameHandler handleAtOnce = {});
    ~ComServer();

    // Opens the server (port 0 takes a free one) and starts its thread; false when the port
    // cannot be opened, and it may be tried again.
    bool start(uint16_t port);
    bool isListening() const { return tcpServer != nullptr; }
    // Ends the thread, closes the server and empties both queues.
    void stop();
    uint16_t port() const;
    // Frames the text for that client alone: false (nothing queued) when it is no longer served.
    // error as addMsg returns it.
    bool sendTo(uint32_t client, const std::string& text, std::string& error);
    // Says "{Hello}" to that client; the frames it sends from then on carry afterHello. False when
    // it is no longer served.
    bool sendHello(uint32_t client);
    // The client answered our "{Hello}": the handshake time no longer holds it.
    void handshakeCompleted(uint32_t client) { handshakeDone = client; }
    // The number of the client served now; 0 none.
    uint32_t servedClient() const;
    // True once after a served client ended (closed, failed or dropped): what was sent to it was
    // lost.
    bool takeEndedClient() { return clientEnded.exchange(false); }
    // The number of the last client that ended; 0 none.
    uint32_t lastEndedClient() const { return lastEnded; }

  protected:
    void queueFrame(std::string frame) override;

  private:
    // The client frames may be sent to from other threads, while it is served.
    class ServedClient;

    void run();
    // Returns when the client ends, is dropped for sending no greeting in time, or a stop is asked.
    void serveClient(TcpSocket& client, int64_t& lastKeepAlive);
    // Returns the client's number.
    uint32_t beginServing(TcpSocket& client);
    void endServing();
    // Queues the texts for the manager; false when receivedFrames is full.
    bool deliver(uint32_t client, bool afterHello, std::vector<std::string>& texts);
    void sendQueuedFrames(TcpSocket& client);
    int waitTimeout(int64_t lastKeepAlive) const;

    const int64_t handshakeMs;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> clientEnded{false};
    std::atomic<uint32_t> lastEnded{0};
    std::atomic<uint32_t> greetedClient{0}; // the last client our "{Hello}" went to
    std::atomic<uint32_t> handshakeDone{0}; // the last client that completed the handshake
    std::thread serverThread;
    std::unique_ptr<TcpServer> tcpServer;
    std::atomic<uint16_t> boundPort{0};
    WakeSignal& receiveWake;
    const FrameHandler handleAtOnce;
    // Taken before sendMutex: a frame for a client is queued only while that client is served.
    mutable std::mutex clientMutex;
    uint32_t servedNumber = 0;   // guarded by clientMutex
    uint32_t clientCount = 0;    // the server thread's
    std::mutex sendMutex;        // one sender on the socket at a time, whole frames only
    TcpSocket* served = nullptr; // guarded by sendMutex
};
