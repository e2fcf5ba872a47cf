/*
 * Implements a formula's reset, naming, comment stripping and evaluation. evaluate rebuilds the
 * compiled expression only when the prepared text, the variable count or a variable's name or
 * bound state changed. It then loads each variable's current and previous values into the parser
 * cells and evaluates. A Global formula also writes the result to its result dataref. The error
 * text is rebuilt on every evaluation as lines that each start with "\n".
 */
#include "plugin/model/Formula.h"

#include "common/Text.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/SafeFormat.h"
#include "plugin/model/CommentStripping.h"
#include "plugin/model/KeyModelRevision.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kFormulaIdLength = 32;
// Size of the custom-string result text; the buffer below adds one byte for the terminator.
constexpr std::size_t kMaxCustomStringText = 199;

} // namespace

Formula::Formula(bool global) {
    reset(global);
}

void Formula::reset(bool global) {
    noteKeyModelEdit();
    Expression.clear();
    preparedExpression.clear();
    Comments.clear();
    errorText.clear();
    Name.clear();
    Format.clear();
    result = 0.0f;
    variables.clear();
    resultDataref.reset();
    Global = global;
    UseAsInteger = false;
    Locked = false;
    useCount = 0;
    // A reset formula takes a new ID instead of keeping the one it had.
    assignNewId();
}

void Formula::assignNewId() {
    ID = generate_uuid(kFormulaIdLength);
}

void Formula::setName(const std::string& text) {
    Name = limitText(text, kMaxNameLength);
}

void Formula::setFormat(const std::string& text) {
    Format = limitText(text, kMaxFormatLength);
}

void Formula::setExpression(const std::string& text) {
    Expression = text;
    stripComments();
}

void Formula::stripComments() {
    noteKeyModelEdit();
    // Only the comment-stripped preparedExpression is compiled; Expression keeps the text as
    // written for display and saving.
    preparedExpression = stripExpressionComments(Expression);
}

std::size_t Formula::getCompileCount() const {
    const CompiledExpression* compiled = compiledExpression.peek();
    // peek leaves the slot unbuilt, so asking does not compile anything.
    return compiled ? compiled->getBuildCount() : 0;
}

double Formula::roundCallback(CMathParser*, const double* arguments, int count) {
    // Any other argument count gives 0 instead of an error. std::round rounds halves away from
    // zero: 2.5 gives 3 and -2.5 gives -3.
    return count == 1 ? std::round(arguments[0]) : 0.0;
}

// Reads every variable's dataref and stores the values in the parser; false when the parser
// refused a variable's name, which ends the evaluation there.
bool Formula::setVariablesOfParser(CompiledExpression& compiled) {
    for (std::size_t i = 0; i < variables.size(); ++i) {
        FormulaVariable& variable = variables[i];
        const bool bound = variable.dataref.isValid();
        if (bound)
            variable.updateValue(variable.dataref.getFloat());
        // The variable the parser refused still has its dataref read before evaluation stops;
        // variables after it are neither read nor loaded.
        if (i == compiled.failedVariable())
            return false;
        if (bound) {
            *compiled.valueCell(i) = variable.currentValue;
            *compiled.lastValueCell(i) = variable.lastValue;
        } else {
            *compiled.valueCell(i) = 0.0;
            // An unbound variable does not stop evaluation: the expression sees 0 for it and one
            // error line is added.
            errorText += "\nInvalid dataref for variable: " + variable.getName();
        }
    }
    return true;
}

std::string Formula::evaluate() {
    errorText.clear();
    CompiledExpression& compiled = compiledExpression.get();
    // Binding or unbinding a variable changes its key, so the next evaluation rebuilds the
    // compiled expression.
    const auto keyAt = [this](std::size_t i) {
        return CompiledExpression::VariableKey{&variables[i].getName(), variables[i].dataref.isValid()};
    };
    if (!compiled.isBuiltFor(preparedExpression, variables.size(), keyAt)) {
        std::vector<CompiledExpression::Variable> definitions;
        for (const FormulaVariable& variable : variables)
            definitions.push_back({variable.getName(), variable.dataref.isValid()});
        compiled.build(preparedExpression, definitions, roundCallback);
    }
    // The variables are read even when compiling failed, which keeps their current and last values
    // up to date.
    if (!setVariablesOfParser(compiled) || !compiled.isCompiled()) {
        errorText += "\nExpression Error: " + compiled.failure();
        return errorText;
    }
    try {
        result = narrowToFloat(compiled.evaluateUnlessUnchanged());
    } catch (const CParserException& e) {
        // On a parser exception the result keeps its previous value and no result dataref is
        // written.
        errorText += "\nExpression Error: " + e.getMessage();
        return errorText;
    }
    writeResult();
    return errorText;
}

void Formula::writeResult() {
    // Only a Global formula with a valid result dataref writes its result.
    if (Global && resultDataref.isValid()) {
        if (!resultDataref.isWritable()) {
            errorText += "\nRead Only Result dataref: " + resultDataref.getName();
        } else if (resultDataref.isCustomString()) {
            // Builds "%" + Format + "f". A Format of ".2" gives "%.2f", so 3.14159 is written as
            // "3.14". The array is 22 bytes: "%", at most 19 Format bytes, "f" and the terminator.
            // Initialising it from "%" zero-fills the rest, which terminates the text after copy.
            char format[kMaxFormatLength + 3] = "%";
            Format.copy(format + 1, kMaxFormatLength);
            std::strcat(format, "f");
            char text[kMaxCustomStringText + 1];
            formatNumber(text, sizeof text, format, result, "%f");
            resultDataref.setString(text);
        } else {
            resultDataref.setFloat(result);
        }
    } else if (!resultDataref.getName().empty()) {
        errorText += "\nInvalid Result dataref: " + resultDataref.getName();
    }
}

float Formula::getResult(bool evaluateFirst) {
    // A Global formula returns its stored result from its last evaluation without evaluating
    // again.
    if (!Global && evaluateFirst)
        evaluate();
    return result;
}

std::string Formula::getErrorText() {
    std::string text;
    // The result dataref is resolved only when it has a name, so leaving it empty is not an error.
    if (!resultDataref.getName().empty()) {
        const std::string problem = resultDataref.resolve();
        if (!problem.empty())
            text += "Result Dataref Error: " + problem;
    }
    for (FormulaVariable& variable : variables) {
        const std::string problem = variable.dataref.resolve();
        if (!problem.empty())
            text += "\nVariable: " + variable.getName() + " Dataref Error: " + problem;
    }
    // Evaluating after the datarefs are resolved makes the evaluation use their new bindings.
    const std::string evaluation = evaluate();
    if (!evaluation.empty())
        text += "\n" + evaluation;
    return text;
}
