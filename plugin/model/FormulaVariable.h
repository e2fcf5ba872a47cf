#pragma once
#include "plugin/model/NewDataRef.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class JsonTextWriter;

// One variable of a formula or of an expressive command: a name in the expression and the
// dataref whose value it takes. Formulas also keep the value before its latest change.
class FormulaVariable {
  public:
    static constexpr std::size_t kMaxNameLength = 19;

    const std::string& getName() const { return Name; }
    void setName(const std::string& text);

    // Takes a new reading; when it differs from the current value (or either is NaN) the current
    // value becomes the last value.
    void updateValue(float value);

    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();
    // The same record straight as text.
    void writeText(JsonTextWriter& writer);

    NewDataRef dataref;
    bool deletePending = false; // the editor's confirmed delete
    float currentValue = 0.0f;
    float lastValue = 0.0f;

  private:
    std::string Name;
};

// The "Variables" list of a formula or an expressive command: every member read into variables
// (appended: decimal names in numeric order, then the other names in byte order) returning the
// problems found, and written as a member of the record when there is any variable.
std::string readFormulaVariables(const nlohmann::json& list, std::vector<FormulaVariable>& variables);
void writeFormulaVariables(nlohmann::json& record, std::vector<FormulaVariable>& variables);
// The same "Variables" member straight as text, when there are variables.
void writeFormulaVariablesText(JsonTextWriter& writer, std::vector<FormulaVariable>& variables);
