/*
 * Builds the Stream Deck document's rows of the cross-reference report. Each row starts as a copy
 * of a template row that holds its location, and sdRowNamed replaces only the row's name and
 * context. collectStreamDeckCrossReference walks the keys in index order, then every encoder of
 * each multi-encoder, then the expressive commands. An encoder's tap on the touch panel goes
 * through the same key routine as a real key, so both produce the same kinds of rows.
 * generateCrossReference hands the result to the report file writer.
 */
#include "plugin/editor/streamdeck/SDCrossReference.h"

#include "plugin/config/CrossReferenceFile.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/streamdeck/SDConfiguration.h"

namespace {

// Stream Deck rows have no unit, array index or shift state, so those fields are fixed at -1, -1
// and false. For example, key 5 named "APU" gives kLocationKey, index 5 and name "APU".
CrossReferenceRow sdLocationRow(int locationType, int index, const std::string& name) {
    CrossReferenceRow row;
    row.locationType = locationType;
    row.locationIndex = index;
    row.locationUnit = -1;
    row.arrayIndex = -1;
    row.shifted = false;
    row.locationName = name;
    return row;
}

// Everything else, including type and index, is kept from the template; passing an empty context
// clears any context the template carried.
CrossReferenceRow sdRowNamed(const CrossReferenceRow& templateRow, const std::string& locationName,
                             const std::string& context) {
    CrossReferenceRow row = templateRow;
    row.locationName = locationName;
    row.context = context;
    return row;
}

void addEncoderDatarefRows(const SDEncoder& encoder, CrossReferenceRows& rows,
                           const CrossReferenceRow& named) {
    CrossReferenceRow datarefRow = sdRowNamed(named, named.locationName, " Encoder Dataref");
    // This row is added only when fillDatarefCrossReference reports that it filled it. The logic
    // dataref below is added whenever its name is non-empty, without such a check.
    if (fillDatarefCrossReference(encoder.encoderDataref, datarefRow)) {
        rows.push_back(datarefRow);
    }
    const std::string& logicName = encoder.encoderLogicDataref.getName();
    if (!logicName.empty()) {
        CrossReferenceRow logicRow = sdRowNamed(named, named.locationName, " Logic Dataref");
        logicRow.reference = logicName;
        logicRow.type = kCrossReferenceDataref;
        rows.push_back(logicRow);
    }
}

void addEncoderCrossReferences(const SDEncoder& encoder, const std::string& multiEncoderName,
                               CrossReferenceRows& rows, const CrossReferenceRow& templateRow) {
    // For example, multi-encoder "FCU" with encoder function "HDG" gives "FCU[HDG]", and each
    // part's row adds its own suffix to that base.
    const std::string base = multiEncoderName + "[" + encoder.functionName + "]";
    const CrossReferenceRow touchRow = sdRowNamed(templateRow, base + " Tap Touch Panel", std::string());
    addStreamDeckKeyCrossReferences(encoder.touchTapKey, rows, touchRow);
    for (const SDLayoutItem& layout : encoder.layouts.items) {
        // An override row appears only when the override flag is set and a data source exists; it
        // keeps the touch-panel row's name.
        if (layout.logicTest.overrideDataSource && layout.logicTest.existingDataSource() != nullptr) {
            addDatarefCrossReference(
                rows, *layout.logicTest.existingDataSource(),
                sdRowNamed(touchRow, touchRow.locationName, "Conditional Layout Override Data Source"));
        }
    }
    addConditionalCommandCrossReferences(rows, encoder.dialPressCommands,
                                         sdRowNamed(templateRow, base + " Dial Press", std::string()));
    // The encoder's own datarefs carry the bare base name with no suffix.
    addEncoderDatarefRows(encoder, rows, sdRowNamed(templateRow, base, std::string()));
    addCommandCrossReference(rows, encoder.clockwiseCommand,
                             sdRowNamed(templateRow, base + " Dial Clockwise Command", "Dial Clockwise"));
    addCommandCrossReference(
        rows, encoder.counterclockwiseCommand,
        sdRowNamed(templateRow, base + " Dial Counterclockwise Command", "Dial Counterclockwise"));
}

} // namespace

void addStreamDeckKeyCrossReferences(const SDKeyDefinition& key, CrossReferenceRows& rows,
                                     const CrossReferenceRow& templateRow) {
    addConditionalCommandCrossReferences(rows, key.conditionalCommands, templateRow);
    addDatarefCrossReference(rows, key.logicDataref,
                             sdRowNamed(templateRow, templateRow.locationName, "Logic Dataref"));
    // The row is built unconditionally but pushed only when the numeric dataref has a name.
    CrossReferenceRow numericRow = sdRowNamed(templateRow, templateRow.locationName, " Numeric Dataref");
    if (!key.numericDataref.getName().empty()) {
        numericRow.reference = key.numericDataref.getName();
        numericRow.type = kCrossReferenceDataref;
        rows.push_back(numericRow);
    }
    addConditionalLinesCrossReferences(rows, key.conditionalLines, templateRow);
    addColorSetCrossReferences(rows, key.backgrounds,
                               sdRowNamed(templateRow, templateRow.locationName, "Image"));
}

CrossReferenceRows collectStreamDeckCrossReference(const SDConfiguration& configuration) {
    CrossReferenceRows rows;
    // Every key slot is walked, named or not. The key's name becomes the location name, so an
    // unnamed key's rows carry an empty name.
    for (int index = 0; index < SDConfiguration::kKeyCount; ++index) {
        const SDKeyDefinition& key = configuration.keys[static_cast<std::size_t>(index)];
        addStreamDeckKeyCrossReferences(key, rows, sdLocationRow(kLocationKey, index, key.name));
    }
    for (int index = 0; index < SDConfiguration::kMultiEncoderCount; ++index) {
        const SDMultiEncoder& multiEncoder = configuration.multiEncoders[static_cast<std::size_t>(index)];
        // Encoder templates start with an empty name because addEncoderCrossReferences names each
        // row from the multi-encoder and encoder function names.
        const CrossReferenceRow templateRow = sdLocationRow(kLocationEncoder, index, std::string());
        for (const SDEncoder& encoder : multiEncoder.encoders) {
            addEncoderCrossReferences(encoder, multiEncoder.name, rows, templateRow);
        }
    }
    addExpressiveCommandCrossReferences(rows, configuration.expressiveCommands);
    return rows;
}

void SDEditWidget::generateCrossReference() {
    // Written even without rows: a header line tells the user there was nothing to list.
    writeCrossReferenceFile(collectStreamDeckCrossReference(document()), false);
}
