#pragma once
#include <string>
#include <vector>

class Formula;
class FormulaSet;
class KeyPadConfiguration;

// The Global Formulas tab's actions on a configuration's formula set, without drawing. Key
// datarefs that read a formula result name it by position (array index) and by Formula ID; these
// keep the two in step and count the uses. Main thread only.

// Re-points every key dataref whose position no longer holds its formula (by ID) and counts the
// uses of each formula. A position is used only when it lies in the list: files can hold any
// index, negative ones too. Nothing for an empty set.
void refreshFormulaUses(FormulaSet& set, KeyPadConfiguration& configuration);
// The role texts of the key datarefs that read the formula at that position, from the list the
// last refresh built.
std::vector<std::string> formulaUseRoles(int position);

// The clipboard becomes copies of the ticked formulas in list order, unticked; the ticks clear.
// Nothing (the clipboard kept) when none is ticked.
void copyTickedFormulas(FormulaSet& set, std::vector<Formula>& clipboard);
bool hasTickedFormulas(const FormulaSet& set);
// Appends a copy of every clipboard formula with a new ID; answers the error texts of those with
// errors, each followed by a line break (pasted all the same).
std::string pasteFormulas(FormulaSet& set, const std::vector<Formula>& clipboard);
// Runs a paste asked for on an earlier frame; a non-empty report is shown as "Formula Errors".
void runPendingFormulaPaste(FormulaSet& set, const std::vector<Formula>& clipboard);

// Exchanges two formulas; the selection stays. Nothing unless both lie in the list.
void swapFormulas(FormulaSet& set, int a, int b);
// Removes a formula no key uses; the selection stays within the list.
bool deleteUnusedFormula(FormulaSet& set, int position);
