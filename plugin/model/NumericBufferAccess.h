#pragma once
#include <functional>
#include <string>

// How expressive commands reach the numeric entry buffer, which belongs to the plugin's
// commands and its window. The plugin core installs both functions at start-up; until then the
// buffer reads as empty and emptying it does nothing.
struct NumericBufferAccess {
    std::function<std::string()> read;
    // Empties the buffer and shows the now empty text in the numeric-entry window.
    std::function<void()> clear;
};

void setNumericBufferAccess(NumericBufferAccess access);
std::string readNumericBuffer();
void clearNumericBufferAndWindow();
