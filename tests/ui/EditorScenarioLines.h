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

// The file whose name starts with the dialog's filter and goes on with NAME_END, in the aircraft's
// folder: the filter narrowed to it, its folders opened, the file chosen and opened. The dialog
// lists the X-Plane folder on a thread of its own and logs the list once it shows it; one dialog a
// run, so the first such line is its own.
inline std::string pickedInFileSelector(const std::string& nameEnd) {
    const char* const selector = "\"File Selector\"";
    return "until-log \"files listed under\"\n" + clickInWindow(selector, 150, 42) + typedAndShown(nameEnd) +
           clickInWindow(selector, 264, 42) + clickInWindow(selector, 78, 89) +
           clickInWindow(selector, 96, 107) + clickInWindow(selector, 140, 125) +
           clickInWindow(selector, 78, 479);
}
