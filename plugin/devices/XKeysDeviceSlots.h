#pragma once
#include "plugin/devices/XKeysDevice.h"

// The eight keypad slots, the all-zero dummy slot and the open-device count, shared by the X-keys
// files. Filled on the main thread before any keypad's data callback is set.
struct XKeysSlots {
    XKeysDevice devices[kXKeysSlotCount];
    XKeysDevice dummy;
    int openCount = 0;
};

XKeysSlots& xkeysSlots();
bool isXKeysSlot(int slot);
// The slot holding a keypad handle, while that keypad is in use; else -1.
int findXKeysSlotByHandle(int32_t handle);
