#include "plugin/model/CompiledExpression.h"

void CompiledExpression::build(const std::string& text, const std::vector<Variable>& variables,
                               ParserFunction round) {
    ++buildCount;
    parser = std::make_unique<CMathParser>();
    builtText = text;
    builtVariables = variables;
    cells.assign(variables.size(), Cells{});
    failedVariableIndex = kNoVariable;
    compiled = false;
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
                failedVariableIndex = i;
                throw;
            }
        }
        parser->compile();
        compiled = true;
    } catch (const CParserException& e) {
        failureMessage = e.getMessage();
    }
}
