#pragma once
#include "common/LinkFraming.h"
#include "platform/net/TcpClient.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

// A bare TCP peer of the companion's server, playing the X-Plane plugin by hand: it sends the
// texts a test gives it and collects the texts and BEL bytes that arrive.
class RawLinkPeer {
  public:
    explicit RawLinkPeer(uint16_t port);

    void send(const std::string& text) { client_.send(frameLinkText(text)); }
    void sendBytes(const std::string& bytes) { client_.send(bytes); }
    // The first text (now or within the time-out) that matches; texts before it are dropped.
    std::optional<std::string> waitForText(const std::function<bool(const std::string&)>& matches,
                                           std::chrono::milliseconds timeout);
    std::optional<std::string> nextText(std::chrono::milliseconds timeout);
    // Collects what arrives for the given time.
    void listen(std::chrono::milliseconds duration);
    // Collects what arrives until the companion closes the connection; false when it is still
    // open at the time-out.
    bool waitForClose(std::chrono::milliseconds timeout);
    void close() { client_.close(); }
    size_t bellsReceived() const { return bells_; }
    std::deque<std::string>& texts() { return texts_; }

  private:
    void pump(int timeoutMs);

    TcpClient client_;
    LinkDeframer deframer_;
    std::deque<std::string> texts_;
    size_t bells_ = 0;
};

std::function<bool(const std::string&)> textIs(const std::string& expected);
std::function<bool(const std::string&)> messageKindIs(const std::string& kind);
