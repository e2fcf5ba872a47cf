#pragma once

// A wake-up one thread gives another that is waiting on a socket or on nothing at all:
// notify() from any thread, wait() or a socket wait in the owner thread. Notifications given
// while nobody waits are kept until the next wait.
class WakeSignal {
  public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void notify();
    // True when notified before the timeout (milliseconds, negative waits for ever).
    bool wait(int timeoutMs);
    // Clears pending notifications without waiting.
    void drain();
    int fd() const { return fd_; }

  private:
    int fd_;
};
