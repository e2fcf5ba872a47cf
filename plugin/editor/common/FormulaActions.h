#pragma once
#include <string>

class Formula;
class FormulaVariable;

// What the formula editor does to a formula, without drawing. Main thread only.

// "Copy Expression": the scratch becomes a copy of the whole formula.
void copyFormulaToScratch(const Formula& formula, Formula& scratch);
// "Paste Expression" is offered once the scratch holds a variable, a name, an expression or a comment.
bool canPasteFormula(const Formula& scratch);
void pasteFormulaFromScratch(Formula& formula, const Formula& scratch);
// "Add New Variable": a reset dataref, no name, both values 0.
void addFormulaVariable(Formula& formula);
// After the variable's dataref name or index changed: both values follow the new reading.
void restartVariableValues(FormulaVariable& variable);

// The "-" and "+" buttons of the expression and comment areas.
int smallerEditArea(int height);
int largerEditArea(int height);

// The menus of the expression area: Copy puts it on the system clipboard, Cut also empties it,
// Paste takes the clipboard's text; each change prepares the expression again.
void copyFormulaExpression(const Formula& formula);
void cutFormulaExpression(Formula& formula);
void pasteFormulaExpression(Formula& formula);

// The status beside the result: the value, or why the result dataref cannot take it.
struct FormulaStatus {
    std::string text;
    bool error = false;
};
FormulaStatus formulaResultStatus(Formula& formula);
// A variable's line: green "[name (value)] dataref" when bound, else red; open nodes show less.
FormulaStatus formulaVariableStatus(FormulaVariable& variable, bool open);
