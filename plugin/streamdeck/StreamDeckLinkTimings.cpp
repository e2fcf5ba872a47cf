#include "plugin/streamdeck/StreamDeckLinkTimings.h"

#include "plugin/base/Logging.h"

#include "common/LinkProtocol.h"

#include <cstdlib>
#include <string>

namespace {
int64_t readLinkSetting(const char* name, int64_t fallback, int64_t minimum, int64_t maximum) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return fallback;
    }
    const std::string text = value;
    int64_t number = 0;
    bool valid = !text.empty() && text.size() <= 9;
    for (const char c : text) {
        valid = valid && c >= '0' && c <= '9';
        number = valid ? number * 10 + (c - '0') : number;
    }
    if (!valid || number < minimum || number > maximum) {
        logMessage("[WARNING] Ignoring %s=\"%s\": expected a number from %lld to %lld", name, text.c_str(),
                   static_cast<long long>(minimum), static_cast<long long>(maximum));
        return fallback;
    }
    return number;
}
} // namespace

StreamDeckLinkTimings StreamDeckLinkTimings::fromEnvironment() {
    constexpr int64_t hour = 3600 * 1000;
    StreamDeckLinkTimings t{};
    t.port = static_cast<uint16_t>(readLinkSetting("TOVENAL_SD_PORT", kLinkPort, 1, 65535));
    t.heartbeatMs = readLinkSetting("TOVENAL_SD_HEARTBEAT_MS", kLinkHeartbeatMs, 1, hour);
    t.silenceMs = readLinkSetting("TOVENAL_SD_SILENCE_MS", kLinkSilenceMs, 1, hour);
    t.keepAliveMs =
        static_cast<int32_t>(readLinkSetting("TOVENAL_SD_KEEPALIVE_MS", kLinkKeepAliveMs, 1, hour));
    return t;
}
