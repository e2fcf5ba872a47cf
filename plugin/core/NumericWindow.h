#pragma once
#include "XPLMDisplay.h"

#include <string>

// The small self-decorated window that shows the number being typed on a keypad (the numeric
// buffer) and, after a rejected value, "Out of Limits" for three seconds. Drawn with plain GL and
// GLUT bitmap text; dragged inside the simulator, popped out into an OS window by a click in its
// top-right corner; its placement lives in the settings. One per process, main thread only.

// The text shown; virtual keypads and "Numeric Buffer" label segments show it too.
const char* getNumericWindowText();
// Stores the text (at most 1999 characters). Outside VR and once the window exists, a non-empty
// text shows the window, on screen; an empty one hides it unless it is popped out or "Out of
// Limits" is showing.
void setNumericWindowText(const char* text);
void setNumericOutOfLimits(bool outOfLimits);

// Creates the window (hidden unless the settings say it is popped out), which then shows what the
// numeric entry types, or applies the placement in the settings to it; called when the virtual
// keypads open.
void applyNumericWindowPlacement();
// The window's placement into the settings; called before the virtual keypads close.
void saveNumericWindowPlacement();
// The plugin's shutdown: the window goes (and the numeric entry shows nothing); the text stays.
void destroyNumericWindow();

// X-Plane's user-interface scale from "Miscellaneous.prf": 1.0 when the file, the line or a
// usable (positive, finite) number is missing.
float readPixelMultiplier();

// For tests: the window (null before the first placement) and the text its last draw showed.
XPLMWindowID numericWindowId();
const std::string& numericWindowDrawnText();
