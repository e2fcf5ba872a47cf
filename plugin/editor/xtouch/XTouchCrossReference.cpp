/*
 * Builds the cross-reference rows for one X-Touch Mini configuration and writes them out. A
 * template row holds the device number, location type, index, layer flag and control name, and
 * each helper copies it, then fills in the reference and context for every dataref or command it
 * finds. Rows come in a fixed order: dual encoders, then sliders, then buttons.
 * generateXTouchCrossReference picks the device by its number counted from 1, collects the rows,
 * and writes the file only when at least one row exists.
 */
#include "plugin/editor/xtouch/XTouchCrossReference.h"

#include "plugin/config/CrossReferenceFile.h"
#include "plugin/devices/xtouch/XTouchManager.h"

#include <string>

namespace {

// The type starts as a command and arrayIndex as -1; addXTouchRow overwrites the type for every
// row it pushes.
CrossReferenceRow xtouchTemplateRow(int deviceNumber, int locationType, int index, bool layerB,
                                    const std::string& name) {
    CrossReferenceRow row;
    row.type = kCrossReferenceCommand;
    row.arrayIndex = -1;
    row.locationType = locationType;
    row.locationIndex = index;
    row.locationUnit = deviceNumber;
    row.shifted = layerB;
    row.locationName = name;
    return row;
}

// The row is taken by value, so the caller's template stays unchanged across repeated calls.
void addXTouchRow(CrossReferenceRows& rows, CrossReferenceRow row, int type, const std::string& reference,
                  const std::string& context) {
    row.type = type;
    row.reference = reference;
    row.context = context;
    rows.push_back(row);
}

void addDualEncoderRows(CrossReferenceRows& rows, const XTouchDualEncoder& dual, int index,
                        int deviceNumber) {
    // From index 8 on, encoders sit on layer B, so encoder 9 gets shifted = true and encoder 7
    // gets false.
    const CrossReferenceRow base =
        xtouchTemplateRow(deviceNumber, kLocationEncoder, index, index >= 8, dual.name);
    // The ring LED variables are listed once per dual encoder under its plain name, and variables
    // with an empty dataref name are skipped.
    for (const FormulaVariable& variable : dual.RingLedExpression.variables) {
        if (!variable.dataref.getName().empty()) {
            addXTouchRow(rows, base, kCrossReferenceDataref, variable.dataref.getName(),
                         "Ring Led Expression Variable: " + variable.getName());
        }
    }
    for (const XTouchEncoder& encoder : dual.encoders) {
        CrossReferenceRow row = base;
        // Each encoder is located as dual[encoder], so a dual named X holding an encoder named Y
        // reports "X[Y]".
        row.locationName = dual.name.str() + "[" + encoder.name.str() + "]";
        if (!encoder.Dataref.getName().empty()) {
            addXTouchRow(rows, row, kCrossReferenceDataref, encoder.Dataref.getName(), "Encoder Dataref");
        }
        if (!encoder.ClockwiseCommandName.empty()) {
            addXTouchRow(rows, row, kCrossReferenceCommand, encoder.ClockwiseCommandName,
                         "Clockwise Command");
        }
        if (!encoder.CounterclockwiseCommandName.empty()) {
            addXTouchRow(rows, row, kCrossReferenceCommand, encoder.CounterclockwiseCommandName,
                         "Counterclockwise Command");
        }
    }
}

void addCommandListRows(CrossReferenceRows& rows, const std::vector<XTouchCommand>& commands,
                        const CrossReferenceRow& base, const char* context) {
    // Every command in the list becomes a row, and a system command gets its own row type so it is
    // not counted as a simulator command.
    for (const XTouchCommand& command : commands) {
        addXTouchRow(rows, base,
                     command.SystemCommand ? kCrossReferenceSystemCommand : kCrossReferenceCommand,
                     command.CommandName, context);
    }
}

void addOverrideRows(CrossReferenceRows& rows, const LogicTest& test, const CrossReferenceRow& base,
                     const char* context) {
    // A row appears only when the test overrides its data source and that source exists.
    if (test.overrideDataSource && test.existingDataSource() != nullptr) {
        CrossReferenceRow row = base;
        row.context = context;
        addDatarefCrossReference(rows, *test.existingDataSource(), row);
    }
}

void addButtonRows(CrossReferenceRows& rows, const XTouchButton& button, int index, int deviceNumber) {
    // Buttons from index 24 on are on layer B.
    const CrossReferenceRow base =
        xtouchTemplateRow(deviceNumber, kLocationButton, index, index >= 24, button.name);
    addCommandListRows(rows, button.shortPressCommands, base, "Short Press Command");
    addCommandListRows(rows, button.longPressCommands, base, "Long Press Command");
    CrossReferenceRow numeric = base;
    // The numeric row is pushed only when the fill succeeds, and its context is set after the
    // fill.
    if (fillDatarefCrossReference(button.numericDataref, numeric)) {
        numeric.context = "Numeric Dataref";
        rows.push_back(numeric);
    }
    CrossReferenceRow led = base;
    led.context = "Led Dataref";
    addDatarefCrossReference(rows, button.Dataref, led);
    addOverrideRows(rows, button.logicTest, base, "Led On Logic Test Data Source Override");
    addOverrideRows(rows, button.flashingLogicTest, base, "Led Flashing Logic Test Data Source Override");
}

} // namespace

CrossReferenceRows collectXTouchCrossReference(const XTouchConfiguration& configuration, int deviceNumber) {
    CrossReferenceRows rows;
    for (int i = 0; i < XTouchConfiguration::kDualEncoders; ++i) {
        addDualEncoderRows(rows, configuration.dualEncoders[static_cast<size_t>(i)], i, deviceNumber);
    }
    for (int i = 0; i < XTouchConfiguration::kSliders; ++i) {
        const XTouchSlider& slider = configuration.sliders[static_cast<size_t>(i)];
        if (!slider.Dataref.getName().empty()) {
            // Only a slider with a dataref name gives a row, and slider 1 is the layer B one.
            addXTouchRow(rows, xtouchTemplateRow(deviceNumber, kLocationSlider, i, i == 1, slider.name),
                         kCrossReferenceDataref, slider.Dataref.getName(), "Slider Dataref");
        }
    }
    for (int i = 0; i < XTouchConfiguration::kButtons; ++i) {
        addButtonRows(rows, configuration.buttons[static_cast<size_t>(i)], i, deviceNumber);
    }
    return rows;
}

void generateXTouchCrossReference(const XTouchManager& manager, int deviceNumber) {
    // deviceNumber counts from 1, so 0, negative values or anything past the count return without
    // writing.
    if (deviceNumber < 1 || deviceNumber > manager.deviceCount()) {
        return;
    }
    const XTouchDevice& device = *manager.devices[static_cast<size_t>(deviceNumber - 1)];
    if (!device.configuration) {
        return;
    }
    const CrossReferenceRows rows = collectXTouchCrossReference(*device.configuration, deviceNumber);
    if (!rows.empty()) {
        // A configuration with no references writes nothing.
        writeCrossReferenceFile(rows, true);
    }
}
