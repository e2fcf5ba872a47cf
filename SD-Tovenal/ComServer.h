#pragma once
#include "SD-Tovenal/ComBase.h"

#include "platform/net/TcpServer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The companion's TCP server on 127.0.0.1: one plugin at a time. Its thread deframes what the
// plugin sends into receivedFrames (waking the manager), sends framesToSend and the BEL
// keep-alive, and waits on the socket in between, so an idle link costs no CPU. A frame the
// handler takes at once (returns true) on the server's thread does not go to receivedFrames.
// A frame to send goes out at once on the sender's thread when nothing waits before it and the
// socket takes it without waiting; the rest waits on framesToSend for the server's thread.
class ComServer : public ComBase {
  public:
    using FrameHandler = std::function<bool(const std::string& text)>;

    ComServer(int32_t keepAliveInterval, WakeSignal& receiveWake, FrameHandler handleAtOnce = {});
    ~ComServer();

    // Opens the server (port 0 takes a free one) and starts its thread; false when the port
    // cannot be opened.
    bool start(uint16_t port);
    // Ends the thread, closes the server and empties both queues.
    void stop();
    uint16_t port() const;

  protected:
    void queueFrame(std::string frame) override;

  private:
    // The client frames may be sent to from other threads, while it is served.
    class ServedClient;

    void run();
    void serveClient(TcpSocket& client, int64_t& lastKeepAlive);
    void sendQueuedFrames(TcpSocket& client);
    int waitTimeout(int64_t lastKeepAlive) const;

    std::atomic<bool> stopRequested{false};
    std::thread serverThread;
    std::unique_ptr<TcpServer> tcpServer;
    std::atomic<uint16_t> boundPort{0};
    WakeSignal& receiveWake;
    const FrameHandler handleAtOnce;
    std::mutex sendMutex;              // one sender on the socket at a time, whole frames only
    TcpSocket* servedClient = nullptr; // guarded by sendMutex
};
