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

bool gridHoldsKeys(int rows, int columns) {
    const long keys = static_cast<long>(rows) * columns;
    return rows > 0 && columns > 0 && keys <= kMaxGridKeys;
}

bool layoutExistsIn(const KeyPadConfiguration& configuration, int layoutIndex) {
    const auto& layouts = configuration.virtualDeviceLayouts;
    return layoutIndex >= 0 && layoutIndex < static_cast<int>(layouts.size()) &&
           !layouts[static_cast<size_t>(layoutIndex)].deleted;
}

} // namespace

bool addRowsLayoutExists(int layoutIndex) {
    return layoutExistsIn(addRowsConfiguration(), layoutIndex);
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

bool adjustLayoutUnits(KeyPadConfiguration& configuration, int layoutIndex, VirtualDeviceSettings& record,
                       const std::array<bool, 8>& units, bool rowsAtTop, bool columnsAtLeft) {
    if (!layoutExistsIn(configuration, layoutIndex)) {
        logMessage("[WARNING] The virtual device layout %d is gone; no keys were adjusted", layoutIndex);
        return false;
    }
    const VirtualDeviceLayout& layout = configuration.virtualDeviceLayouts[static_cast<size_t>(layoutIndex)];
    if (!gridHoldsKeys(record.rows, record.columns) || !gridHoldsKeys(layout.rows, layout.columns)) {
        logMessage("[WARNING] The grids of virtual device %d (saved %d x %d, now %d x %d) do not both hold 1 "
                   "to 256 keys; no keys were adjusted",
                   layoutIndex, record.rows, record.columns, layout.rows, layout.columns);
        return false;
    }
    KeyGridChange change;
    change.oldRows = record.rows;
    change.oldColumns = record.columns;
    change.newRows = layout.rows;
    change.newColumns = layout.columns;
    change.rowsAtTop = rowsAtTop;
    change.columnsAtLeft = columnsAtLeft;
    // Keys move and drop off: nothing may stay begun or held in them.
    releaseHeldCommandsBeforeEdit();
    for (int index = 0; index < kKeyPadUnitCount; ++index) {
        if (units[static_cast<size_t>(index)]) {
            adjustUnitKeys(configuration.unit(index), change);
        }
    }
    record.rows = layout.rows;
    record.columns = layout.columns;
    runConfigurationService(configurationServices().configurationChanged);
    return true;
}

bool adjustLayoutUnits(int layoutIndex, const std::array<bool, 8>& units, bool rowsAtTop,
                       bool columnsAtLeft) {
    if (layoutIndex < 0 || layoutIndex >= kVirtualDeviceCount) {
        logMessage("[WARNING] The virtual device layout %d is gone; no keys were adjusted", layoutIndex);
        return false;
    }
    return adjustLayoutUnits(addRowsConfiguration(), layoutIndex,
                             GlobalSettings().virtualDevices[static_cast<size_t>(layoutIndex)], units,
                             rowsAtTop, columnsAtLeft);
}
