/*
 * Reads the link's port and periods from TOVENAL_SD_* environment variables, each bounded to a
 * range, and keeps the product default for any that is unset or rejected, warning once per
 * rejected value.
 */
#include "plugin/streamdeck/StreamDeckLinkTimings.h"

#include "plugin/base/Logging.h"

#include "common/LinkProtocol.h"
#include "common/LinkSetting.h"

#include <string>

namespace {
// The variable's value when it is a decimal number from minimum to maximum; else the fallback.
int64_t readLinkSettingOrDefault(const char* name, int64_t fallback, int64_t minimum, int64_t maximum) {
    const LinkSettingValue setting = readLinkSetting(name, minimum, maximum);
    // Only a variable that is set but rejected is logged; an unset one takes the fallback
    // silently.
    if (setting.present && !setting.valid) {
        logMessage("[WARNING] Ignoring %s=\"%s\": expected a number from %lld to %lld", name,
                   setting.text.c_str(), static_cast<long long>(minimum), static_cast<long long>(maximum));
    }
    return setting.valid ? setting.number : fallback;
}
} // namespace

StreamDeckLinkTimings StreamDeckLinkTimings::fromEnvironment() {
    constexpr int64_t hour = 3600 * 1000;
    StreamDeckLinkTimings t{};
    // With the range capped at 65535, the narrowing cast keeps the value; port 0 is refused.
    t.port = static_cast<uint16_t>(readLinkSettingOrDefault("TOVENAL_SD_PORT", kLinkPort, 1, 65535));
    t.heartbeatMs = readLinkSettingOrDefault("TOVENAL_SD_HEARTBEAT_MS", kLinkHeartbeatMs, 1, hour);
    t.silenceMs = readLinkSettingOrDefault("TOVENAL_SD_SILENCE_MS", kLinkSilenceMs, 1, hour);
    // An hour is 3,600,000 ms, well within int32_t, so this cast loses nothing.
    t.keepAliveMs =
        static_cast<int32_t>(readLinkSettingOrDefault("TOVENAL_SD_KEEPALIVE_MS", kLinkKeepAliveMs, 1, hour));
    return t;
}
