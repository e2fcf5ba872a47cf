/*
 * Wraps a connected non-blocking TCP descriptor with reads that never wait and writes that wait in
 * short slices until every byte is out. send() calls waitWritable() whenever the kernel buffer is
 * full, and checks the cancel flag both between chunks and while waiting. waitReadable() and the
 * server's waitForClient() share waitReadableOrWoken(), which also watches a WakeSignal's
 * descriptor so another thread can cut a wait short. Broken connections and peer closes surface as
 * SocketError.
 */
#include "platform/net/TcpSocket.h"

#include "platform/net/SocketError.h"
#include "platform/net/WakeSignal.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kSendStallMs = 10000; // a peer that takes nothing for this long has gone
// waitWritable polls in slices of this length: 10000 / 100 = 100 polls before it gives up on the
// peer.
constexpr int kCancelCheckMs = 100;

std::string errorText(const char* what) {
    // strerror reads errno, so this must run right after the failing call, before anything else
    // can change errno.
    return std::string(what) + ": " + std::strerror(errno);
}
} // namespace

void setSocketNoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool isConnectedToItself(int fd) {
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        return false;
    }
    // Both structures were zeroed, so bytes past the filled address compare equal; a failing
    // getsockname or getpeername counts as not self-connected.
    return localLength == peerLength && std::memcmp(&local, &peer, localLength) == 0;
}

TcpSocket::TcpSocket(int fd) : fd_(fd) {}

TcpSocket::~TcpSocket() {
    ::close(fd_);
}

std::string TcpSocket::receive(size_t maxBytes) {
    // The buffer only grows, to the largest maxBytes asked so far, and is reused between calls.
    if (scratch_.size() < maxBytes) {
        scratch_.resize(maxBytes);
    }
    for (;;) {
        const ssize_t got = ::recv(fd_, scratch_.data(), maxBytes, MSG_DONTWAIT);
        if (got > 0) {
            return std::string(scratch_.data(), static_cast<size_t>(got));
        }
        if (got == 0) {
            throw SocketError("connection closed by peer");
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // No data right now is not an error: the caller gets an empty string and may wait with
            // waitReadable.
            return {};
        }
        throw SocketError(errorText("recv"));
    }
}

void TcpSocket::send(const std::string& bytes, const std::atomic<bool>* cancel) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // Also between chunks: a peer that reads slowly keeps the socket writable for long.
        if (cancel != nullptr && cancel->load()) {
            throw SocketError("send: stopped");
        }
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error, thrown below, instead
        // of a SIGPIPE that would end the process.
        const ssize_t done = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done > 0) {
            sent += static_cast<size_t>(done);
        } else if (done < 0 && errno == EINTR) {
            continue;
        } else if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Returns once the socket takes data again, and the loop then sends the rest.
            waitWritable(cancel);
        } else {
            throw SocketError(errorText("send"));
        }
    }
}

size_t TcpSocket::sendWithoutWaiting(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // Like send() but stops at the first full buffer; the unsent tail starts at the returned
        // count.
        const ssize_t done = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done > 0) {
            sent += static_cast<size_t>(done);
        } else if (done < 0 && errno == EINTR) {
            continue;
        } else if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            throw SocketError(errorText("send"));
        }
    }
    return sent;
}

void TcpSocket::waitWritable(const std::atomic<bool>* cancel) const {
    // In slices, so a stop is seen while a stalled peer holds the send.
    for (int waited = 0; waited < kSendStallMs; waited += kCancelCheckMs) {
        if (cancel != nullptr && cancel->load()) {
            throw SocketError("send: stopped");
        }
        pollfd entry{fd_, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, kCancelCheckMs);
        // An interrupted poll also returns, so the send loop simply tries again.
        if (ready > 0 || (ready < 0 && errno == EINTR)) {
            return;
        }
        if (ready < 0) {
            break;
        }
    }
    throw SocketError("send: peer takes no data");
}

TcpSocket::WaitResult TcpSocket::waitReadable(int timeoutMs, WakeSignal* wake) const {
    return waitReadableOrWoken(fd_, timeoutMs, wake);
}

TcpSocket::WaitResult waitReadableOrWoken(int fd, int timeoutMs, WakeSignal* wake) {
    // With no wake signal the second entry holds -1, which poll skips, so only fd is watched.
    pollfd entries[2] = {{fd, POLLIN, 0}, {wake != nullptr ? wake->fd() : -1, POLLIN, 0}};
    const int ready = ::poll(entries, 2, timeoutMs);
    // A poll error, EINTR included, is reported as TimedOut too.
    if (ready <= 0) {
        return TcpSocket::WaitResult::TimedOut;
    }
    // The signal is drained even when fd is also ready, so a notification arriving together with
    // data is consumed and Readable is returned.
    if (entries[1].revents != 0) {
        wake->drain();
        // Hang-up or error on fd also sets revents, so a closed peer reports Readable and the next
        // receive throws.
        if (entries[0].revents == 0) {
            return TcpSocket::WaitResult::Woken;
        }
    }
    return TcpSocket::WaitResult::Readable;
}
