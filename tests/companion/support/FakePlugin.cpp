/*
 * Plays the plugin's side of the link on a background thread, which polls the link's received
 * texts and answers each "{Hello}" with "{Welcome}". Other texts, except heartbeats, go to the
 * optional responder, and a non-empty answer is sent back. Every received text, including hellos
 * and heartbeats, is appended to a mutex-guarded deque, and a condition variable is signalled.
 * waitForText consumes that deque from the front. The "{Hello}" is queued before the link starts,
 * and the destructor stops the thread before it stops the link.
 */
#include "FakePlugin.h"

#include "common/LinkProtocol.h"

namespace {
constexpr auto kHeartbeatPeriod = std::chrono::milliseconds(150);
}

FakePlugin::FakePlugin(uint16_t port, int32_t keepAliveMs, Responder responder)
    : responder_(std::move(responder)) {
    link_.port = port;
    link_.keepAlivePeriod = keepAliveMs;
    link_.queueFramed(LinkText::Hello);
    link_.start();
    // The thread reads link_ and responder_, so it must start only after both are set up.
    thread_ = std::thread([this] { run(); });
}

FakePlugin::~FakePlugin() {
    stop_ = true;
    // Joining before link_.stop() ensures run() no longer touches the link while it shuts down.
    thread_.join();
    link_.stop();
}

void FakePlugin::run() {
    auto lastHeartbeat = std::chrono::steady_clock::now();
    ReceivedText received;
    while (!stop_) {
        if (link_.receivedTexts.tryPop(received)) {
            const std::string& text = received.text;
            if (text == LinkText::Hello) {
                ++hellos_;
                link_.queueFramed(LinkText::Welcome);
            } else if (responder_ && text != LinkText::Heartbeat) {
                const std::string answer = responder_(text);
                if (!answer.empty()) {
                    link_.queueFramed(answer);
                }
            }
            std::lock_guard<std::mutex> lock(mutex_);
            texts_.push_back(text);
            arrived_.notify_all();
        } else {
            // When nothing arrived, this 1 ms sleep keeps the loop from spinning a core.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto now = std::chrono::steady_clock::now();
        // This check runs on every pass, whether or not a text arrived. The comparison is strict,
        // so a heartbeat goes out once more than 150 ms have passed, e.g. at 151 ms.
        if (heartbeats_ && now - lastHeartbeat > kHeartbeatPeriod) {
            link_.queueFramed(LinkText::Heartbeat);
            lastHeartbeat = now;
        }
    }
}

std::optional<std::string> FakePlugin::waitForText(const std::function<bool(const std::string&)>& matches,
                                                   std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<std::string> found;
    // wait_for checks the predicate before it blocks, so texts already queued are matched at once.
    // Texts that do not match are removed for good. On timeout, found stays empty.
    arrived_.wait_for(lock, timeout, [&] {
        while (!texts_.empty()) {
            std::string text = std::move(texts_.front());
            texts_.pop_front();
            if (matches(text)) {
                found = std::move(text);
                return true;
            }
        }
        return false;
    });
    return found;
}
