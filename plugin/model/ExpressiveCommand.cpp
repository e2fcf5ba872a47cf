/*
 * Evaluates a user expression and writes its float result to a result dataref and that dataref's
 * slave datarefs, gathering every problem into a status text returned to the caller. Each
 * evaluation first fills three fixed variables (key state, numeric buffer length and its leading
 * number), then one cell per command variable read from its dataref. The compiled expression is
 * cached and rebuilt only when the prepared text or the variable names change. With DualTrigger, a
 * press records a latch so that releaseTry can evaluate once more with the key up.
 */
#include "plugin/model/ExpressiveCommand.h"

#include "common/Md5.h"
#include "plugin/base/FiniteValue.h"
#include "plugin/base/NumericCast.h"
#include "plugin/model/CommentStripping.h"
#include "plugin/model/NumericBufferAccess.h"

#include <cmath>

namespace {

// The variables every evaluation defines before the command's own.
const char* const kFixedVariables[] = {"qnt_key_down", "qnt_number_buffer_length", "qnt_number_buffer_value"};
// This must match kFixedVariables, since runExpression fills cells 0, 1 and 2 by index.
constexpr std::size_t kFixedVariableCount = 3;

// The strings are built once and live for the whole program, so the pointers that keyAt stores in
// a VariableKey stay valid.
const std::string& fixedVariableName(std::size_t i) {
    static const std::string names[kFixedVariableCount] = {kFixedVariables[0], kFixedVariables[1],
                                                           kFixedVariables[2]};
    return names[i];
}

const char* nonFiniteName(float value) {
    if (std::isnan(value))
        return "nan";
    return value > 0 ? "inf" : "-inf";
}

} // namespace

// One argument gives std::round, halves away from zero (2.5 gives 3, -2.5 gives -3). Any other
// count gives 0.
double ExpressiveCommand::roundCallback(CMathParser*, const double* arguments, int count) {
    return count == 1 ? std::round(arguments[0]) : 0.0;
}

// Stripping on every set keeps preparedExpression, the text that is compiled, in step with
// Expression.
void ExpressiveCommand::setExpression(const std::string& text) {
    Expression = text;
    stripComments();
}

void ExpressiveCommand::stripComments() {
    preparedExpression = stripExpressionComments(Expression);
}

std::size_t ExpressiveCommand::getCompileCount() const {
    const CompiledExpression* compiled = compiledExpression.peek();
    return compiled ? compiled->getBuildCount() : 0;
}

void ExpressiveCommand::reset() {
    Name.clear();
    statusText.clear();
    Expression.clear();
    Comments.clear();
    variables.clear();
    resultDataref.reset();
    DualTrigger = false;
    keyDownLatch = false;
    AllowNumberBufferInput = false;
}

// The latch keeps whether the last evaluation was a press. releaseTry acts only when it is true.
std::string ExpressiveCommand::evaluate(bool keyDown) {
    if (DualTrigger)
        keyDownLatch = keyDown;
    return evaluateHalf(keyDown);
}

std::string ExpressiveCommand::evaluateHalf(bool keyDown) {
    statusText.clear();
    float value = 0.0f;
    if (runExpression(keyDown, value))
        writeResult(value);
    // The buffer is cleared on key-down whether or not the run succeeded. Its value was read
    // earlier in runExpression.
    if (keyDown && AllowNumberBufferInput)
        clearNumericBufferAndWindow();
    return statusText;
}

void ExpressiveCommand::releaseTry() {
    if (DualTrigger && keyDownLatch) {
        tryPressed = false;
        // This evaluation sets the latch back to false, so a second releaseTry does nothing.
        evaluate(false);
    }
}

// Evaluates the expression; false (with the status text filled in) when the parser failed.
bool ExpressiveCommand::runExpression(bool keyDown, float& value) {
    CompiledExpression& compiled = compiledExpression.get();
    const std::size_t count = kFixedVariableCount + variables.size();
    const auto keyAt = [this](std::size_t i) {
        const std::string& name =
            i < kFixedVariableCount ? fixedVariableName(i) : variables[i - kFixedVariableCount].getName();
        return CompiledExpression::VariableKey{&name, false};
    };
    // The build is skipped when the same text and variable names are already compiled. In that
    // case only the cell values are refreshed.
    if (!compiled.isBuiltFor(preparedExpression, count, keyAt)) {
        std::vector<CompiledExpression::Variable> definitions;
        for (std::size_t i = 0; i < count; ++i)
            definitions.push_back({*keyAt(i).name, false});
        compiled.build(preparedExpression, definitions, roundCallback);
    }
    const std::string buffer = readNumericBuffer();
    *compiled.valueCell(0) = keyDown ? 1.0 : 0.0;
    *compiled.valueCell(1) = static_cast<double>(buffer.size());
    *compiled.valueCell(2) = leadingDecimal(buffer.c_str());
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const std::size_t cell = kFixedVariableCount + i;
        // Cells from the variable the build reports as failed onward are left unassigned.
        if (cell == compiled.failedVariable())
            break;
        FormulaVariable& variable = variables[i];
        if (variable.dataref.isValid()) {
            *compiled.valueCell(cell) = variable.dataref.getFloat();
        } else {
            *compiled.valueCell(cell) = 0.0;
            // A bad dataref gives its variable 0 and a message, and evaluation still goes on.
            statusText += "\nInvalid dataref for variable: " + variable.getName();
        }
    }
    // The compile failure is checked after the variables, so dataref messages are reported along
    // with it.
    if (!compiled.isCompiled()) {
        statusText += "\nExpression Error: " + compiled.failure();
        return false;
    }
    try {
        value = narrowToFloat(compiled.evaluate());
    } catch (const CParserException& e) {
        statusText += "\nExpression Error: " + e.getMessage();
        return false;
    }
    return true;
}

void ExpressiveCommand::writeResult(float value) {
    if (!isWritableDatarefValue(value, resultDataref.getName())) {
        statusText += std::string("\nThe result is not a number a dataref can take: ") + nonFiniteName(value);
        return;
    }
    // Slaves are written only after the master is written. A read-only slave is reported by name,
    // and the other slaves are still written.
    if (resultDataref.isValid() && resultDataref.isWritable()) {
        resultDataref.setFloat(value);
        for (NewDataRef& slave : resultDataref.slaveDatarefs) {
            if (slave.isWritable())
                slave.setFloat(value);
            else
                statusText += "\nRead Only Result dataref: " + slave.getName();
        }
    } else if (resultDataref.isValid()) {
        statusText += "\nRead Only Result dataref: " + resultDataref.getName();
    } else if (!resultDataref.getName().empty()) {
        statusText += "\nInvalid Result dataref: " + resultDataref.getName();
    } else {
        statusText += "\nYou must specify a result dataref";
    }
}

void ExpressiveCommand::updateFingerprint() {
    // Compact JSON with invalid UTF-8 replaced, so dumping cannot throw on bad text and the hash
    // depends only on the command's content.
    fingerprint = md5Hex(toJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
