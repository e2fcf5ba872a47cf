#pragma once
#include "SD-Tovenal/ReceivedFrames.h"

#include "common/ThreadSafeQueue.h"
#include "platform/net/WakeSignal.h"

#include <chrono>
#include <cstdint>
#include <string>

// The two frame queues between the link manager's thread and the server thread, and the
// keep-alive clock.
class ComBase {
  public:
    explicit ComBase(int32_t keepAliveInterval);
    virtual ~ComBase() = default;
    ComBase(const ComBase&) = delete;
    ComBase& operator=(const ComBase&) = delete;

    // Frames the text onto framesToSend (and wakes the server thread). Returns
    // "Message has invalid characters" when the text holds STX, ETX or BEL (it is sent anyway).
    std::string addMsg(const std::string& text);

    ReceivedFrameQueue receivedFrames;         // texts from the plugin, oldest first
    ThreadSafeQueue<std::string> framesToSend; // STX text ETX, oldest first

  protected:
    // Puts a framed text on framesToSend and wakes the server thread.
    virtual void queueFrame(std::string frame);
    int64_t millisecondsSinceBase() const;

    const int32_t keepAliveInterval;
    const std::chrono::steady_clock::time_point baseTime;
    WakeSignal sendWake; // given when a frame is queued or a stop is requested
};
