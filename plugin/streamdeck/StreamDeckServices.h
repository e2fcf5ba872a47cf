#pragma once
#include <functional>
#include <string>

class NewDataRef;
class NumericDataref;

// What Stream Deck presses ask of the plugin's top (numeric entry lives there). Installed at
// start-up; an answer left empty falls back to the default named with it.
struct StreamDeckServices {
    // The numeric entry buffer's text. Default: empty.
    std::function<std::string()> numericBufferText;
    // Writes the typed number to the dataref, then empties the buffer and its window.
    // Default: nothing.
    std::function<void(NumericDataref& dataref, NewDataRef* speechSource)> applyNumericEntry;
};

void setStreamDeckServices(StreamDeckServices services);
const StreamDeckServices& streamDeckServices();
