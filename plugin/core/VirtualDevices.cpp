#include "plugin/core/VirtualDevices.h"

#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/Settings.h"
#include "plugin/core/Utilities.h"
#include "plugin/devices/VirtualDeviceWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/ui/NumericWindow.h"

#include <cstddef>

void closeVirtualDevices(bool forget) {
    saveNumericWindowPlacement();
    WriteSettings(std::string());
    for (VirtualDeviceSettings& record : GlobalSettings().virtualDevices) {
        if (record.window != nullptr) {
            record.window->close(forget);
        } else if (forget) {
            record = VirtualDeviceSettings{};
        }
    }
}

void openVirtualDevices(bool all) {
    closeVirtualDevices(false);
    keyDragRecord().fill(0);
    const auto& layouts =
        KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().virtualDeviceLayouts;
    for (int i = 0; i < kVirtualDeviceCount; ++i) {
        const size_t index = static_cast<size_t>(i);
        if (layouts.size() < index + 1) {
            GlobalSettings().virtualDevices[index].saved = false;
        } else if (all || !layouts[index].doNotOpenAutomatically) {
            openVirtualDevice(i);
        }
    }
    applyNumericWindowPlacement();
    clearVirtualDeviceKeyStates();
}

void toggleVirtualDevices() {
    const bool inVr = isVREnabled();
    bool closedOne = false;
    for (int i = 0; i < kVirtualDeviceCount; ++i) {
        VirtualDeviceSettings& record = GlobalSettings().virtualDevices[static_cast<size_t>(i)];
        if (!record.saved) {
            continue;
        }
        if (!inVr) {
            if (record.window != nullptr) {
                record.window->close(false);
                closedOne = true;
            }
        } else if (record.window == nullptr) {
            openVirtualDevice(i);
        }
        // An open window in VR flips its visibility; the keypad window has no visibility of its
        // own yet, so it stays as it is.
    }
    if (!inVr && !closedOne) {
        openVirtualDevices(true);
    }
}

void stepVirtualDeviceUnit(bool previous, int window) {
    for (int i = 0; i < kVirtualDeviceCount; ++i) {
        VirtualDeviceWidget* widget = GlobalSettings().virtualDevices[static_cast<size_t>(i)].window;
        if (widget == nullptr || (window != -1 && window != i)) {
            continue;
        }
        if (previous) {
            widget->selectPreviousUnit();
        } else {
            widget->selectNextUnit();
        }
    }
}
