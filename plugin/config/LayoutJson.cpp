/*
 * Reads and writes one virtual device layout record, either as nlohmann::json or as sorted text
 * through JsonTextWriter. Reading resets the layout and takes each member present. It checks the
 * device type name and the initial unit number as it goes and the grid size last, adding "[ERROR]"
 * and "[WARNING]" lines to one report.
 */
#include "plugin/config/LayoutJson.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/base/NumericCast.h"
#include "plugin/config/ColorJson.h"
#include "plugin/config/JsonKinds.h"
#include "plugin/model/JsonFields.h"

#include <cstdint>

namespace {

// Indexed by deviceType, so the order decides which number each name reads as; kDeviceTypeCount
// must stay equal to its length.
const char* const kDeviceTypeNames[] = {"XK-80", "XK-128", "XK-40", "Custom"};
constexpr int kDeviceTypeCount = 4;
constexpr unsigned kLargestUnitNumber = 7;
constexpr long long kKeyCount = 256;

// A non-negative JSON integer that an int holds.
bool readCount(const nlohmann::json& record, const char* key, int& out) {
    // Only a value that isUnsignedInteger accepts and that is no larger than INT32_MAX is taken,
    // so 3000000000 leaves out unchanged instead of wrapping to a negative int.
    const nlohmann::json* value = json_fields::member(record, key);
    if (!value || !isUnsignedInteger(*value) || unsignedValue(*value) > INT32_MAX)
        return false;
    out = static_cast<int>(unsignedValue(*value));
    return true;
}

void readDeviceType(VirtualDeviceLayout& layout, const nlohmann::json& value, std::string& error) {
    std::string name;
    if (!json_fields::readText(value, "Device Type", name))
        return;
    for (int type = 0; type < kDeviceTypeCount; ++type) {
        if (name == kDeviceTypeNames[type]) {
            layout.deviceType = type;
            return;
        }
    }
    error += "[ERROR] Invalid Virtual Device Type: " + name + "\n";
}

// A window shows at most the 256 keys of a unit.
void checkGrid(VirtualDeviceLayout& layout, std::string& error) {
    // The product is formed in long long so that two counts up to INT32_MAX cannot overflow. For
    // example, 20 rows by 13 columns gives 260, which is above 256, so the grid falls back.
    if (static_cast<long long>(layout.rows) * layout.columns <= kKeyCount)
        return;
    error += "[WARNING] Virtual Device Layout with " + std::to_string(layout.rows) + " rows and " +
             std::to_string(layout.columns) +
             " columns has more than 256 keys; 8 rows and 10 columns are used\n";
    // Rows and columns are both taken from a default-built layout, so one dimension that is too
    // large discards the other as well.
    const VirtualDeviceLayout defaults;
    layout.rows = defaults.rows;
    layout.columns = defaults.columns;
}

} // namespace

std::string readVirtualDeviceLayout(VirtualDeviceLayout& layout, const nlohmann::json& value) {
    using namespace json_fields;
    layout.reset();
    std::string error;
    std::string name;
    if (readText(value, "Name", name))
        layout.Name = name;
    readDeviceType(layout, value, error);
    readCount(value, "Rows", layout.rows);
    readCount(value, "Columns", layout.columns);
    // The cast to unsigned turns a negative number into a very large one, so both -1 and 8 fail
    // against 7 and become 0.
    if (readInteger(value, "Initial Unit Number", layout.initialUnitNumber) &&
        static_cast<unsigned>(layout.initialUnitNumber) > kLargestUnitNumber) {
        error += "[ERROR] Invalid initial unit number in Virtual Device Layout\n";
        layout.initialUnitNumber = 0;
    }
    readReal(value, "Font Scale", layout.fontScale);
    // fontGiven records whether the record held a Font at all, so a default font can be told apart
    // from one the file set.
    layout.fontGiven = readInteger(value, "Font", layout.font);
    readFlag(value, "Do Not Open Automatically", layout.doNotOpenAutomatically);
    readInteger(value, "Update Rate", layout.updateRate);
    readFlag(value, "Large Unit Buttons", layout.largeUnitButtons);
    readInteger(value, "Unit Button Height", layout.unitButtonHeight);
    if (const nlohmann::json* color = readObject(value, "Background Color")) {
        const std::string colorError = readRgbColor(layout.backgroundColor, *color);
        if (!colorError.empty())
            error += "Error reading background color: " + colorError;
    }
    checkGrid(layout, error);
    return error;
}

nlohmann::json writeVirtualDeviceLayout(const VirtualDeviceLayout& layout) {
    nlohmann::json record;
    record["Name"] = layout.Name.str();
    record["Rows"] = layout.rows;
    record["Columns"] = layout.columns;
    record["Font Scale"] = shortestDecimal(layout.fontScale);
    record["Font"] = layout.font;
    record["Do Not Open Automatically"] = layout.doNotOpenAutomatically;
    record["Update Rate"] = layout.updateRate;
    record["Initial Unit Number"] = layout.initialUnitNumber;
    // A device type outside 0 to 3 writes no "Device Type", and the reader then leaves the type at
    // its default.
    if (layout.deviceType >= 0 && layout.deviceType < kDeviceTypeCount)
        record["Device Type"] = kDeviceTypeNames[layout.deviceType];
    record["Large Unit Buttons"] = layout.largeUnitButtons;
    record["Unit Button Height"] = layout.unitButtonHeight;
    record["Background Color"] = writeRgbColor(layout.backgroundColor);
    return record;
}

void writeVirtualDeviceLayoutText(JsonTextWriter& writer, const VirtualDeviceLayout& layout) {
    writer.beginObject();
    writer.key("Background Color");
    writeRgbColorText(writer, layout.backgroundColor);
    writer.member("Columns", layout.columns);
    if (layout.deviceType >= 0 && layout.deviceType < kDeviceTypeCount)
        writer.member("Device Type", kDeviceTypeNames[layout.deviceType]);
    writer.member("Do Not Open Automatically", layout.doNotOpenAutomatically);
    writer.member("Font", layout.font);
    writer.member("Font Scale", layout.fontScale);
    writer.member("Initial Unit Number", layout.initialUnitNumber);
    writer.member("Large Unit Buttons", layout.largeUnitButtons);
    writer.member("Name", layout.Name.str());
    writer.member("Rows", layout.rows);
    writer.member("Unit Button Height", layout.unitButtonHeight);
    writer.member("Update Rate", layout.updateRate);
    writer.endObject();
}
