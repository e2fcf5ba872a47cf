#pragma once
#include "plugin/model/Formula.h"
#include "plugin/model/NewDataRef.h"

#include <memory>

class JsonTextWriter;

// A dataref field that can stand for an expression instead: with Use Expression on it answers
// from its formula (never Global) and ignores its dataref fields; with it off it is a plain
// NewDataRef. Most of these never use an expression, so the formula is created on first use.
class ExpressiveDataref : public NewDataRef {
  public:
    ExpressiveDataref() = default;
    ExpressiveDataref(const ExpressiveDataref& other);
    ExpressiveDataref& operator=(const ExpressiveDataref& other);
    ExpressiveDataref(ExpressiveDataref&&) = default;
    ExpressiveDataref& operator=(ExpressiveDataref&&) = default;
    ~ExpressiveDataref() override = default;

    bool isExpressive() const override { return true; }
    bool isNumeric() const override { return false; }
    bool isValid() const override;
    std::string resolve() override;
    std::string getValueText() override;
    void reset() override;
    bool isArray() const override;
    bool isFloat() const override;
    bool isDualTyped() const override;
    bool isCustomString() const override;
    bool isByteArray() const override;
    bool isWritable() const override;
    int getInt() override;
    float getFloat() override;
    // An expression is evaluated once for both.
    DatarefValue getValue() override;

    // The formula, created (reset, not Global) on first use.
    Formula& formula();
    // The formula when one was created, else null.
    const Formula* existingFormula() const { return formulaRecord.get(); }

    // {"Dataref": ..., "Use Expression": ..., "Formula": ...}; the dataref members may also
    // stand directly in the value. Exceptions of the JSON library pass to the caller.
    std::string fromJson(const nlohmann::json& value);
    nlohmann::json toJson();
    // The same record straight as text.
    void writeText(JsonTextWriter& writer);

    bool UseExpression = false;

  private:
    std::unique_ptr<Formula> formulaRecord;
};
