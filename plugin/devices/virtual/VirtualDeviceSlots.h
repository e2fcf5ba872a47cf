#pragma once
#include "plugin/base/PluginSettings.h"
#include "plugin/devices/XKeysDevice.h"

#include <array>

class VirtualDeviceWidget;

// What each virtual keypad holds while the plugin runs, beside its settings record of the same
// index: its open window, if any, and the key-state block its presses write. Main thread; the
// key-state block is read and changed through XKeysDevice's atomic accessors.
struct VirtualDeviceSlot {
    VirtualDeviceWidget* window = nullptr;
    XKeysDevice device;
};

std::array<VirtualDeviceSlot, kVirtualDeviceCount>& virtualDeviceSlots();
// Plugin start: no window, every key-state block zero.
void resetVirtualDeviceSlots();
// Every virtual keypad's key states and latched flags back to zero.
void clearVirtualDeviceKeyStates();
