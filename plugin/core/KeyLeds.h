#pragma once

// The keys' LED states: evaluated from their LED logic tests, sent to the X-keys keypads and
// kept in the LED table behind the datarefs "blue_leds" and "red_leds".

// Full: every LED switched off and sent again; otherwise only keys whose tests changed.
void updateKeyLeds(bool full);
// The LED state last evaluated for a key (0 off, 1 on, 2 blink); colour 0 blue, 1 red.
int getLedState(int unit, int colour, int key);
// Stores an entry of the LED table (the datarefs "blue_leds" and "red_leds" write it); outside
// the table nothing happens.
void setLedState(int unit, int colour, int key, int state);
void clearLedStateTable();
