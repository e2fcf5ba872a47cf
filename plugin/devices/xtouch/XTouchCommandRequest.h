#pragma once
#include "XPLMUtilities.h"

#include <cstdint>
#include <deque>
#include <string>

// One X-Plane command request of the X-Touch Minis; one runs per frame, in the order queued.
struct XTouchCommandRequest {
    XPLMCommandRef command = nullptr;
    std::string systemCommand; // run instead when there is no command
    bool begin = false;
    bool once = false;
    int64_t notBefore = 0; // an end waits at the head of the queue until then; 0 none
};

using XTouchCommandQueue = std::deque<XTouchCommandRequest>;

inline XTouchCommandRequest xtouchOnceRequest(XPLMCommandRef command) {
    return {command, "", true, true, 0};
}

inline XTouchCommandRequest xtouchBeginRequest(XPLMCommandRef command) {
    return {command, "", true, false, 0};
}

inline XTouchCommandRequest xtouchEndRequest(XPLMCommandRef command, int64_t notBefore) {
    return {command, "", false, false, notBefore};
}

inline XTouchCommandRequest xtouchSystemRequest(const std::string& name, bool begin) {
    return {nullptr, name, begin, false, 0};
}
