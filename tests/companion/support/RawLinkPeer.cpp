#include "RawLinkPeer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

RawLinkPeer::RawLinkPeer(uint16_t port) : client_("127.0.0.1", port) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The server may not be listening yet, so opening is retried with a 10 ms pause between tries.
    // After 60 s it throws.
    while (!client_.open(50)) {
        if (std::chrono::steady_clock::now() > end) {
            throw std::runtime_error("the companion's server does not accept");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void RawLinkPeer::pump(int timeoutMs) {
    // A timeout or any result other than Readable returns without reading, leaving the queue
    // unchanged.
    if (client_.waitReadable(timeoutMs, nullptr) != TcpSocket::WaitResult::Readable) {
        return;
    }
    const std::string bytes = client_.receive(100000);
    // BEL bytes are counted in the raw bytes, before deframing.
    bells_ += static_cast<size_t>(std::count(bytes.begin(), bytes.end(), kLinkBel));
    std::vector<std::string> texts;
    deframer_.feed(bytes.data(), bytes.size(), texts);
    texts_.insert(texts_.end(), texts.begin(), texts.end());
}

std::optional<std::string> RawLinkPeer::waitForText(const std::function<bool(const std::string&)>& matches,
                                                    std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (!texts_.empty()) {
            std::string text = texts_.front();
            texts_.pop_front();
            // Texts that do not match are dropped, not kept for a later wait.
            if (matches(text)) {
                return text;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        // Pumping in slices of at most 50 ms rechecks the deadline often. With 120 ms left, it
        // waits 50 ms. With 30 ms left, it waits 30 ms.
        pump(static_cast<int>(std::min<int64_t>(left.count(), 50)));
    }
}

std::optional<std::string> RawLinkPeer::nextText(std::chrono::milliseconds timeout) {
    return waitForText([](const std::string&) { return true; }, timeout);
}

void RawLinkPeer::listen(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        pump(10);
    }
}

bool RawLinkPeer::waitForClose(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        try {
            // An exception from pump ends the wait with true. Running out of time returns false.
            pump(10);
        } catch (const std::exception&) {
            return true;
        }
    }
    return false;
}

std::function<bool(const std::string&)> textIs(const std::string& expected) {
    return [expected](const std::string& text) { return text == expected; };
}

std::function<bool(const std::string&)> messageKindIs(const std::string& kind) {
    return [kind](const std::string& text) {
        // Parsing with exceptions disabled yields a discarded value for text that is not JSON.
        // is_object() then fails, so such text never matches.
        const auto value = nlohmann::json::parse(text, nullptr, false);
        return value.is_object() && value.contains("Message") && value["Message"] == kind;
    };
}
