#pragma once
#include <imgui.h>

#include <cstdint>
#include <string>

// The small building blocks every editor window shares. Main thread only, while a window builds
// its frame.

// What keeps the widgets of different objects apart: the name a WidgetNameScope gave the owner,
// else its address as an unsigned decimal number.
std::string widgetIdOf(const void* owner);
// label + "_" + widgetIdOf(owner): a suffix for "##".
std::string uniqueLabel(const void* owner, const std::string& label);
// widgetIdOf as a number, for confirmButton.
uint64_t widgetNumberOf(const void* owner);
// ImGui::PushID of the owner's name, else of its address.
void pushWidgetId(const void* owner);

// While it lives, widgetIdOf(owner) is this name: a panel that names what it draws by position and
// index gets the same widget ids in every run, wherever the records lie in memory.
class WidgetNameScope {
  public:
    WidgetNameScope(const void* owner, const std::string& name);
    ~WidgetNameScope();
    WidgetNameScope(const WidgetNameScope&) = delete;
    WidgetNameScope& operator=(const WidgetNameScope&) = delete;

  private:
    const void* owner;
};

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
