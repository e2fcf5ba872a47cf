#pragma once

// All virtual keypad windows at once.

// Closes every open virtual keypad window; forget also zeroes the settings records.
void closeVirtualDevices(bool forget);
// Opens window i for each layout i of the current configuration: every one when all is true,
// else those without Do Not Open Automatically. Records without a layout lose their open flag;
// while the configuration still stands in for its file (see UnreadMark.h) none opens and every
// record stays.
void openVirtualDevices(bool all);
// Outside VR: closes the open windows, or opens every layout when none was open. In VR: shows or
// hides each window that has a record, opening it when needed.
void toggleVirtualDevices();
// The next (or previous) unit on one window 0..7, or on every open window for -1.
void stepVirtualDeviceUnit(bool previous, int window);
// Every open window offers the units of the current configuration anew.
void refreshVirtualDeviceUnits();
