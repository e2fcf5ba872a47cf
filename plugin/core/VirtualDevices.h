#pragma once

// All virtual keypad windows at once.

// Closes every open virtual keypad window; forget also zeroes the settings records.
void closeVirtualDevices(bool forget);
