#pragma once

// X-keys and virtual-keypad key changes turned into commands, and the keys' LED states.

// Takes at most one key event from the ring and runs its key; fires the held Repeat command.
void dispatchKeyEvent();
// Full re-sends every LED; otherwise only LEDs whose tests changed are sent.
void updateKeyLeds(bool full);
// The LED state last evaluated for a key (0 off, 1 on, 2 blink); colour 0 blue, 1 red.
int getLedState(int unit, int colour, int key);
// Stores an entry of the LED table (the datarefs "blue_leds" and "red_leds" write it); outside
// the table nothing happens.
void setLedState(int unit, int colour, int key, int state);
void clearLedStateTable();

// After every change of the keypad model.
void notifyConfigurationChanged();

// Before the configurations are reloaded or destroyed: the active presses are finished and the
// list emptied, begun Continuous commands are ended and the Repeat command is forgotten.
void releaseHeldCommands();
