#pragma once
#include "platform/net/TcpSocket.h"

#include <cstdint>
#include <memory>
#include <string>

// A listening IPv4 TCP socket with non-blocking accept. Binds the loopback address unless told
// otherwise; port 0 takes a free port, which port() then tells.
class TcpServer {
  public:
    explicit TcpServer(uint16_t port, std::string bindAddress = "127.0.0.1");
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // False when the address cannot be bound (port taken) or listened on.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    void close();
    uint16_t port() const { return port_; }
    int fd() const { return fd_; }

    // A waiting client, or none.
    std::unique_ptr<TcpSocket> acceptNewClient();
    // Waits until a client waits, the wake signal is given, or the timeout passes.
    TcpSocket::WaitResult waitForClient(int timeoutMs, WakeSignal* wake) const;

  private:
    uint16_t port_;
    std::string bindAddress_;
    int fd_ = -1;
};
