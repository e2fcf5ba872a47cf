// The settings readers on any text: they never crash, and what they keep stays in range.
#include "plugin/core/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ResetSettings();
    readConfigurationSettingsText(text);
    readGlobalSettingsText(text);
    const PluginSettings& settings = GlobalSettings();
    if (settings.sdDefListSortBy < 0 || settings.sdDefListSortBy > 2 ||
        settings.spdsaySwitches.size() > kSpdsaySwitchesLength) {
        std::abort();
    }
    for (const VirtualDeviceSettings& record : settings.virtualDevices) {
        if (record.window != nullptr) {
            std::abort();
        }
    }
    return 0;
}
