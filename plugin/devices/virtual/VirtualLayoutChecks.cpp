/*
 * Checks virtual device layouts and settings records before a window uses them. Each function
 * reads the original and writes only a copy, so the input is never changed. checkedLayout falls
 * back to a default-constructed VirtualDeviceLayout's values and logs every fix. checkedSettings
 * uses fixed fallbacks and logs each fix except an unusable grid.
 */
#include "plugin/devices/virtual/VirtualLayoutChecks.h"

#include "plugin/base/Logging.h"

#include <string>

namespace {

// The last index of the 49-entry key font table.
constexpr int kLastFontIndex = 48;
constexpr int kLastDeviceType = 3;

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

template <typename T>
void checkValue(T& value, bool good, T fallback, const std::string& where, const char* what) {
    if (!good) {
        // The bad value is logged before it is overwritten, so the warning shows what the file
        // held. A float such as Font Scale prints through std::to_string with six decimals.
        logMessage("[WARNING] %s: %s %s is out of range; using %s", where.c_str(), what,
                   std::to_string(value).c_str(), std::to_string(fallback).c_str());
        value = fallback;
    }
}

} // namespace

void applyDeviceTypeGrid(int deviceType, int& rows, int& columns) {
    switch (deviceType) {
    case VirtualDeviceLayout::kXK80:
        rows = 8;
        columns = 10;
        break;
    case VirtualDeviceLayout::kXK128:
        rows = 8;
        columns = 16;
        break;
    case VirtualDeviceLayout::kXK40:
        rows = 2;
        columns = 20;
        break;
    // Any other type, Custom included, leaves rows and columns untouched.
    default:
        break;
    }
}

bool isUsableGrid(int rows, int columns) {
    // Integer division bounds rows x columns by 256 without multiplying. 8 rows allow 32 columns;
    // 3 rows allow 85. The rows >= 1 test comes first, so the division never sees zero.
    return rows >= 1 && columns >= 1 && rows <= 256 && columns <= 256 / rows;
}

VirtualDeviceLayout checkedLayout(const VirtualDeviceLayout& layout) {
    const VirtualDeviceLayout defaults;
    VirtualDeviceLayout checked = layout;
    const std::string where = "Virtual device layout \"" + std::string(layout.Name.c_str()) + "\"";
    if (!isUsableGrid(layout.rows, layout.columns)) {
        logMessage("[WARNING] %s: %d rows x %d columns is not a grid of 1 to 256 keys; using 8 x 10",
                   where.c_str(), layout.rows, layout.columns);
        // Rows and columns are replaced as a pair, so a bad row count is never combined with a
        // kept column count.
        checked.rows = defaults.rows;
        checked.columns = defaults.columns;
    }
    checkValue(checked.font, within(layout.font, 0, kLastFontIndex), defaults.font, where, "Font");
    // A NaN scale fails both comparisons and takes the default.
    checkValue(checked.fontScale, layout.fontScale >= 0.05f && layout.fontScale <= 3.0f, defaults.fontScale,
               where, "Font Scale");
    checkValue(checked.deviceType, within(layout.deviceType, 0, kLastDeviceType), defaults.deviceType, where,
               "Device Type");
    checkValue(checked.updateRate, within(layout.updateRate, 0, 5), defaults.updateRate, where,
               "Update Rate");
    checkValue(checked.initialUnitNumber, within(layout.initialUnitNumber, 0, 7), defaults.initialUnitNumber,
               where, "Initial Unit Number");
    checkValue(checked.unitButtonHeight, within(layout.unitButtonHeight, 36, 100), defaults.unitButtonHeight,
               where, "Unit Button Height");
    return checked;
}

VirtualDeviceSettings checkedSettings(const VirtualDeviceSettings& record, int number) {
    VirtualDeviceSettings checked = record;
    const std::string where = "Virtual device settings " + std::to_string(number);
    if (!isUsableGrid(record.rows, record.columns)) {
        // Unlike the other fields, this case logs no warning.
        checked.rows = 0; // not a grid: the window keeps its own
        checked.columns = 0;
    }
    // The fallbacks here are fixed values, not a default record's fields.
    checkValue(checked.fontIndex, within(record.fontIndex, 0, kLastFontIndex), 1, where, "font index");
    checkValue(checked.deviceType, within(record.deviceType, 0, kLastDeviceType), 0, where, "device type");
    checkValue(checked.fontIntensity, within(record.fontIntensity, 0, 255), 255, where, "font intensity");
    checkValue(checked.ledIntensity, within(record.ledIntensity, 0, 255), 255, where, "LED intensity");
    checkValue(checked.unit, within(record.unit, 0, 7), 0, where, "unit");
    return checked;
}
