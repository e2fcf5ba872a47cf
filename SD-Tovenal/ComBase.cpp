/*
 * Frames texts onto the outgoing queue through the overridable queueFrame and keeps a steady clock
 * started at construction.
 */
#include "SD-Tovenal/ComBase.h"

#include "common/LinkFraming.h"

#include <utility>

ComBase::ComBase(int32_t keepAliveInterval)
    : keepAliveInterval(keepAliveInterval), baseTime(std::chrono::steady_clock::now()) {}

std::string ComBase::addMsg(const std::string& text) {
    const std::string error = hasInvalidLinkCharacters(text) ? "Message has invalid characters" : "";
    queueFrame(frameLinkText(text));
    return error;
}

void ComBase::queueFrame(std::string frame) {
    framesToSend.push(std::move(frame));
    sendWake.notify();
}

// A steady clock, so changes to the wall clock do not move the keep-alive or handshake timing.
int64_t ComBase::millisecondsSinceBase() const {
    const auto elapsed = std::chrono::steady_clock::now() - baseTime;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}
