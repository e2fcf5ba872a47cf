/*
 * Carries out the formula editor's actions on a Formula: whole-formula copy and paste go through a
 * scratch formula, expression copy, cut and paste go through the system clipboard, and edit-area
 * heights grow and shrink in 20-pixel steps. The status helpers build the bracketed text shown for
 * the result and for each variable, with a flag set when that text reports an error. An empty
 * scratch formula or empty clipboard text is never pasted, so neither wipes what is already there.
 */
#include "plugin/editor/common/FormulaActions.h"

#include "plugin/base/Utilities.h"
#include "plugin/model/Formula.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kFormulaAreaStep = 20;
constexpr int kFormulaLeastAreaHeight = 100;

std::string formulaNumberText(const char* format, double value) {
    char out[128] = {};
    std::snprintf(out, sizeof out, format, value);
    return out;
}

// printf writes NaN with a sign on some systems; the editor shows one text for it.
std::string nonFiniteText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    // Called only for non-finite values, so anything that is not NaN is an infinity, signed by its
    // value.
    return value > 0.0 ? "inf" : "-inf";
}
} // namespace

void copyFormulaToScratch(const Formula& formula, Formula& scratch) {
    scratch = formula;
}

bool canPasteFormula(const Formula& scratch) {
    // A scratch formula with no variables, name, expression or comments counts as nothing copied.
    return !scratch.variables.empty() || !scratch.getName().empty() || !scratch.getExpression().empty() ||
           !scratch.Comments.empty();
}

void pasteFormulaFromScratch(Formula& formula, const Formula& scratch) {
    if (canPasteFormula(scratch)) {
        formula = scratch;
    }
}

void addFormulaVariable(Formula& formula) {
    FormulaVariable variable;
    variable.dataref.reset();
    formula.variables.push_back(variable);
}

void restartVariableValues(FormulaVariable& variable) {
    // Both values start from one reading, so they are equal after a restart; an unbound variable
    // starts at 0.
    const float value = variable.dataref.isValid() ? variable.dataref.getFloat() : 0.0f;
    variable.currentValue = value;
    variable.lastValue = value;
}

int smallerEditArea(int height) {
    // Example: 110 shrinks to 100, not 90; 200 shrinks to 180.
    return std::max(kFormulaLeastAreaHeight, height - kFormulaAreaStep);
}

int largerEditArea(int height) {
    return height + kFormulaAreaStep;
}

void copyFormulaExpression(const Formula& formula) {
    setClipboardText(formula.getExpression());
}

void cutFormulaExpression(Formula& formula) {
    copyFormulaExpression(formula);
    formula.setExpression("");
}

void pasteFormulaExpression(Formula& formula) {
    const std::string text = getClipboardText();
    // An empty clipboard leaves the expression as it was.
    if (!text.empty()) {
        formula.setExpression(text);
    }
}

FormulaStatus formulaResultStatus(Formula& formula) {
    NewDataRef& result = formula.resultDataref;
    // A result with no dataref name, or with a writable one, shows the computed value; a named
    // dataref that is not writable gives an error, worded by whether it is valid.
    if (result.getName().empty() || result.isWritable()) {
        if (result.isCustomString()) {
            return {"(" + result.getCustomString() + ")", false};
        }
        const auto value = static_cast<double>(formula.getResult(false));
        if (!std::isfinite(value)) {
            return {"[ERROR Result is not a finite number (" + nonFiniteText(value) + ")]", true};
        }
        // Example: 2.5 is shown as '(2.500000)'.
        return {formulaNumberText("(%f)", value), false};
    }
    if (result.isValid()) {
        return {"[ERROR Dataref must be writable]", true};
    }
    return {"[ERROR Invalid Dataref]", true};
}

FormulaStatus formulaVariableStatus(FormulaVariable& variable, bool open) {
    const std::string value =
        variable.getName() + formulaNumberText(" (%f)", static_cast<double>(variable.currentValue));
    if (variable.dataref.isValid()) {
        // Example: variable x reading 3 bound to dataref a/b gives '[x (3.000000)]' when open and
        // '[x (3.000000)] a/b' when not.
        return {open ? "[" + value + "]" : "[" + value + "] " + variable.dataref.getName(), false};
    }
    // Without a valid dataref, open shows the variable name and closed shows the dataref name.
    const std::string shown = open ? variable.getName() : variable.dataref.getName();
    return {"[" + shown + " (ERROR Invalid Dataref)]", true};
}
