#pragma once
#include <cstdint>

// The link's port and periods. The defaults are the product's; tests shorten them through
// TOVENAL_SD_PORT, TOVENAL_SD_HEARTBEAT_MS, TOVENAL_SD_SILENCE_MS and TOVENAL_SD_KEEPALIVE_MS.
struct StreamDeckLinkTimings {
    uint16_t port;
    int64_t heartbeatMs;
    int64_t silenceMs;
    int32_t keepAliveMs;

    // A value that is not a plain decimal number in range gets a "[WARNING] " and its default.
    static StreamDeckLinkTimings fromEnvironment();
};
