/*
 * Adds a pending formula, clears the set and its results, and joins the formulas' error texts.
 */
#include "plugin/model/FormulaSet.h"

#include <algorithm>

void FormulaSet::addPendingItem() {
    if (addPending) {
        Formula formula(true);
        // Named from the count before adding: with three formulas the new one is "Formula 3".
        formula.setName("Formula " + std::to_string(items.size()));
        appendSelected(std::move(formula));
    }
    // Cleared also when no add was pending.
    addPending = false;
}

void FormulaSet::reset() {
    clearItems();
    std::fill(std::begin(floatResults), std::end(floatResults), 0.0f);
    std::fill(std::begin(intResults), std::end(intResults), 0);
    pasteRequested = false;
}

std::string FormulaSet::collectErrorTexts() const {
    std::string joined;
    for (const Formula& formula : items) {
        if (formula.getLastErrorText().empty()) {
            continue;
        }
        // Each error text already starts with "\n", so "\nA" and "\nB" join to "\nA\n\nB".
        if (!joined.empty()) {
            joined += "\n";
        }
        joined += formula.getLastErrorText();
    }
    return joined;
}
