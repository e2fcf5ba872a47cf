#pragma once
#include "XPLMDefs.h"

#include <string>

namespace xpsim {

// One key as X-Plane reports it: the character, the modifier flags and the virtual key.
struct KeyStroke {
    char key = 0;
    XPLMKeyFlags modifiers = 0; // shift, option/alt, control
    char virtualKey = 0;
};

// How a printable ASCII character is typed on a US keyboard; false for any other character.
bool keyForCharacter(char character, KeyStroke& stroke);

// A key by name, case-insensitive: RETURN (ENTER), ESCAPE (ESC), TAB, BACK (BACKSPACE), DELETE,
// INSERT, HOME, END, PRIOR (PAGEUP), NEXT (PAGEDOWN), LEFT, RIGHT, UP, DOWN, SPACE, NUMPAD_ENT,
// F1 to F12, or one printable character; any of the prefixes "ctrl+", "alt+" and "shift+"
// adds that modifier. False with a reason for a name it does not know.
bool keyForName(const std::string& name, KeyStroke& stroke, std::string& error);

} // namespace xpsim
