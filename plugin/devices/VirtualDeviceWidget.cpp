/*
 * Keeps a virtual keypad's settings record and slot in step with its window. Closing either resets
 * both or saves the shown unit and detaches the window, and in both cases the object deletes
 * itself.
 */
#include "plugin/devices/VirtualDeviceWidget.h"

#include "plugin/devices/VirtualDeviceSlots.h"

VirtualDeviceWidget::VirtualDeviceWidget(int index) : windowIndex(index) {}

// The object is gone when this returns, so callers must not touch the pointer again.
void VirtualDeviceWidget::close(bool forget) {
    const size_t index = static_cast<size_t>(windowIndex);
    VirtualDeviceSettings& record = GlobalSettings().virtualDevices[index];
    VirtualDeviceSlot& slot = virtualDeviceSlots()[index];
    if (forget) {
        record = VirtualDeviceSettings{};
        slot = VirtualDeviceSlot{};
    } else {
        record.unit = unit;
        slot.window = nullptr;
    }
    // Without a window of its own yet, nothing is left to draw: the record is all there is.
    delete this;
}

int VirtualDeviceWidget::refreshUnits() {
    return 0;
}

void VirtualDeviceWidget::selectUnit(int newUnit) {
    // Out-of-range values such as 8 or -1 keep the current unit.
    if (newUnit >= 0 && newUnit < 8) {
        unit = newUnit;
    }
}

void VirtualDeviceWidget::selectNextUnit() {}

void VirtualDeviceWidget::selectPreviousUnit() {}

VirtualDeviceWidget* openVirtualDevice(int) {
    return nullptr;
}
