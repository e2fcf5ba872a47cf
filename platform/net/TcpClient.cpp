/*
 * Connects to a host given by name. The constructor resolves it once into a list of addresses,
 * IPv4 before IPv6. open tries them in turn with a non-blocking connect bounded by a time-out, and
 * wraps the first socket that connects in a TcpSocket.
 */
#include "platform/net/TcpClient.h"

#include "platform/net/SocketError.h"
#include "platform/net/TcpSocket.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// An address copied out of getaddrinfo's list, so it outlives freeaddrinfo.
struct TcpAddress {
    int family = 0;
    sockaddr_storage storage{};
    socklen_t length = 0;
};

namespace {
// Throws SocketError when resolution fails or yields no IPv4 or IPv6 address; within each family
// the resolver's order is kept.
std::vector<std::shared_ptr<TcpAddress>> resolve(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        throw SocketError("'" + host + "' is an invalid host ip ");
    }
    std::vector<std::shared_ptr<TcpAddress>> ipv4;
    std::vector<std::shared_ptr<TcpAddress>> ipv6;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) {
            continue;
        }
        auto address = std::make_shared<TcpAddress>();
        address->family = entry->ai_family;
        std::memcpy(&address->storage, entry->ai_addr, entry->ai_addrlen);
        address->length = entry->ai_addrlen;
        (entry->ai_family == AF_INET ? ipv4 : ipv6).push_back(address);
    }
    freeaddrinfo(found);
    // All IPv6 entries follow all IPv4 ones.
    ipv4.insert(ipv4.end(), ipv6.begin(), ipv6.end());
    if (ipv4.empty()) {
        throw SocketError("'" + host + "' is an invalid host ip ");
    }
    return ipv4;
}

// False on any connect error other than EINPROGRESS, when poll times out or fails, or when
// SO_ERROR reports that the deferred connect failed. A negative timeoutMs makes poll wait without
// limit.
bool connectionCompletes(int fd, const TcpAddress& address, int timeoutMs) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) == 0) {
        return true;
    }
    if (errno != EINPROGRESS) {
        return false;
    }
    pollfd entry{fd, POLLOUT, 0};
    int error = 0;
    socklen_t errorLength = sizeof error;
    return ::poll(&entry, 1, timeoutMs) == 1 &&
           getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 && error == 0;
}

// A connected non-blocking socket, or -1 when refused, not done within the time-out, or
// connected to itself (which would also hold the port the server wants).
int connectWithTimeout(const TcpAddress& address, int timeoutMs) {
    const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (!connectionCompletes(fd, address, timeoutMs) || isConnectedToItself(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

TcpClient::TcpClient(const std::string& host, uint16_t port) : addresses_(resolve(host, port)) {}

TcpClient::~TcpClient() = default;

// The previous socket is dropped first, so a failed open leaves none. Each address gets the full
// time-out, so the total wait can reach the number of addresses times timeoutMs.
bool TcpClient::open(int timeoutMs) {
    socket_.reset();
    for (const auto& address : addresses_) {
        const int fd = connectWithTimeout(*address, timeoutMs);
        if (fd >= 0) {
            setSocketNoDelay(fd);
            socket_ = std::make_unique<TcpSocket>(fd);
            return true;
        }
    }
    return false;
}
