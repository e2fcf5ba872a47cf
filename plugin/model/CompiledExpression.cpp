/*
 * Keeps one parsed and compiled math parser per formula and evaluates it with a shortcut. build
 * resets all of its state, defines each variable (and its LastValueOf_ twin when asked) to get the
 * cells a caller writes values into, compiles, and notes whether the program draws random numbers.
 * evaluateUnlessUnchanged compares each cell bit for bit with what the previous run saw and
 * returns that run's result when nothing differs. build must come first, since it creates the
 * parser and sizes both cells and lastRunCells.
 */
#include "plugin/model/CompiledExpression.h"

#include "plugin/model/DatarefReadScope.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// A "LastValueOf_" variable holds an earlier value of its dataref, kept by whichever evaluation
// came last, rather than a value read now. Names are not case-sensitive.
bool namesALastValue(const std::string& text) {
    static const std::string name = "LASTVALUEOF_";
    return std::search(text.begin(), text.end(), name.begin(), name.end(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           }) != text.end();
}

} // namespace

void CompiledExpression::build(const std::string& text, const std::vector<Variable>& variables,
                               ParserFunction round) {
    ++buildCount;
    parser = std::make_unique<CMathParser>();
    builtText = text;
    builtVariables = variables;
    cells.assign(variables.size(), Cells{});
    failedVariableIndex = kNoVariable;
    compiled = false;
    repeatable = false;
    readsLastValues = namesALastValue(text);
    lastRunKnown = false;
    // Two slots per variable: its value at 2*i and its last value at 2*i+1.
    lastRunCells.assign(variables.size() * 2, 0.0);
    failureMessage.clear();
    try {
        parser->addFunction("ROUND", 1, round);
        parser->setExpression(text);
        for (std::size_t i = 0; i < variables.size(); ++i) {
            try {
                cells[i].value = parser->setVariable(variables[i].name, 0.0);
                if (variables[i].withLastValue)
                    cells[i].lastValue = parser->setVariable("LastValueOf_" + variables[i].name, 0.0);
            } catch (const CParserException&) {
                // Records where the names stopped before rethrowing, so the outer catch still
                // keeps the parser's message.
                failedVariableIndex = i;
                throw;
            }
        }
        parser->compile();
        compiled = true;
        repeatable = !parser->getProgram().drawsRandomNumbers();
    } catch (const CParserException& e) {
        failureMessage = e.getMessage();
    }
}

namespace {

// Bit for bit, so that -0 and 0 or two NaNs with other payloads count as a change.
bool sameCell(const double* cell, double remembered) {
    const double value = cell != nullptr ? *cell : 0.0;
    return std::memcmp(&value, &remembered, sizeof value) == 0;
}

} // namespace

double CompiledExpression::evaluateUnlessUnchanged() {
    // Any active read recording learns that its reads alone do not fix this result, even when the
    // cached result is returned below.
    if (!repeatable || readsLastValues)
        noteUnrepeatableValue();
    bool unchanged = repeatable && lastRunKnown && !parser->needsCompile();
    for (std::size_t i = 0; unchanged && i < cells.size(); ++i) {
        unchanged = sameCell(cells[i].value, lastRunCells[2 * i]) &&
                    sameCell(cells[i].lastValue, lastRunCells[2 * i + 1]);
    }
    if (unchanged)
        return lastRunResult;
    // Cleared first so that an evaluation that throws leaves no result to be reused later.
    lastRunKnown = false;
    const double result = parser->evaluate();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        lastRunCells[2 * i] = cells[i].value != nullptr ? *cells[i].value : 0.0;
        lastRunCells[2 * i + 1] = cells[i].lastValue != nullptr ? *cells[i].lastValue : 0.0;
    }
    lastRunResult = result;
    lastRunKnown = true;
    return result;
}
