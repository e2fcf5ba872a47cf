#include "SD-Tovenal/ComBase.h"

#include "common/LinkFraming.h"

ComBase::ComBase(int32_t keepAliveInterval)
    : keepAliveInterval(keepAliveInterval), baseTime(std::chrono::steady_clock::now()) {}

std::string ComBase::addMsg(const std::string& text) {
    const std::string error = hasInvalidLinkCharacters(text) ? "Message has invalid characters" : "";
    framesToSend.push(frameLinkText(text));
    sendWake.notify();
    return error;
}

int64_t ComBase::millisecondsSinceBase() const {
    const auto elapsed = std::chrono::steady_clock::now() - baseTime;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}
