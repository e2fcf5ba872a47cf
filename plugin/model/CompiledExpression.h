#pragma once
#include "plugin/model/MathParser.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A parser kept between the evaluations of one formula or expressive command. It is built the
// way a fresh parser would be for each evaluation - the extra function, the text, the variables
// in order, then compile - but only when the text or the variable list changed; otherwise an
// evaluation just stores the variables' values in their cells and runs the compiled program.
class CompiledExpression {
  public:
    static constexpr std::size_t kNoVariable = static_cast<std::size_t>(-1);

    struct Variable {
        std::string name;
        bool withLastValue; // also defines "LastValueOf_" + name
    };

    // How a caller names its variable i when asking whether the build is current.
    struct VariableKey {
        const std::string* name;
        bool withLastValue;
    };

    // True when built for this text and these variables; compares without allocating.
    template <class KeyAt> bool isBuiltFor(const std::string& text, std::size_t count, KeyAt keyAt) const;

    void build(const std::string& text, const std::vector<Variable>& variables, ParserFunction round);

    // The variable whose name the parser refused (kNoVariable when none); evaluation stops there.
    std::size_t failedVariable() const { return failedVariableIndex; }
    bool isCompiled() const { return compiled; }
    // The parser's message for a refused name or a failed compile.
    const std::string& failure() const { return failureMessage; }

    double* valueCell(std::size_t variable) { return cells[variable].value; }
    double* lastValueCell(std::size_t variable) { return cells[variable].lastValue; }
    // Runs the compiled program; throws CParserException.
    double evaluate() { return parser->evaluate(); }
    // As evaluate, but gives the last run's result again when every cell holds the value it held
    // then and the program draws no random numbers (ROUND, the one added function, is pure).
    double evaluateUnlessUnchanged();

    // How many times the text was parsed; the tests check that unchanged texts are not.
    std::size_t getBuildCount() const { return buildCount; }

  private:
    struct Cells {
        double* value = nullptr;
        double* lastValue = nullptr;
    };

    std::unique_ptr<CMathParser> parser;
    std::string builtText;
    std::vector<Variable> builtVariables;
    std::vector<Cells> cells;
    std::size_t failedVariableIndex = kNoVariable;
    bool compiled = false;
    std::string failureMessage;
    std::size_t buildCount = 0;
    bool repeatable = false;
    bool readsLastValues = false; // then a recording of the reads does not tell the result
    bool lastRunKnown = false;
    double lastRunResult = 0.0;
    std::vector<double> lastRunCells; // value and last value of each variable, sized by build
};

// Holds a CompiledExpression for a record that may be copied: a copy starts without one and
// builds its own on first use, so no copy ever points into another record's parser.
class CompiledExpressionSlot {
  public:
    CompiledExpressionSlot() = default;
    CompiledExpressionSlot(const CompiledExpressionSlot&) {}
    CompiledExpressionSlot& operator=(const CompiledExpressionSlot&) {
        compiled.reset();
        return *this;
    }
    CompiledExpressionSlot(CompiledExpressionSlot&&) noexcept = default;
    CompiledExpressionSlot& operator=(CompiledExpressionSlot&&) noexcept = default;

    CompiledExpression& get() {
        if (!compiled)
            compiled = std::make_unique<CompiledExpression>();
        return *compiled;
    }
    const CompiledExpression* peek() const { return compiled.get(); }
    void reset() { compiled.reset(); }

  private:
    std::unique_ptr<CompiledExpression> compiled;
};

template <class KeyAt>
bool CompiledExpression::isBuiltFor(const std::string& text, std::size_t count, KeyAt keyAt) const {
    if (!parser || text != builtText || count != builtVariables.size())
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const VariableKey key = keyAt(i);
        if (key.withLastValue != builtVariables[i].withLastValue || builtVariables[i].name != *key.name)
            return false;
    }
    return true;
}
