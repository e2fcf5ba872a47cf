#pragma once
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/NewDataRef.h"

#include <nlohmann/json.hpp>

#include <string>

// A key's numeric dataref: what numeric input writes, with the speech said after it.
class NumericDataref : public NewDataRef {
  public:
    NumericDataref() { NumericDataref::reset(); }

    bool isNumeric() const override { return true; }
    // The dataref part reset and the speech set cleared.
    void reset() override;

    ConditionalSpeechSet speechSet;

  protected:
    std::string readSpeechSet(const nlohmann::json& value) override;
    void writeSpeechSet(nlohmann::json& record) override;
};
