#pragma once
#include "XPLMUtilities.h"

#include <cstdint>
#include <map>
#include <string>

// One key or dial the companion announced, and what was last shown on it.
struct StreamDeckContext {
    enum Kind { kKey = 0, kDial = 1 };

    std::string context;
    std::string lastTitle; // empty: the next pass sends the title again
    std::string lastLayoutUuid;
    std::string keyName;
    int32_t kind = kKey;
    int32_t column = 0;
    int32_t row = 0;
    int32_t lastImageId = -1; // -1: the next pass sends the image again
    int32_t bound = 0;
    int64_t identTime = 0;
};

struct StreamDeckDevice {
    std::string deviceId;
    std::map<std::string, StreamDeckContext> contexts;
};

// An X-Plane command invocation waiting for the poll: begin (0), end (2) or both at once.
struct CommandRequest {
    XPLMCommandRef command = nullptr;
    int32_t phase = 0;
    bool once = false;
};
