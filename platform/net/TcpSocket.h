#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class WakeSignal;

// One connected, non-blocking TCP socket (Nagle off). Closing the socket on destruction.
class TcpSocket {
  public:
    enum class WaitResult { Readable, Woken, TimedOut };

    explicit TcpSocket(int fd);
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // The bytes now available, at most maxBytes, possibly none. Throws SocketError when the
    // connection broke or the peer closed it.
    std::string receive(size_t maxBytes);
    // Sends every byte (waiting while the peer's window is full); throws SocketError on failure,
    // and when the cancel flag is raised while the peer takes nothing.
    void send(const std::string& bytes, const std::atomic<bool>* cancel = nullptr);
    // Sends what the socket takes now without waiting; returns how many bytes that was (0 when
    // the peer's window is full). Throws SocketError on failure.
    size_t sendWithoutWaiting(const std::string& bytes);
    // Waits until bytes (or a close) can be read, the wake signal is given, or the timeout passes.
    WaitResult waitReadable(int timeoutMs, WakeSignal* wake) const;
    int fd() const { return fd_; }

  private:
    void waitWritable(const std::atomic<bool>* cancel) const;

    int fd_;
    std::vector<char> scratch_;
};

// Small writes go out at once: the link trades short texts back and forth.
void setSocketNoDelay(int fd);

// True when both ends of a connected socket are the same address and port: a client whose
// automatic local port happens to equal the port it calls, with nobody listening there, is
// connected to itself by the kernel.
bool isConnectedToItself(int fd);

// Waits until fd can be read (or is closed), the wake signal is given (it is then drained), or
// the timeout passes.
TcpSocket::WaitResult waitReadableOrWoken(int fd, int timeoutMs, WakeSignal* wake);
