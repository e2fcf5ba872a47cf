/*
 * Walks a key's settings and collects a CrossReferenceRow for each command or dataref it uses.
 * Callers pass a template row that carries the location and a context. Each helper copies the
 * template, fills in reference and type, and sometimes replaces or extends the context before
 * appending. A dataref with a plain name gives one row. An unnamed dataref that holds a formula
 * gives one row per formula variable. Commands with empty names, and tests that do not override
 * their data source, add nothing.
 */
#include "plugin/config/CrossReferenceRows.h"

#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"
#include "plugin/model/KeyPadKey.h"

namespace {

// Works on a copy, so the caller's template stays unchanged for its next use.
CrossReferenceRow withContext(const CrossReferenceRow& templateRow, const std::string& context) {
    CrossReferenceRow row = templateRow;
    row.context = context;
    return row;
}

// An overriding test's data source, with the template's Context followed by the suffix.
void addOverrideCrossReference(CrossReferenceRows& rows, const LogicTest& test,
                               const CrossReferenceRow& templateRow, const char* suffix) {
    // Both the override flag and an existing data source are needed. A set flag with no source
    // adds nothing.
    if (test.overrideDataSource && test.existingDataSource() != nullptr)
        addDatarefCrossReference(rows, *test.existingDataSource(),
                                 withContext(templateRow, templateRow.context + suffix));
}

void addSegmentCrossReferences(CrossReferenceRows& rows, const LabelLine& line,
                               const CrossReferenceRow& templateRow) {
    for (const LabelSegment& segment : line.segments)
        if (segment.type == LabelSegment::kNumericData || segment.type == LabelSegment::kSubstring)
            addDatarefCrossReference(rows, segment.dataref,
                                     withContext(templateRow, templateRow.context + " Line Segment Dataref"));
}

// Shared by the vector and list overloads. Each variable of each expressive command becomes a
// dataref row located at that command's name, starting from a default row rather than a template.
template <class Commands> void addExpressiveVariableRows(CrossReferenceRows& rows, const Commands& commands) {
    for (const ExpressiveCommand& command : commands) {
        for (const FormulaVariable& variable : command.variables) {
            CrossReferenceRow row;
            row.reference = variable.dataref.getName();
            row.type = kCrossReferenceDataref;
            row.locationType = kLocationExpressiveCommand;
            row.locationName = command.Name;
            row.context = "Dataref Expression Variable: " + variable.getName();
            rows.push_back(row);
        }
    }
}

} // namespace

void addDatarefCrossReference(CrossReferenceRows& rows, const ExpressiveDataref& dataref,
                              const CrossReferenceRow& templateRow) {
    CrossReferenceRow row = templateRow;
    // A named dataref yields exactly one row and stops here. An unnamed one falls through to its
    // formula, if it has one.
    if (fillDatarefCrossReference(dataref, row)) {
        rows.push_back(row);
        return;
    }
    const Formula* expression = dataref.existingFormula();
    if (expression == nullptr)
        return;
    // Each variable gets its own expressive-dataref row, so a formula with three variables adds
    // three rows and none for the formula itself.
    for (const FormulaVariable& variable : expression->variables) {
        CrossReferenceRow variableRow = templateRow;
        variableRow.reference = variable.dataref.getName();
        variableRow.type = kCrossReferenceExpressiveDataref;
        variableRow.context = templateRow.context + " Expression Variable: " + variable.getName();
        rows.push_back(variableRow);
    }
}

bool fillDatarefCrossReference(const NewDataRef& dataref, CrossReferenceRow& row) {
    // An empty name means there is no plain dataref. The result is false, and the row keeps its
    // fields.
    if (dataref.getName().empty())
        return false;
    row.reference = dataref.getName();
    row.type = kCrossReferenceDataref;
    // Only arrays set arrayIndex. For a scalar, the template's value stays.
    if (dataref.isArray())
        row.arrayIndex = dataref.getIndex();
    return true;
}

void addCommandCrossReference(CrossReferenceRows& rows, const KeyCommand& command,
                              const CrossReferenceRow& templateRow) {
    if (command.name.empty())
        return;
    CrossReferenceRow row = templateRow;
    row.reference = command.name;
    // The mode picks the type. Any mode other than expressive or system counts as a plain command.
    if (command.mode == kModeExpressive)
        row.type = kCrossReferenceExpressiveCommand;
    else if (command.mode == kModeSystem)
        row.type = kCrossReferenceSystemCommand;
    else
        row.type = kCrossReferenceCommand;
    rows.push_back(row);
}

void addCommandSetCrossReferences(CrossReferenceRows& rows, const std::vector<KeyCommand>& commands,
                                  const CrossReferenceRow& templateRow) {
    for (const KeyCommand& command : commands)
        addCommandCrossReference(rows, command, templateRow);
}

void addColorSetCrossReferences(CrossReferenceRows& rows, const KeyPadColorSet& colors,
                                const CrossReferenceRow& templateRow) {
    for (const ColorItem& item : colors.items)
        addOverrideCrossReference(rows, item.test, templateRow, " Logic Test Data Source Override");
}

void addConditionalCommandCrossReferences(CrossReferenceRows& rows, const KeyPadConditionalCommandSet& set,
                                          const CrossReferenceRow& templateRow) {
    for (const ConditionalCommandItem& item : set.items) {
        addOverrideCrossReference(rows, item.test, templateRow, "Command Logic Test Data Source Override");
        // The short and long press command sets replace the template's context instead of
        // extending it.
        addCommandSetCrossReferences(rows, item.commandSet.commands,
                                     withContext(templateRow, "Short Press Command"));
        addCommandSetCrossReferences(rows, item.longPressCommandSet.commands,
                                     withContext(templateRow, "Long Press Command"));
    }
}

void addConditionalLinesCrossReferences(CrossReferenceRows& rows, const KeyPadKeyConditionalLines& labels,
                                        const CrossReferenceRow& templateRow) {
    for (const ConditionalLinesItem& item : labels.items) {
        addOverrideCrossReference(rows, item.test, templateRow, " Line Logic Test Data Source Override");
        // Every line of a conditional item gets the same template, so all its segment rows carry
        // that context followed by " Line Segment Dataref".
        for (const LabelLine& line : item.lines)
            addSegmentCrossReferences(rows, line, templateRow);
    }
}

void addExpressiveCommandCrossReferences(CrossReferenceRows& rows,
                                         const std::vector<ExpressiveCommand>& commands) {
    addExpressiveVariableRows(rows, commands);
}

void addExpressiveCommandCrossReferences(CrossReferenceRows& rows,
                                         const std::list<ExpressiveCommand>& commands) {
    addExpressiveVariableRows(rows, commands);
}

void addKeyCrossReferenceRows(CrossReferenceRows& rows, const KeyPadKey& key,
                              const CrossReferenceRow& templateRow) {
    static const char* const kLedContexts[KeyPadKey::kLedTestCount] = {
        "Blue Led Logic Test Override", "Blue Flashing Led Logic Test Override",
        "Red Led Logic Test Override", "Red Flashing Led Logic Test Override"};
    CrossReferenceRow keyRow = templateRow;
    keyRow.locationType = kLocationXKeyKey;
    keyRow.locationName = key.Name.str();

    // The logic dataref may be a formula, so its variables can be listed. The numeric dataref is
    // added only when it has a plain name, and its formula variables are never listed.
    addDatarefCrossReference(rows, key.logicDataref, withContext(keyRow, "Logic Dataref"));
    CrossReferenceRow numeric = withContext(keyRow, "Numeric Dataref");
    if (fillDatarefCrossReference(key.numericDataref, numeric))
        rows.push_back(numeric);
    // The four LED tests pair by index with kLedContexts. The empty base context makes each suffix
    // the whole context.
    for (int led = 0; led < KeyPadKey::kLedTestCount; ++led)
        addOverrideCrossReference(rows, key.ledTests[static_cast<std::size_t>(led)], withContext(keyRow, ""),
                                  kLedContexts[led]);
    addOverrideCrossReference(rows, key.commandLogicTest, withContext(keyRow, ""),
                              "Command Logic Test Data Source Override");
    // The default set is listed as "False Command" and the true set as "True Command", each
    // replacing the template's context.
    addCommandSetCrossReferences(rows, key.defaultCommandSet.commands, withContext(keyRow, "False Command"));
    addCommandSetCrossReferences(rows, key.trueCommandSet.commands, withContext(keyRow, "True Command"));
    // keyRow is passed as it is, so the label rows keep the caller's context while the color rows
    // replace it.
    addConditionalLinesCrossReferences(rows, key.conditionalLabels, keyRow);
    addColorSetCrossReferences(rows, key.keyColors, withContext(keyRow, "Key Color"));
    addColorSetCrossReferences(rows, key.fontColors, withContext(keyRow, "Key Font Color"));
}
