#pragma once
#include "common/ThreadSafeQueue.h"

#include <cstdint>
#include <string>

// A text the link's thread deframed, with the number of the connection it came on: a text read
// before a reconnection is still told from one of the connection that replaced it.
struct ReceivedText {
    std::string text;
    uint32_t connection = 0;
};

// The texts the network thread hands to the main thread, oldest first.
using ReceivedTextQueue = ThreadSafeQueue<ReceivedText>;
