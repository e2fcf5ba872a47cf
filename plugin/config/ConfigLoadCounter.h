#pragma once

// How many times a keypad configuration was loaded or changed; the plugin's dataref
// "QNT/Tovenal/ConfigLoadCounter" shows it. Main thread only.
int getConfigLoadCounter();
void incrementConfigLoadCounter();
