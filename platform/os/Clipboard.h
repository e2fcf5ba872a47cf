#pragma once
#include <string>

// The text clipboard: the desktop's (its CLIPBOARD selection, through wl-clipboard under Wayland,
// else xclip or xsel under X11) when there is a display and one of those programs; otherwise one
// kept inside the process. Each call waits at most about a second for the program.
namespace os {

// False when the clipboard cannot be opened; text is then left as it was. An empty clipboard
// reads as an empty text.
bool readClipboardText(std::string& text);

// False when the clipboard cannot be opened; the clipboard then keeps its text.
bool writeClipboardText(const std::string& text);

// Whether there is text to paste, for a menu drawn each frame: the desktop's clipboard is asked
// at most twice a second (a program runs each time); a write here is known at once.
bool clipboardHoldsText();

// For tests: while failing, every open of the clipboard fails.
void setClipboardFailing(bool failing);

} // namespace os
