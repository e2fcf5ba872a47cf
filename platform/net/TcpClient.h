#pragma once
#include "platform/net/TcpSocket.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TcpAddress;

// A TCP client: the host is resolved when the client is built (IPv4 addresses first, then IPv6);
// open() connects with a time-out and leaves a non-blocking socket.
class TcpClient {
  public:
    // Throws SocketError ("'<host>' is an invalid host ip ") when the host cannot be resolved.
    TcpClient(const std::string& host, uint16_t port);
    ~TcpClient();

    // True when connected; false when refused or not done within the time-out.
    bool open(int timeoutMs);
    bool isOpen() const { return socket_ != nullptr; }
    void close() { socket_.reset(); }

    // Only while open; each throws SocketError when the connection fails.
    std::string receive(size_t maxBytes) { return socket_->receive(maxBytes); }
    void send(const std::string& bytes, const std::atomic<bool>* cancel = nullptr) {
        socket_->send(bytes, cancel);
    }
    TcpSocket::WaitResult waitReadable(int timeoutMs, WakeSignal* wake) const {
        return socket_->waitReadable(timeoutMs, wake);
    }

  private:
    std::vector<std::shared_ptr<TcpAddress>> addresses_;
    std::unique_ptr<TcpSocket> socket_;
};
