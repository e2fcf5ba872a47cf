#pragma once
#include <imgui.h>

#include <cstdint>
#include <string>

// The small building blocks every editor window shares. Main thread only, while a window builds
// its frame.

// label + "_" + the owner's address as an unsigned decimal number: a suffix for "##" that keeps
// the widgets of different objects apart.
std::string uniqueLabel(const void* owner, const std::string& label);

// An editor changed the configuration: its watchers (virtual keypads, LEDs, autosave) follow.
void notifyEditedConfiguration();

// A button that needs a second click within 3 seconds: the first click turns it into a green
// "Ok (3)" that counts down; a click on that confirms. With IMMEDIATE_DELETE on the first click
// confirms. A confirm disarms every other armed button. True on the confirming click.
bool confirmButton(const std::string& label, uint64_t id, ImFont* font, const std::string& tooltip);
// The armed buttons forgotten (tests, plugin stop).
void disarmAllConfirmButtons();
bool isConfirmButtonArmed(const std::string& label, uint64_t id);
// The width the button takes this frame, armed or not.
float confirmButtonWidth(const std::string& label, uint64_t id, ImFont* font);

// The editors' tooltip: dark grey, wrapped at 35 times the font size; the text is not a format.
void showEditorTooltip(const std::string& text);
// A one-glyph button of the icon font, 20 wide, with a tooltip while hovered.
constexpr float kIconButtonWidth = 20.0f;
bool iconButton(ImFont* iconFont, const std::string& label, const std::string& tooltip);
