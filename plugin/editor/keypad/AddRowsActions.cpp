#include "plugin/editor/keypad/AddRowsActions.h"

#include "plugin/base/Logging.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/editor/common/CommandListActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"

namespace {

constexpr int kMaxGridKeys = 256;

KeyPadConfiguration& addRowsConfiguration() {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
}

bool oldGridHoldsKeys(const KeyGridChange& change) {
    const long keys = static_cast<long>(change.oldRows) * change.oldColumns;
    return change.oldRows > 0 && change.oldColumns > 0 && keys <= kMaxGridKeys;
}

} // namespace

bool addRowsLayoutExists(int layoutIndex) {
    const auto& layouts = addRowsConfiguration().virtualDeviceLayouts;
    return layoutIndex >= 0 && layoutIndex < static_cast<int>(layouts.size()) &&
           !layouts[static_cast<size_t>(layoutIndex)].deleted;
}

std::optional<KeyGridChange> addRowsGridChange(int layoutIndex, bool rowsAtTop, bool columnsAtLeft) {
    if (!addRowsLayoutExists(layoutIndex) || layoutIndex >= kVirtualDeviceCount) {
        return std::nullopt;
    }
    const VirtualDeviceLayout& layout =
        addRowsConfiguration().virtualDeviceLayouts[static_cast<size_t>(layoutIndex)];
    const VirtualDeviceSettings& saved = GlobalSettings().virtualDevices[static_cast<size_t>(layoutIndex)];
    KeyGridChange change;
    change.oldRows = saved.rows;
    change.oldColumns = saved.columns;
    change.newRows = layout.rows;
    change.newColumns = layout.columns;
    change.rowsAtTop = rowsAtTop;
    change.columnsAtLeft = columnsAtLeft;
    return change;
}

std::vector<int> unitsOfferedForAdjust() {
    std::vector<int> units;
    for (int index = 0; index < kKeyPadUnitCount; ++index) {
        const KeyPadUnit& unit = addRowsConfiguration().unit(index);
        if (unit.definedCounts[0] + unit.definedCounts[1] > 0) {
            units.push_back(index);
        }
    }
    return units;
}

bool adjustLayoutUnits(int layoutIndex, const std::array<bool, 8>& units, bool rowsAtTop,
                       bool columnsAtLeft) {
    const std::optional<KeyGridChange> change = addRowsGridChange(layoutIndex, rowsAtTop, columnsAtLeft);
    if (!change) {
        logMessage("[WARNING] The virtual device layout %d is gone; no keys were adjusted", layoutIndex);
        return false;
    }
    if (!oldGridHoldsKeys(*change)) {
        logMessage(
            "[WARNING] The saved grid of virtual device %d (%d rows, %d columns) does not hold 1 to 256 "
            "keys; no keys were adjusted",
            layoutIndex, change->oldRows, change->oldColumns);
        return false;
    }
    // Keys move and drop off: nothing may stay begun or held in them.
    releaseHeldCommandsBeforeEdit();
    for (int index = 0; index < kKeyPadUnitCount; ++index) {
        if (units[static_cast<size_t>(index)]) {
            adjustUnitKeys(addRowsConfiguration().unit(index), *change);
        }
    }
    runConfigurationService(configurationServices().configurationChanged);
    return true;
}
