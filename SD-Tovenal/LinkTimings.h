#pragma once
#include "common/LinkProtocol.h"

#include <cstdint>

// The port and periods of the companion's link. The defaults are the product's; tests shorten
// them through the environment, so the command line stays the Stream Deck application's own:
//   TOVENAL_SD_PORT           TCP port of the server                  (36330)
//   TOVENAL_SD_START_DELAY_MS pause before the manager starts         (5000)
//   TOVENAL_SD_HEARTBEAT_MS   "{Heartbeat}" after this without output (2500)
//   TOVENAL_SD_SILENCE_MS     link lost after this without input      (10000)
//   TOVENAL_SD_KEEPALIVE_MS   BEL keep-alive period                   (5000)
//   TOVENAL_SD_STOP_PAUSE_MS  pause after an error in the manager, and between tries for a taken
//                             port                                    (5000)
//   TOVENAL_SD_HELLO_MS       a client that has not completed the handshake by then is dropped
//                             (5000)
struct LinkTimings {
    uint16_t port = kLinkPort;
    int64_t startDelayMs = 5000;
    int64_t heartbeatMs = kLinkHeartbeatMs;
    int64_t silenceMs = kLinkSilenceMs;
    int32_t keepAliveMs = kLinkKeepAliveMs;
    int64_t stopPauseMs = 5000;
    int64_t helloMs = 5000;

    // Values that are not plain decimal numbers in range are logged and keep their default.
    static LinkTimings fromEnvironment();
};
