#pragma once
#include "common/BoundedQueue.h"

#include <cstdint>
#include <string>

// One text from a client of the companion's server, with the connection it came on (numbered
// from 1) and whether the companion's "{Hello}" had gone out on that connection before it came.
struct ReceivedFrame {
    uint32_t connection = 0;
    std::string text;
    bool afterHello = false;
};

// The frames the server thread received, for the manager thread, oldest first, within the
// queue's bounds.
using ReceivedFrameQueue = BoundedQueue<ReceivedFrame>;
