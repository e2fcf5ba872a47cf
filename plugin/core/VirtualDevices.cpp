#include "plugin/core/VirtualDevices.h"

#include "plugin/core/Settings.h"
#include "plugin/devices/VirtualDeviceWidget.h"

void closeVirtualDevices(bool forget) {
    WriteSettings(std::string());
    for (VirtualDeviceSettings& record : GlobalSettings().virtualDevices) {
        if (record.window != nullptr) {
            record.window->close(forget);
        } else if (forget) {
            record = VirtualDeviceSettings{};
        }
    }
}
