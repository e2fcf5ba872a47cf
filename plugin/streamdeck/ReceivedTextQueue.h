#pragma once
#include "common/BoundedQueue.h"

#include <cstdint>
#include <string>

// A text the link's thread deframed, with the number of the connection it came on: a text read
// before a reconnection is still told from one of the connection that replaced it.
struct ReceivedText {
    std::string text;
    uint32_t connection = 0;
};

// The texts the network thread hands to the main thread, oldest first, within the queue's bounds
// (also while the plugin is disabled and nothing handles them).
using ReceivedTextQueue = BoundedQueue<ReceivedText>;
