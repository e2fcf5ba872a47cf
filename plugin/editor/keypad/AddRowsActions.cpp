/*
 * Remaps keypad unit keys when a virtual device layout's grid has changed. Each entry point looks
 * the layout up again in the current configuration. addRowsGridChange pairs the grid saved in the
 * global settings (old) with the layout's own grid (new). adjustLayoutUnits checks both grids,
 * lets adjustUnitKeys move each ticked unit's keys, then stores the new grid as saved and runs the
 * configuration-changed service. After that, old and new grids match.
 */
#include "plugin/editor/keypad/AddRowsActions.h"

#include "plugin/base/Logging.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/editor/common/CommandListActions.h"
#include "plugin/editor/keypad/LayoutActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"

namespace {

// Cap on keys per grid: 16 x 16 passes, 16 x 17 = 272 fails.
constexpr int kMaxGridKeys = 256;

KeyPadConfiguration& addRowsConfiguration() {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
}

bool gridHoldsKeys(int rows, int columns) {
    // The product is taken in long before the cap is checked. Rows or columns of zero or below
    // fail whatever the product.
    const long keys = static_cast<long>(rows) * columns;
    return rows > 0 && columns > 0 && keys <= kMaxGridKeys;
}

} // namespace

bool addRowsLayoutExists(int layoutIndex) {
    const auto& layouts = addRowsConfiguration().virtualDeviceLayouts;
    // The index must fit both the layout list and kVirtualDeviceCount, because it also indexes
    // GlobalSettings().virtualDevices.
    return layoutIndex >= 0 && layoutIndex < static_cast<int>(layouts.size()) &&
           layoutIndex < kVirtualDeviceCount && !layouts[static_cast<size_t>(layoutIndex)].deleted;
}

std::optional<KeyGridChange> addRowsGridChange(int layoutIndex, bool rowsAtTop, bool columnsAtLeft) {
    if (!addRowsLayoutExists(layoutIndex)) {
        return std::nullopt;
    }
    const VirtualDeviceLayout& layout =
        addRowsConfiguration().virtualDeviceLayouts[static_cast<size_t>(layoutIndex)];
    // Same index into the settings records, already bounded by addRowsLayoutExists.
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
    // A unit is offered only when unitHasDefinedKeys holds; the configuration is looked up again
    // for each unit.
    for (int index = 0; index < kKeyPadUnitCount; ++index) {
        if (unitHasDefinedKeys(addRowsConfiguration(), index)) {
            units.push_back(index);
        }
    }
    return units;
}

bool adjustLayoutUnits(int layoutIndex, const std::array<bool, 8>& units, bool rowsAtTop,
                       bool columnsAtLeft) {
    // The change is rebuilt here instead of taken from the popup, so a reload since the popup
    // opened is seen.
    const std::optional<KeyGridChange> change = addRowsGridChange(layoutIndex, rowsAtTop, columnsAtLeft);
    if (!change) {
        logMessage("[WARNING] The virtual device layout %d is gone; no keys were adjusted", layoutIndex);
        return false;
    }
    // For example, saved 4 x 5 to 0 x 5 fails, as does any grid of 20 x 20 (400 keys); nothing is
    // touched then.
    if (!gridHoldsKeys(change->oldRows, change->oldColumns) ||
        !gridHoldsKeys(change->newRows, change->newColumns)) {
        logMessage("[WARNING] The grids of virtual device %d (saved %d x %d, now %d x %d) do not both hold 1 "
                   "to 256 keys; no keys were adjusted",
                   layoutIndex, change->oldRows, change->oldColumns, change->newRows, change->newColumns);
        return false;
    }
    // Keys move and drop off: a press held on one keeps what it began, in its own record.
    KeyPadConfiguration& configuration = addRowsConfiguration();
    for (int index = 0; index < kKeyPadUnitCount; ++index) {
        // Only ticked units change; unticked units keep keys placed for the old grid.
        if (units[static_cast<size_t>(index)]) {
            adjustUnitKeys(configuration.unit(index), *change);
        }
    }
    // Saving the new grid after the keys moved makes old and new equal, so a later call sees no
    // difference between them.
    VirtualDeviceSettings& saved = GlobalSettings().virtualDevices[static_cast<size_t>(layoutIndex)];
    saved.rows = change->newRows;
    saved.columns = change->newColumns;
    // Watchers hear of it only after both the keys and the saved grid have changed.
    runConfigurationService(configurationServices().configurationChanged);
    return true;
}
