/*
 * Wraps an eventfd counter: notify() adds one, drain() reads it back to zero, and wait() or a poll
 * on fd() sees it readable while it is above zero, so several notifies before a wait give one
 * wake.
 */
#include "platform/net/WakeSignal.h"

#include "platform/net/SocketError.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (fd_ < 0) {
        throw SocketError(std::string("eventfd: ") + std::strerror(errno));
    }
}

WakeSignal::~WakeSignal() {
    ::close(fd_);
}

void WakeSignal::notify() {
    const uint64_t one = 1;
    // A full counter already wakes the waiter, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

bool WakeSignal::wait(int timeoutMs) {
    pollfd entry{fd_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready <= 0) {
        return false;
    }
    drain();
    return true;
}

void WakeSignal::drain() {
    uint64_t count = 0;
    // On a zero counter the non-blocking read fails with EAGAIN, which is ignored.
    [[maybe_unused]] const ssize_t got = ::read(fd_, &count, sizeof count);
}
