/*
 * Reads each link timing from its environment variable, keeping the default from LinkTimings when
 * the variable is absent or not valid.
 */
#include "SD-Tovenal/LinkTimings.h"

#include "SD-Tovenal/Logger.h"

#include "common/LinkSetting.h"

#include <string>

namespace {
// The variable's value when it is a decimal number from minimum to maximum; else the fallback.
int64_t readSetting(const char* name, int64_t fallback, int64_t minimum, int64_t maximum) {
    const LinkSettingValue setting = readLinkSetting(name, minimum, maximum);
    if (setting.present && !setting.valid) {
        Logger::sLogMsg("[WARNING] Ignoring %s=\"%s\": expected a number from %lld to %lld", name,
                        setting.text.c_str(), static_cast<long long>(minimum),
                        static_cast<long long>(maximum));
    }
    // An absent variable falls back silently; only a present, invalid one logs a warning.
    return setting.valid ? setting.number : fallback;
}
} // namespace

LinkTimings LinkTimings::fromEnvironment() {
    LinkTimings t;
    // One hour in milliseconds, the upper bound of every period.
    constexpr int64_t hour = 3600 * 1000;
    // The range 0 to 65535 keeps the cast from wrapping.
    t.port = static_cast<uint16_t>(readSetting("TOVENAL_SD_PORT", t.port, 0, 65535));
    t.startDelayMs = readSetting("TOVENAL_SD_START_DELAY_MS", t.startDelayMs, 0, hour);
    t.heartbeatMs = readSetting("TOVENAL_SD_HEARTBEAT_MS", t.heartbeatMs, 1, hour);
    t.silenceMs = readSetting("TOVENAL_SD_SILENCE_MS", t.silenceMs, 1, hour);
    // One hour, 3600000, fits int32_t, so the cast keeps the value.
    t.keepAliveMs = static_cast<int32_t>(readSetting("TOVENAL_SD_KEEPALIVE_MS", t.keepAliveMs, 1, hour));
    t.stopPauseMs = readSetting("TOVENAL_SD_STOP_PAUSE_MS", t.stopPauseMs, 0, hour);
    t.helloMs = readSetting("TOVENAL_SD_HELLO_MS", t.helloMs, 1, hour);
    return t;
}
