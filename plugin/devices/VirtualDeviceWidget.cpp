#include "plugin/devices/VirtualDeviceWidget.h"

#include "plugin/core/Settings.h"

VirtualDeviceWidget::VirtualDeviceWidget(int index) : windowIndex(index) {}

void VirtualDeviceWidget::close(bool forget) {
    VirtualDeviceSettings& record = GlobalSettings().virtualDevices[static_cast<size_t>(windowIndex)];
    if (forget) {
        record = VirtualDeviceSettings{};
    } else {
        record.unit = unit;
        record.window = nullptr;
    }
    // Without a window of its own yet, nothing is left to draw: the record is all there is.
    delete this;
}

int VirtualDeviceWidget::refreshUnits() {
    return 0;
}

void VirtualDeviceWidget::selectUnit(int newUnit) {
    if (newUnit >= 0 && newUnit < 8) {
        unit = newUnit;
    }
}

void VirtualDeviceWidget::selectNextUnit() {}

void VirtualDeviceWidget::selectPreviousUnit() {}

VirtualDeviceWidget* openVirtualDevice(int) {
    return nullptr;
}
