#pragma once
// The editors worked as a pilot does, for the tests that run the xpsim program: each opened, one
// name or comment typed ("Mine"), and what saves it.
#include "tests/ui/ScenarioInput.h"

#include <string>

inline const char* const kKeypadWindow = "\"Tovenal Configuration Editor\"";
inline const char* const kStreamDeckWindow = "\"Stream Deck Configuration Editor\"";
inline const char* const kXTouchWindow = "\"X-Touch Configuration\"";

inline const std::string kOpenKeypad = "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n";
inline const std::string kKeypadKeyNamed = clickInWindow(kKeypadWindow, 480, 62) + typedAndShown("Mine");
inline const std::string kKeypadSave = clickInWindow(kKeypadWindow, 932, 10);

inline const std::string kOpenStreamDeck = "command QNT/Tovenal/Toggle_StreamDeck_Editor\nframes 3\n";
inline const std::string kStreamDeckComment = clickInWindow(kStreamDeckWindow, 647, 38) +
                                              clickInWindow(kStreamDeckWindow, 300, 150) +
                                              typedAndShown("Mine");
inline const std::string kStreamDeckSave = clickInWindow(kStreamDeckWindow, 1000, 10);

inline const std::string kOpenXTouch = "menu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 3\n";
// Button 8 of the X-Touch Mini chosen by pressing it, and "Mine" typed into its name.
inline const std::string kXTouchButtonNamed = "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" +
                                              clickInWindow(kXTouchWindow, 420, 98) + typedAndShown("Mine");
// Toggled off, the editor closes, which saves.
inline const std::string kXTouchToggle = "command QNT/Tovenal/Toggle_XTouch_Editor\nframes 3\n";
