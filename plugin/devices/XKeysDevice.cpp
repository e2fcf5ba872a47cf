#include "plugin/devices/XKeysDevice.h"

#include "plugin/core/Settings.h"
#include "plugin/devices/VirtualDeviceWidget.h"
#include "plugin/devices/XTouchManager.h"

namespace {

struct XKeysSlots {
    XKeysDevice devices[kXKeysSlotCount];
    XKeysDevice dummy;
    int count = 0;
};

XKeysSlots& slots() {
    static XKeysSlots s;
    return s;
}

} // namespace

const char* XKeysDevice::displayName() const {
    return "";
}

void XKeysDevice::allLedsOff() {}

void XKeysDevice::allLedsOn() {}

void openXKeysDevices() {
    restartXTouchManager();
    slots().count = 0;
    for (XKeysDevice& device : slots().devices) {
        device.hardwareUnitId = -1;
    }
}

void closeXKeysDevices() {
    allXKeysLedsOff();
    for (XKeysDevice& device : slots().devices) {
        device.present = false;
    }
}

void allXKeysLedsOff() {
    for (XKeysDevice& device : slots().devices) {
        if (device.present) {
            device.allLedsOff();
        }
    }
}

int getXKeysDeviceCount() {
    return slots().count;
}

XKeysDevice* getXKeysDevice(int slot) {
    return &slots().devices[slot];
}

XKeysDevice* getUnitDevice(int unit) {
    for (VirtualDeviceSettings& record : GlobalSettings().virtualDevices) {
        if (record.window != nullptr && record.window->getUnit() == unit) {
            return &record.device;
        }
    }
    if (unit >= 0 && unit < kXKeysSlotCount && slots().devices[unit].present) {
        return &slots().devices[unit];
    }
    return &slots().dummy;
}

void setXKeysLed(int, int, int, int) {}

void setXKeysShiftIndicator(int, int) {}

void setAllXKeysIntensity() {}

void setAllXKeysBlinkRate() {}

void setXKeysHardwareUnitId(int slot, int id) {
    if (slot >= 0 && slot < kXKeysSlotCount && slots().devices[slot].present) {
        slots().devices[slot].hardwareUnitId = id;
    }
}
