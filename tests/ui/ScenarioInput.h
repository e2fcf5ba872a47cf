#pragma once
// Scenario lines that work a window as a pilot does, for the tests that run the xpsim program.
#include <string>

// A click at X, Y of the window TITLE (quoted as the scenario wants it), after a release there
// so that the press is a new one whatever the mouse did before.
inline std::string clickInWindow(const char* window, int x, int y) {
    const std::string at = std::string(window) + " " + std::to_string(x) + " " + std::to_string(y);
    return "mouse-window " + at + " up\nframes 1\nmouse-window " + at + " down\nframes 1\nmouse-window " +
           at + " up\nframes 5\n";
}

// Typed text reaches the field one key event a frame: enough frames for every character.
inline std::string typedAndShown(const std::string& text) {
    return "type " + text + "\nframes " + std::to_string(3 * text.size() + 10) + "\n";
}
