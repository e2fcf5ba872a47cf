/*
 * Listens for IPv4 TCP clients on one descriptor, fd_, which is -1 whenever closed. open() fills
 * it and learns the real port; acceptNewClient() and waitForClient() use it, returning nothing or
 * timing out while it is closed.
 */
#include "platform/net/TcpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TcpServer::TcpServer(uint16_t port, std::string bindAddress)
    : port_(port), bindAddress_(std::move(bindAddress)) {}

TcpServer::~TcpServer() {
    close();
}

bool TcpServer::open() {
    // Closing first lets open() be called again without leaking the earlier descriptor.
    close();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    if (inet_pton(AF_INET, bindAddress_.c_str(), &address.sin_addr) != 1) {
        return false;
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return false;
    }
    const int on = 1;
    // Lets the port be bound again at once after an earlier listener closed.
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 4) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close();
        return false;
    }
    port_ = ntohs(address.sin_port);
    return true;
}

void TcpServer::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::unique_ptr<TcpSocket> TcpServer::acceptNewClient() {
    if (fd_ < 0) {
        return nullptr;
    }
    // The listening socket is non-blocking, so with no client waiting this fails and nullptr comes
    // back.
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) {
        return nullptr;
    }
    setSocketNoDelay(client);
    return std::make_unique<TcpSocket>(client);
}

TcpSocket::WaitResult TcpServer::waitForClient(int timeoutMs, WakeSignal* wake) const {
    return waitReadableOrWoken(fd_, timeoutMs, wake);
}
