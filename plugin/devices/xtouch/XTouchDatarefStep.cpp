/*
 * Steps a writable dataref by an encoder's detents and writes the result to the dataref and each
 * of its slave datarefs. The Increment Amount text picks the path: with a '.' the float path,
 * otherwise the 64-bit integer path. Both paths turn the rule's increment, min and max texts into
 * numbers, then add or subtract detents times the step. The sum is then bounded by the shared
 * limited() rule.
 */
#include "plugin/devices/xtouch/XTouchDatarefStep.h"

#include "plugin/base/NumericCast.h"
#include "plugin/model/NewDataRef.h"

#include <limits>

namespace {

enum StepLimit { kLimits = 1, kWrap = 2, kUpDown = 3 };

// Example with step 2, min 0, max 10 and next 11: Limits gives 10, Wrap jumps to 0, Up-Down gives
// 10-2 = 8. With next -1, Up-Down gives 0+2 = 2. Only a value past a bound is changed.
template <typename Number> Number limited(Number next, Number step, Number min, Number max, int mode) {
    switch (mode) {
    case kLimits:
        return next > max ? max : next < min ? min : next;
    case kWrap:
        return next > max ? min : next < min ? max : next;
    case kUpDown:
        return next > max ? max - step : next < min ? min + step : next;
    default:
        return next;
    }
}

int32_t saturated(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

} // namespace

// The product and sum are taken in int64, so many detents times a large step cannot overflow
// before saturated() clamps the result into int32.
int32_t steppedInteger(int64_t value, int detents, const XTouchStepRule& rule) {
    const int64_t step = leadingInteger(rule.increment);
    const int64_t min = leadingInteger(rule.min);
    const int64_t max = leadingInteger(rule.max);
    const int64_t change = static_cast<int64_t>(detents) * step;
    const int64_t next = rule.reverse ? value - change : value + change;
    return saturated(limited(next, step, min, max, rule.mode));
}

float steppedDecimal(float value, int detents, const XTouchStepRule& rule) {
    const auto step = static_cast<float>(leadingDecimal(rule.increment.c_str()));
    const auto min = static_cast<float>(leadingDecimal(rule.min.c_str()));
    const auto max = static_cast<float>(leadingDecimal(rule.max.c_str()));
    const float change = static_cast<float>(detents) * step;
    const float next = rule.reverse ? value - change : value + change;
    return limited(next, step, min, max, rule.mode);
}

void stepEncoderDataref(NewDataRef& dataref, int detents, bool reverse) {
    if (dataref.getHandle() == nullptr || !dataref.isWritable()) {
        return;
    }
    const XTouchStepRule rule{dataref.getIncrementAmount(), dataref.getMin(), dataref.getMax(),
                              dataref.IncrementMode, reverse};
    // An increment such as "0.5" takes the float path and "1" the integer path. Each slave
    // receives the master's new value; slaves are not stepped from their own values.
    if (rule.increment.find('.') != std::string::npos) {
        const float next = steppedDecimal(dataref.getFloat(), detents, rule);
        dataref.setFloat(next);
        for (NewDataRef& slave : dataref.slaveDatarefs) {
            slave.setFloat(next);
        }
        return;
    }
    const int32_t next = steppedInteger(dataref.getInt(), detents, rule);
    dataref.setInt(next);
    for (NewDataRef& slave : dataref.slaveDatarefs) {
        slave.setInt(next);
    }
}
