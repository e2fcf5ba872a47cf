#include "plugin/core/VirtualDevices.h"

#include "plugin/base/Utilities.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/core/NumericWindow.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "plugin/devices/virtual/VirtualDeviceWidget.h"
#include "plugin/model/KeyClipboards.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <cstddef>

void closeVirtualDevices(bool forget) {
    saveNumericWindowPlacement();
    WriteSettings(std::string());
    for (size_t i = 0; i < virtualDeviceSlots().size(); ++i) {
        VirtualDeviceSlot& slot = virtualDeviceSlots()[i];
        if (slot.window != nullptr) {
            slot.window->close(forget);
        } else if (forget) {
            GlobalSettings().virtualDevices[i] = VirtualDeviceSettings{};
            slot = VirtualDeviceSlot{};
        }
    }
}

void openVirtualDevices(bool all) {
    closeVirtualDevices(false);
    resetKeyDragState();
    const KeyPadConfiguration& current = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    const auto& layouts = current.virtualDeviceLayouts;
    // A configuration still standing in for its file knows none of its layouts: the records of the
    // keypads stay for the load, and none opens before it.
    for (int i = 0; i < kVirtualDeviceCount && !current.unread.isSet(); ++i) {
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
        const size_t index = static_cast<size_t>(i);
        VirtualDeviceWidget* window = virtualDeviceSlots()[index].window;
        if (!GlobalSettings().virtualDevices[index].saved) {
            continue;
        }
        if (!inVr) {
            if (window != nullptr) {
                window->close(false);
                closedOne = true;
            }
        } else if (window == nullptr) {
            openVirtualDevice(i);
        } else {
            window->SetShown(!window->IsShown());
        }
    }
    if (!inVr && !closedOne) {
        openVirtualDevices(true);
    }
}

void stepVirtualDeviceUnit(bool previous, int window) {
    for (int i = 0; i < kVirtualDeviceCount; ++i) {
        VirtualDeviceWidget* widget = virtualDeviceSlots()[static_cast<size_t>(i)].window;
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

void refreshVirtualDeviceUnits() {
    for (VirtualDeviceSlot& slot : virtualDeviceSlots()) {
        if (slot.window != nullptr) {
            slot.window->refreshUnits();
        }
    }
}
