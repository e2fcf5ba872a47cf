// The settings readers on any text: they never crash, and what they keep stays in range.
#include "plugin/config/SettingsFiles.h"
#include "plugin/devices/virtual/VirtualDeviceSlots.h"
#include "xpsim/Simulator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    xpsim::sim().log.clear(); // the readers warn about what they drop
    ResetSettings();
    readConfigurationSettingsText(text);
    readGlobalSettingsText(text);
    const PluginSettings& settings = GlobalSettings();
    if (settings.sdDefListSortBy < 0 || settings.sdDefListSortBy > 2 || settings.loadDelay < 0 ||
        settings.loadDelay > 600 || settings.windowLeft < -65536 || settings.windowLeft > 65536 ||
        settings.spdsaySwitches.size() > kSpdsaySwitchesLength) {
        std::abort();
    }
    for (const VirtualDeviceSlot& slot : virtualDeviceSlots()) {
        if (slot.window != nullptr) {
            std::abort();
        }
    }
    return 0;
}
