#pragma once
#include "XPLMUtilities.h"
#include "plugin/model/DatarefReadScope.h"
#include "plugin/streamdeck/SDPresses.h"

#include <cstdint>
#include <map>
#include <string>

// What a context's layout, image and title were last worked out from: the dataref reads at a
// model revision, the definition (or encoder) shown and the image state. While all of it is the
// same, so is what the context shows.
struct StreamDeckShownInputs {
    static constexpr int kMaxReads = 8;
    uint64_t modelRevision = 0; // 0: work the context out again
    uint64_t configurationRevision = 0;
    const void* shown = nullptr;
    int32_t imageState = 0;
    int count = 0;
    RecordedRead reads[kMaxReads];
};

// One key or dial the companion announced, and what was last shown on it.
struct StreamDeckContext {
    enum Kind { kKey = 0, kDial = 1 };

    // Bound to another name: the definition is looked up and the context worked out again.
    void rename(const std::string& name) {
        keyName = name;
        namesRevision = 0;
        shownInputs.modelRevision = 0;
    }

    // Where its presses are recorded.
    SDPressPlace pressPlace() const { return SDPressPlace{device, context}; }

    std::string device;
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
    // The index of the definition keyName bound to at a configuration revision (-1: none).
    int32_t definitionIndex = -1;
    uint64_t namesRevision = 0;
    StreamDeckShownInputs shownInputs;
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
