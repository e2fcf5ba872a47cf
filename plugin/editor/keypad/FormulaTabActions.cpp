/*
 * Keeps a configuration's formula list in step with the key datarefs that read its results, and
 * carries out the list's edits. refreshFormulaUses re-resolves datarefs whose stored position no
 * longer matches by Formula ID, then recounts useCount. deleteUnusedFormula relies on that count
 * to leave a used formula in place. formulaUseRoles walks the same formulaDatarefUsage() list.
 * Copy and paste go through a clipboard vector the caller owns. A paste is only flagged through
 * pasteRequested and runs on a later runPendingFormulaPaste call. Each edit that changes the list
 * signals configurationChanged.
 */
#include "plugin/editor/keypad/FormulaTabActions.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/config/ConfigurationServices.h"
#include "plugin/model/FormulaDatarefUsage.h"
#include "plugin/model/KeyPadConfiguration.h"

namespace {

// Guards every items[] access in this file; itemCount() is the upper bound, so an empty set
// accepts no position at all.
bool isFormulaPosition(const FormulaSet& set, int position) {
    return position >= 0 && position < set.itemCount();
}

} // namespace

void refreshFormulaUses(FormulaSet& set, KeyPadConfiguration& configuration) {
    if (set.items.empty()) {
        return;
    }
    collectFormulaDatarefs(configuration);
    // Counts restart from zero on each refresh, so a formula whose last reader went away drops to
    // 0 and becomes deletable.
    for (Formula& formula : set.items) {
        formula.useCount = 0;
    }
    for (const DatarefUsage& usage : formulaDatarefUsage()) {
        NewDataRef& dataref = *usage.dataref;
        const int position = dataref.getIndex();
        // A dataref is resolved again when its index is out of range or the formula there has
        // another ID; e.g. after positions 0 and 2 are swapped, a dataref holding index 0 and the
        // old formula 0's ID no longer matches.
        if (!isFormulaPosition(set, position) ||
            dataref.FormulaID != set.items[static_cast<size_t>(position)].ID) {
            dataref.resolve(); // finds its formula again by ID
        }
        // The index is read again because resolve() may have changed it, and only an in-range
        // result is counted.
        const int found = dataref.getIndex();
        if (isFormulaPosition(set, found)) {
            ++set.items[static_cast<size_t>(found)].useCount;
        }
    }
}

// Matches by current index only, so it needs the re-pointing that refreshFormulaUses does; one
// formula can yield several roles, one per usage.
std::vector<std::string> formulaUseRoles(int position) {
    std::vector<std::string> roles;
    for (const DatarefUsage& usage : formulaDatarefUsage()) {
        if (usage.dataref->getIndex() == position) {
            roles.push_back(usage.role);
        }
    }
    return roles;
}

bool hasTickedFormulas(const FormulaSet& set) {
    for (const Formula& formula : set.items) {
        if (formula.selected) {
            return true;
        }
    }
    return false;
}

void copyTickedFormulas(FormulaSet& set, std::vector<Formula>& clipboard) {
    if (!hasTickedFormulas(set)) {
        return;
    }
    clipboard.clear();
    for (Formula& formula : set.items) {
        if (formula.selected) {
            formula.selected = false;
            clipboard.push_back(formula);
        }
    }
}

std::string pasteFormulas(FormulaSet& set, const std::vector<Formula>& clipboard) {
    std::string report;
    for (const Formula& original : clipboard) {
        // The clipboard is only read, so the same formulas can be pasted again; the new ID keeps
        // the copy from sharing an ID with its source, which datarefs are matched by.
        Formula copy = original;
        copy.selected = false;
        copy.assignNewId();
        const std::string errors = copy.getErrorText();
        if (!errors.empty()) {
            report += errors + "\n";
        }
        set.items.push_back(std::move(copy));
    }
    return report;
}

void runPendingFormulaPaste(FormulaSet& set, const std::vector<Formula>& clipboard) {
    if (!set.pasteRequested) {
        return;
    }
    // Cleared before pasting, so one request pastes exactly once even though a message box may
    // follow.
    set.pasteRequested = false;
    const std::string report = pasteFormulas(set, clipboard);
    // Signalled once for the whole batch, not per pasted formula.
    runConfigurationService(configurationServices().configurationChanged);
    if (!report.empty()) {
        queueMessageBox("Formula Errors", report);
    }
}

void swapFormulas(FormulaSet& set, int a, int b) {
    // a == b is refused, so dropping a row on itself neither swaps nor signals a change.
    if (isFormulaPosition(set, a) && isFormulaPosition(set, b) && a != b) {
        set.swapItems(a, b);
        runConfigurationService(configurationServices().configurationChanged);
    }
}

bool deleteUnusedFormula(FormulaSet& set, int position) {
    // useCount is only as current as the last refreshFormulaUses, so that refresh has to run
    // before this for an in-use formula to be kept.
    if (!isFormulaPosition(set, position) || set.items[static_cast<size_t>(position)].useCount > 0) {
        return false;
    }
    set.removeItem(position);
    runConfigurationService(configurationServices().configurationChanged);
    return true;
}
