/*
 * Rules for a configuration's virtual device layouts. Layouts are added up to
 * kMaxVirtualDeviceLayouts, each seeded from its saved window record when that record holds usable
 * values. Only addLayout runs the configurationChanged service; the grid and font setters change
 * the layout alone. Rows and Columns each stay within 1 to 256, and their product within 256 keys.
 * The preferred-unit checks read the units' defined-key counts, which only offersAdjustLayout
 * recounts.
 */
#include "plugin/editor/keypad/LayoutActions.h"

#include "plugin/config/ConfigurationServices.h"
#include "plugin/devices/virtual/VirtualLayoutChecks.h"
#include "plugin/model/KeyGrid.h"
#include "plugin/model/KeyPadConfiguration.h"

#include <algorithm>

namespace {

// Serves as both the bound on one side and the bound on the whole grid.
constexpr int kMaxGridKeys = 256;
constexpr int kLastFontIndex = 48;
constexpr float kSmallestFontScale = 0.05f;
constexpr float kLargestFontScale = 3.0f;

int keptGridSide(int value) {
    return std::clamp(value, 1, kMaxGridKeys);
}

// Accepts deviceType values from kXK80 through kCustom inclusive; anything else leaves the
// layout's type as it is.
bool isDeviceType(int type) {
    return type >= VirtualDeviceLayout::kXK80 && type <= VirtualDeviceLayout::kCustom;
}

} // namespace

bool canAddLayout(const KeyPadConfiguration& configuration) {
    return configuration.virtualDeviceLayouts.size() < static_cast<size_t>(kMaxVirtualDeviceLayouts);
}

void addLayout(KeyPadConfiguration& configuration, const VirtualDeviceSettings& record) {
    if (!canAddLayout(configuration)) {
        return;
    }
    VirtualDeviceLayout layout;
    // Numbered from the size before push_back, so the first layout is "Virtual Device 0", matching
    // the tab titles.
    layout.Name = "Virtual Device " + std::to_string(configuration.virtualDeviceLayouts.size());
    // Each saved field is checked on its own, so one unusable value does not discard the others.
    // An unsaved record leaves every default.
    if (record.saved) {
        if (isDeviceType(record.deviceType)) {
            layout.deviceType = record.deviceType;
        }
        if (isUsableGrid(record.rows, record.columns)) {
            layout.rows = record.rows;
            layout.columns = record.columns;
        }
        if (record.fontIndex >= 0 && record.fontIndex <= kLastFontIndex) {
            layout.font = record.fontIndex;
        }
    }
    configuration.virtualDeviceLayouts.push_back(layout);
    runConfigurationService(configurationServices().configurationChanged);
}

// Rows is clamped too, because it is the divisor. Example: rows 10 and columns 30 make 300 keys,
// so columns becomes 256 / 10 = 25.
void setLayoutColumns(VirtualDeviceLayout& layout, int columns) {
    layout.rows = keptGridSide(layout.rows);
    layout.columns = keptGridSide(columns);
    if (layout.rows * layout.columns > kMaxGridKeys) {
        layout.columns = kMaxGridKeys / layout.rows;
    }
}

void setLayoutRows(VirtualDeviceLayout& layout, int rows) {
    layout.columns = keptGridSide(layout.columns);
    layout.rows = keptGridSide(rows);
    if (layout.rows * layout.columns > kMaxGridKeys) {
        layout.rows = kMaxGridKeys / layout.columns;
    }
}

// Neither side was just edited here, so neither is favoured: 20 x 20 (400 keys) falls back to 8 x
// 10 as a whole.
void keepLayoutGridValid(VirtualDeviceLayout& layout) {
    layout.rows = keptGridSide(layout.rows);
    layout.columns = keptGridSide(layout.columns);
    if (layout.rows * layout.columns > kMaxGridKeys) {
        layout.rows = 8;
        layout.columns = 10;
    }
}

void setLayoutDeviceType(VirtualDeviceLayout& layout, int deviceType) {
    if (isDeviceType(deviceType)) {
        layout.deviceType = deviceType;
        applyDeviceTypeGrid(deviceType, layout.rows, layout.columns);
    }
}

float keptFontScale(float scale) {
    if (!(scale >= kSmallestFontScale)) { // NaN too
        return kSmallestFontScale;
    }
    // The lower bound was handled above, so only the top remains: 5.0 becomes 3.0.
    return std::min(scale, kLargestFontScale);
}

std::string preferredUnitWarning(KeyPadConfiguration& configuration, const VirtualDeviceLayout& layout) {
    // The checks run in order and the first that fails gives the warning. The counts read below
    // are whatever the last recount left.
    if (layout.initialUnitNumber < 0 || layout.initialUnitNumber >= kKeyPadUnitCount) {
        return "The preferred unit is not defined";
    }
    const KeyPadUnit& unit = configuration.unit(layout.initialUnitNumber);
    if (unit.Name.empty()) {
        return "The preferred unit is not defined";
    }
    if (unit.definedCounts[0] + unit.definedCounts[1] == 0) {
        return "The preferred unit has no defined keys";
    }
    if (unit.hideFromVirtualUnits) {
        return "The preferred unit is hidden from Virtual Devices";
    }
    return std::string();
}

bool unitHasDefinedKeys(const KeyPadConfiguration& configuration, int unit) {
    if (unit < 0 || unit >= kKeyPadUnitCount) {
        return false;
    }
    const KeyPadUnit& checked = configuration.unit(unit);
    return checked.definedCounts[0] + checked.definedCounts[1] > 0;
}

bool offersAdjustLayout(KeyPadConfiguration& configuration, const VirtualDeviceLayout& layout,
                        const VirtualDeviceSettings& record) {
    // An unsaved record or an unchanged grid returns before the recount, so the keys are only
    // recounted while the grids differ.
    if (!record.saved || (record.rows == layout.rows && record.columns == layout.columns)) {
        return false;
    }
    configuration.recountDefinedKeys();
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        if (unitHasDefinedKeys(configuration, unit)) {
            return true;
        }
    }
    return false;
}

const char* comboEntry(const char* const* labels, int count, int value) {
    // An out-of-range value gives "", which the combo shows as an empty preview.
    return value >= 0 && value < count ? labels[value] : "";
}
