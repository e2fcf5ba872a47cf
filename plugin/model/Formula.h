#pragma once
#include "plugin/model/CompiledExpression.h"
#include "plugin/model/FormulaVariable.h"
#include "plugin/model/NewDataRef.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class JsonTextWriter;

// A named expression whose variables are bound to datarefs. A Global formula belongs to the
// configuration's formula set, is evaluated every frame and writes its value to its result
// dataref; the formula inside an expressive dataref is never Global and is evaluated when read.
// The expression is compiled on its first evaluation and again only when its text or its
// variables change.
class Formula {
  public:
    static constexpr std::size_t kMaxNameLength = 99;
    static constexpr std::size_t kMaxFormatLength = 19;

    explicit Formula(bool global = true);

    // Empties every text and variable, result 0, a new ID.
    void reset(bool global);
    void assignNewId();

    // Evaluates, stores the result, writes a Global formula's result dataref; returns the
    // error text ("" on success, else lines each starting with "\n").
    std::string evaluate();
    // A formula that is not Global is evaluated first when asked to.
    float getResult(bool evaluateFirst);
    // Rebinds the result dataref and the variables and evaluates once; collects every problem.
    std::string getErrorText();

    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();
    // The same record straight as text.
    void writeText(JsonTextWriter& writer);

    const std::string& getName() const { return Name; }
    void setName(const std::string& text);
    const std::string& getFormat() const { return Format; }
    void setFormat(const std::string& text);
    const std::string& getExpression() const { return Expression; }
    // Sets the expression as written and rebuilds the prepared expression.
    void setExpression(const std::string& text);
    const std::string& getPreparedExpression() const { return preparedExpression; }
    void stripComments();
    const std::string& getLastErrorText() const { return errorText; }
    float getStoredResult() const { return result; }

    // The parse count of the compiled expression (0 before the first evaluation).
    std::size_t getCompileCount() const;

    // ROUND(x): x rounded to the nearest integer, halves away from zero.
    static double roundCallback(CMathParser* parser, const double* arguments, int count);

    std::vector<FormulaVariable> variables;
    NewDataRef resultDataref;
    int useCount = 0;      // datarefs that refer to this formula, counted by the editor
    bool selected = false; // ticked in the editor's list for copying
    bool Global = true;
    bool UseAsInteger = false;
    bool Locked = false;
    std::string Comments;
    std::string ID; // 32 lowercase hexadecimal digits

  private:
    bool setVariablesOfParser(CompiledExpression& compiled);
    void writeResult();

    std::string Expression;
    std::string preparedExpression;
    std::string Name;
    std::string Format; // printf flags, width and precision used between "%" and "f"
    float result = 0.0f;
    std::string errorText;
    CompiledExpressionSlot compiledExpression;
};
