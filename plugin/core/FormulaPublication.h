#pragma once
#include <string>

class FormulaSet;

// Once per frame: every formula of the set evaluated, and the first 100 results stored (as
// float and truncated to int) for the datarefs "FormulaFloat" and "FormulaInt". Returns the
// formulas' error texts, joined with "\n".
std::string publishFormulaResults(FormulaSet& set);
