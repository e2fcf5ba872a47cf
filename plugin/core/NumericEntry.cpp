/*
 * Keeps the typed number in one fixed, zero-filled character buffer, shows it through display
 * callbacks installed from outside and applies it to a dataref. applyNumericInput is the entry
 * point. A typed text is scaled by Multiply By, checked against MIN and MAX and written to the
 * dataref and its slaves. An empty text steps the current value by the dataref's increment mode.
 * Speech follows a write only for numeric datarefs while numeric speech is enabled.
 */
#include "plugin/core/NumericEntry.h"

#include "plugin/base/MessageBoxes.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/core/PluginDatarefs.h"
#include "plugin/core/Speech.h"
#include "plugin/model/NewDataRef.h"
#include "plugin/model/NumericDataref.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Modes 8 to 13 have no names here; clickStep tells them apart by their number.
enum IncrementMode {
    kLimits = 1,
    kWrap = 2,
    kUpDown = 3,
    kUp = 4,
    kDown = 5,
    kSet = 6,
    kTopClick = 7,
    kRightClickDownWrap = 14,
};

constexpr int kClickRightHalf = 1;
constexpr int kClickBottomHalf = 2;
const char* const kErrorTitle = "Tovenal Error";

// Returned as a reference to the array, so its size stays part of the type.
char (&numericBuffer())[kNumericBufferSize] {
    static char buffer[kNumericBufferSize] = {};
    return buffer;
}

NumericEntryDisplay& display() {
    static NumericEntryDisplay installed;
    return installed;
}

// An increment larger than the range would bounce past the other limit: it stops there.
float upDown(float value, const IncrementStep& step, bool& goingDown) {
    // With low 0, high 10 and increment 4 going up, 8 becomes 12, then 6, and the direction turns.
    // With increment 15, 0 goes to 15, back to -5, and the clamp stops it at 0.
    if (!goingDown) {
        value += step.increment;
        if (value > step.high) {
            value = step.high - step.increment;
            goingDown = true;
        }
    } else {
        value -= step.increment;
        if (value < step.low) {
            value = step.low + step.increment;
            goingDown = false;
        }
    }
    return std::clamp(value, step.low, step.high);
}

// Modes 7 to 14: the click's half of the key decides the direction.
float clickStep(int mode, float value, const IncrementStep& step) {
    // Odd modes (7, 9, 11, 13) look at the top half, even ones at the right half. Modes from 11
    // reverse the direction, and 9, 10, 13 and 14 wrap instead of stopping at a limit. Mode 7
    // clicked in the top half goes up; mode 14 clicked in the right half goes down and wraps to
    // high below low.
    const bool topVariant = (mode - kTopClick) % 2 == 0;
    const bool inHalf =
        topVariant ? (step.clickArea & kClickBottomHalf) == 0 : (step.clickArea & kClickRightHalf) != 0;
    const bool halfStepsDown = mode >= 11;
    const bool wrap = mode == 9 || mode == 10 || mode == 13 || mode == 14;
    if (inHalf != halfStepsDown) {
        value += step.increment;
        return value > step.high ? (wrap ? step.low : step.high) : value;
    }
    value -= step.increment;
    return value < step.low ? (wrap ? step.high : step.low) : value;
}

void writeWithSlaves(NewDataRef& dataref, float value) {
    // The slaves get the same value; no write result is checked.
    dataref.setFloat(value);
    for (NewDataRef& slave : dataref.slaveDatarefs) {
        slave.setFloat(value);
    }
}

bool hasUsableLimits(NewDataRef& dataref, IncrementStep& step) {
    // Fills the limits and the increment, taking the absolute amount, or 1 when none is set; a
    // missing limit or MIN not below MAX shows a message box.
    const char* name = dataref.getName().c_str();
    if (dataref.getMin().empty() || dataref.getMax().empty()) {
        showMessageBox(kErrorTitle, "Dataref %s needs to have both a MIN and MAX value specified", name);
        return false;
    }
    step.low = decimalValue(dataref.getMin());
    step.high = decimalValue(dataref.getMax());
    step.increment =
        dataref.getIncrementAmount().empty() ? 1.0f : std::fabs(decimalValue(dataref.getIncrementAmount()));
    if (step.low >= step.high) {
        showMessageBox(kErrorTitle, "Dataref %s needs to have a MIN value less then the MAX value specified",
                       name);
        return false;
    }
    return true;
}

bool stepsTheIntegerValue(const NewDataRef& dataref) {
    // "1" or an empty amount steps the integer value; "0.5" and also "1.0" step the float value.
    const std::string& amount = dataref.getIncrementAmount();
    return amount.empty() || amount.find('.') == std::string::npos;
}

// Whole-number amounts step the integer value, others the float value.
float currentValueForStep(NewDataRef& dataref) {
    return stepsTheIntegerValue(dataref) ? static_cast<float>(dataref.getInt()) : dataref.getFloat();
}

// The integer value of a float dataref is its value times Scale Factor: the step is taken on that
// scale (its limits and amount too) and written back on the dataref's own.
float stepScale(const NewDataRef& dataref) {
    // With ScaleFactor 100, a float dataref at 1.25 reads as 125; a step of 1 gives 126, written
    // back as 1.26.
    const bool scaledReading = stepsTheIntegerValue(dataref) && dataref.isFloat() && dataref.ScaleFactor != 0;
    return scaledReading ? static_cast<float>(dataref.ScaleFactor) : 1.0f;
}

void speakNumericDataref(NewDataRef& dataref, const char* number, NewDataRef* speechSource) {
    if (!GlobalSettings().enableNumericSpeech) {
        return;
    }
    // Only a NumericDataref carries a speech set; other datarefs are written silently.
    if (auto* numeric = dynamic_cast<NumericDataref*>(&dataref)) {
        speakFromSpeechSet(number, numeric->speechSet, &dataref, speechSource);
    }
}

NumericInputResult writeTypedValue(NewDataRef& dataref, const std::string& text, NewDataRef* speechSource) {
    float value = 0.0f;
    if (!typedValueWithinLimits(text, dataref.MultiplyBy, dataref.getMin(), dataref.getMax(), value)) {
        return NumericInputResult::kOutOfLimits;
    }
    writeWithSlaves(dataref, value);
    speakNumericDataref(dataref, text.c_str(), speechSource);
    return NumericInputResult::kWritten;
}

NumericInputResult stepDataref(NewDataRef& dataref, NewDataRef* speechSource) {
    IncrementStep step;
    if (!hasUsableLimits(dataref, step)) {
        return NumericInputResult::kBadLimits;
    }
    step.radioValue = dataref.RadioValue;
    // The click area is read for every step but matters only to the click modes.
    step.clickArea = getVirtualClickArea();
    const float value =
        stepIncrementMode(dataref.IncrementMode, currentValueForStep(dataref), step, dataref.upDownDirection);
    // The Radio Value is the dataref's own value; every other step is on the scale it was read.
    writeWithSlaves(dataref, dataref.IncrementMode == kSet ? value : value / stepScale(dataref));
    speakNumericDataref(dataref, nullptr, speechSource);
    return NumericInputResult::kWritten;
}

} // namespace

char* getNumericBuffer() {
    return numericBuffer();
}

void clearNumericBuffer() {
    std::memset(numericBuffer(), 0, kNumericBufferSize);
}

void appendNumericCharacter(char c) {
    const size_t length = std::strlen(numericBuffer());
    // Characters past kNumericBufferLength are dropped; the terminator is rewritten after each
    // one.
    if (length < kNumericBufferLength) {
        numericBuffer()[length] = c;
        numericBuffer()[length + 1] = '\0';
    }
}

void removeLastNumericCharacter() {
    const size_t length = std::strlen(numericBuffer());
    if (length > 0) {
        numericBuffer()[length - 1] = '\0';
    }
}

int numericBufferLength() {
    // strnlen keeps the count within the buffer even without a terminator.
    return static_cast<int>(strnlen(numericBuffer(), kNumericBufferSize));
}

float numericBufferValue() {
    return decimalValue(numericBuffer());
}

void setNumericEntryDisplay(NumericEntryDisplay installed) {
    display() = std::move(installed);
}

void showNumericText(const char* text) {
    // Without an installed display nothing is shown.
    if (display().setText) {
        display().setText(text);
    }
}

void showNumericBuffer() {
    showNumericText(numericBuffer());
}

void showNumericOutOfLimits() {
    if (display().setOutOfLimits) {
        display().setOutOfLimits(true);
    }
}

float decimalValue(const std::string& text) {
    return narrowToFloat(leadingDecimal(text.c_str()));
}

bool typedValueWithinLimits(const std::string& text, const std::string& multiplyBy, const std::string& min,
                            const std::string& max, float& value) {
    // Multiply By is applied before the limits, so MIN and MAX bound the written value: "5" with
    // factor 10 and MAX 40 gives 50, refused with speech and the out-of-limits display. Empty
    // limits are not checked.
    value = decimalValue(text);
    if (!multiplyBy.empty()) {
        value *= decimalValue(multiplyBy);
    }
    if (!min.empty() && value < decimalValue(min)) {
        queueSpeech("The dataref can not be set to a value less than %s", min.c_str());
        showNumericOutOfLimits();
        return false;
    }
    if (!max.empty() && value > decimalValue(max)) {
        queueSpeech("The dataref can not be set to a value greater than %s", max.c_str());
        showNumericOutOfLimits();
        return false;
    }
    return true;
}

float stepIncrementMode(int mode, float value, const IncrementStep& step, bool& goingDown) {
    // A wrap with low 0, high 10 and increment 2 turns 10 into 12, past high, so into 0. Modes
    // outside 1 to 14 return the value unchanged.
    switch (mode) {
    case kLimits:
    case kUpDown:
        return upDown(value, step, goingDown);
    case kWrap:
        value += step.increment;
        return value > step.high ? step.low : value;
    case kUp:
        return std::fmin(step.high, value + step.increment);
    case kDown:
        return std::fmax(step.low, value - step.increment);
    case kSet:
        return step.radioValue;
    default:
        return mode >= kTopClick && mode <= kRightClickDownWrap ? clickStep(mode, value, step) : value;
    }
}

NumericInputResult applyNumericInput(NewDataRef& dataref, const std::string& text, NewDataRef* speechSource) {
    if (dataref.getHandle() == nullptr) {
        return NumericInputResult::kNothing;
    }
    if (!text.empty()) {
        return writeTypedValue(dataref, text, speechSource);
    }
    // An empty text with a mode outside 1 to 14 changes nothing.
    if (dataref.IncrementMode < kLimits || dataref.IncrementMode > kRightClickDownWrap) {
        return NumericInputResult::kNothing;
    }
    return stepDataref(dataref, speechSource);
}
