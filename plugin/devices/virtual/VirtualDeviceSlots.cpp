/*
 * Keeps one array of virtual keypad slots, built on the first call to virtualDeviceSlots. It can
 * be reset wholly, leaving no window and a fresh device in each slot, or only in each slot's key
 * states and latched flags, leaving the windows in place.
 */
#include "plugin/devices/virtual/VirtualDeviceSlots.h"

#include <algorithm>
#include <iterator>

std::array<VirtualDeviceSlot, kVirtualDeviceCount>& virtualDeviceSlots() {
    static std::array<VirtualDeviceSlot, kVirtualDeviceCount> slots;
    return slots;
}

void resetVirtualDeviceSlots() {
    for (VirtualDeviceSlot& slot : virtualDeviceSlots()) {
        slot = VirtualDeviceSlot{};
    }
}

void clearVirtualDeviceKeyStates() {
    for (VirtualDeviceSlot& slot : virtualDeviceSlots()) {
        std::fill(std::begin(slot.device.keyStates), std::end(slot.device.keyStates), 0);
        std::fill(std::begin(slot.device.latchedFlags), std::end(slot.device.latchedFlags), 0);
    }
}
