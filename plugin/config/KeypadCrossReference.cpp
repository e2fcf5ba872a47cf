/*
 * Builds the cross-reference rows of a keypad configuration and hands them to the file writer.
 * collectKeypadCrossReference fills one row list in a fixed order: key rows from addKeyRows, then
 * the expressive commands' rows, then formula rows from addFormulaRows.
 * generateKeypadCrossReference takes the current configuration from the manager singleton and
 * writes only when that list is not empty.
 */
#include "plugin/config/KeypadCrossReference.h"

#include "plugin/config/CrossReferenceFile.h"
#include "plugin/model/KeyPadConfigurationManager.h"

namespace {

void addKeyRows(CrossReferenceRows& rows, const KeyPadConfiguration& configuration) {
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        for (int layer = 0; layer < 2; ++layer) {
            for (int index = 0; index < kKeyPadKeyCount; ++index) {
                const KeyPadKey& key = configuration.unit(unit).key(layer, index);
                if (!key.hasContent())
                    continue;
                // Each key's rows start from this template, which carries its location; layer 1
                // marks the shifted key, so unit 2, layer 1, index 5 gives locationUnit 2,
                // locationIndex 5 and shifted true.
                CrossReferenceRow templateRow;
                templateRow.locationIndex = index;
                templateRow.locationUnit = unit;
                templateRow.shifted = layer == 1;
                addKeyCrossReferenceRows(rows, key, templateRow);
            }
        }
    }
}

void addFormulaRows(CrossReferenceRows& rows, const FormulaSet& formulas) {
    for (const Formula& formula : formulas.items) {
        CrossReferenceRow templateRow;
        templateRow.type = kCrossReferenceDataref;
        templateRow.locationType = kLocationFormula;
        templateRow.locationName = formula.getName();
        // A formula without a result dataref name adds no result row, but each of its variables
        // still adds one row, even one whose dataref name is empty.
        if (!formula.resultDataref.getName().empty()) {
            CrossReferenceRow result = templateRow;
            result.reference = formula.resultDataref.getName();
            result.context = "Formula Result Dataref";
            rows.push_back(result);
        }
        for (const FormulaVariable& variable : formula.variables) {
            CrossReferenceRow row = templateRow;
            row.reference = variable.dataref.getName();
            row.context = "Formula Dataref Variable: " + variable.getName();
            rows.push_back(row);
        }
    }
}

} // namespace

CrossReferenceRows collectKeypadCrossReference(const KeyPadConfiguration& configuration) {
    CrossReferenceRows rows;
    addKeyRows(rows, configuration);
    addExpressiveCommandCrossReferences(rows, configuration.expressiveCommands);
    addFormulaRows(rows, configuration.formulas);
    return rows;
}

void generateKeypadCrossReference() {
    const CrossReferenceRows rows =
        collectKeypadCrossReference(KeyPadConfigurationManager::getInstance()->getCurrentConfiguration());
    if (!rows.empty())
        writeCrossReferenceFile(rows, false);
}
