#pragma once
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/NewDataRef.h"

// A key's numeric dataref: what numeric input writes, with the speech said after it.
class NumericDataref : public NewDataRef {
  public:
    NumericDataref() { NumericDataref::reset(); }

    bool isNumeric() const override { return true; }
    // The dataref part reset and the speech set cleared.
    void reset() override;

    // Read and written with the dataref as its "Speech Set" by the key's reader and writer.
    ConditionalSpeechSet speechSet;
};
