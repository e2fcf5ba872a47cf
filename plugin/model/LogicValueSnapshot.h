#pragma once
#include "plugin/model/NewDataRef.h"

// A dataref's value as read once, standing in for that dataref while several logic tests look at
// it: each test reads it from here instead of reading the dataref (or evaluating its expression)
// again. It carries the type bits the tests choose their comparison by.
class LogicValueSnapshot : public NewDataRef {
  public:
    void take(const NewDataRef& source, DatarefValue value) {
        value_ = value;
        float_ = source.isFloat();
        dualTyped_ = source.isDualTyped();
        ScaleFactor = source.ScaleFactor;
    }

    bool isValid() const override { return true; }
    bool isFloat() const override { return float_; }
    bool isDualTyped() const override { return dualTyped_; }
    int getInt() override { return value_.integer; }
    float getFloat() override { return value_.decimal; }
    DatarefValue getValue() override { return value_; }

  private:
    DatarefValue value_;
    bool float_ = false;
    bool dualTyped_ = false;
};
