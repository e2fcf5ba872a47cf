#pragma once
#include <functional>
#include <string>

// What the virtual keypad windows ask of the plugin's top: the key LEDs they show and refresh,
// the click area that key logic tests read, the typed number, and the key editor's frame skip.
// The top installs the answers at start; an answer left empty does nothing (0, false, "").
struct VirtualKeypadServices {
    // Every key LED sent again (full) or only the changed ones.
    std::function<void(bool full)> updateKeyLeds;
    // A key's last evaluated LED: colour 0 blue, 1 red; 0 off, 1 on, 2 blink.
    std::function<int(int unit, int colour, int key)> ledState;
    std::function<bool()> blinkPhase;
    std::function<void(int bits)> setClickArea;
    std::function<std::string()> numericText;
    // A paste or drop from a keypad window: the key editor skips its next frame.
    std::function<void()> skipEditorFrame;
};

void setVirtualKeypadServices(VirtualKeypadServices services);
const VirtualKeypadServices& virtualKeypadServices();

// The answers, with the defaults of an empty one.
void refreshKeyLeds(bool full);
int keyLedState(int unit, int colour, int key);
bool ledBlinkPhase();
