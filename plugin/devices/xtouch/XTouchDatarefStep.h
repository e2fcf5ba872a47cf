#pragma once
#include <cstdint>
#include <string>

class NewDataRef;

// An encoder's detents applied to its dataref: the step, Min and Max texts of the dataref, its
// Increment Mode 1 Limits, 2 Wrap, 3 Up-Down (any other mode: no limit). Texts that are not
// numbers count as 0.

struct XTouchStepRule {
    std::string increment;
    std::string min;
    std::string max;
    int mode = 0;
    bool reverse = false;
};

// In 64 bits, the result saturated to int32.
int32_t steppedInteger(int64_t value, int detents, const XTouchStepRule& rule);
float steppedDecimal(float value, int detents, const XTouchStepRule& rule);
// The float path when the Increment Amount holds '.', else the integer path; the new value goes
// to the dataref and then its slaves. Nothing for a dataref that is unbound or read-only.
void stepEncoderDataref(NewDataRef& dataref, int detents, bool reverse);
