/*
 * Turns a key value-drag into a value. The start value moves by the X distance, or by the Y
 * distance with upward positive, times the factor, and is then held between the Min and Max texts.
 * The wrap modes instead add or subtract the span, up to 100 times. Empty limit texts mean no
 * limit on that side.
 */
#include "plugin/devices/virtual/VirtualKeyDrag.h"

#include "plugin/base/NumericCast.h"

namespace {

constexpr int kMostLaps = 100;

bool readLimit(const std::string& text, float& value) {
    if (text.empty()) {
        return false;
    }
    value = narrowToFloat(leadingDecimal(text.c_str()));
    return true;
}

bool wraps(int mode) {
    return mode == 17 || mode == 18;
}

bool alongY(int mode) {
    return mode == 16 || mode == 18;
}

} // namespace

bool isDragMode(int mode) {
    return mode >= kFirstDragMode && mode <= 18;
}

float draggedValue(const KeyDragInput& drag) {
    const float delta = alongY(drag.mode) ? -(drag.dragY * drag.factor) : drag.dragX * drag.factor;
    float value = drag.startValue + delta;
    float minimum = 0.0f;
    float maximum = 0.0f;
    const bool hasMin = readLimit(drag.minText, minimum);
    const bool hasMax = readLimit(drag.maxText, maximum);
    // Wrapping needs both limits and a positive span; with min 0 and max 360, -30 becomes 330.
    const bool wrapping = wraps(drag.mode) && hasMin && hasMax && maximum > minimum;
    if (hasMin && value < minimum) {
        if (wrapping) {
            for (int lap = 0; lap < kMostLaps && value < minimum; ++lap) {
                value += maximum - minimum;
            }
        } else {
            value = minimum;
        }
    }
    if (hasMax && value > maximum) {
        if (wrapping) {
            for (int lap = 0; lap < kMostLaps && value > maximum; ++lap) {
                value -= maximum - minimum;
            }
        } else {
            value = maximum;
        }
    }
    return value;
}
