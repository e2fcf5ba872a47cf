// What a dial does: presses, turns and touch taps of its encoders, and the configuration's timer
// for long dial presses and the return to the primary encoder.
#include "plugin/streamdeck/SDConfiguration.h"
#include "plugin/streamdeck/SDEncoder.h"
#include "plugin/streamdeck/SDKeyPress.h"
#include "plugin/streamdeck/StreamDeckManager.h"

#include "plugin/base/Logging.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/KeyModelServices.h"

#include "common/Clock.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace {
// A single turn is limited to 100 ticks either way.
constexpr int32_t kMaxTicks = 100;
// The configuration's timer does its work at most once every 60 ms.
constexpr int64_t kTickPeriodMs = 60;

// These are compared with the dataref's IncrementMode. Any other value leaves the turned value
// unbounded.
enum EncoderIncrementMode { kIncrementLimits = 1, kIncrementWrap = 2, kIncrementUpDown = 3 };

// atoi's reading (blanks, sign, leading digits; 0 without digits), saturating instead of overflowing.
int64_t readSaturatingInt(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Capping the digits at INT32_MAX + 1 keeps the int64 from overflowing and still reads
        // "-2147483648" exactly. For example, "  -99999999999" gives -2147483648 and "+7x" gives
        // 7.
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t(INT32_MAX) + 1);
    }
    return std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX);
}

// For min 0, max 10, step 2 and value 12, Limits gives 10, Wrap gives 0 and UpDown gives 8. Values
// already inside the range pass through unchanged.
template <typename T> T applyIncrementMode(int mode, T value, T step, T minimum, T maximum) {
    if (mode == kIncrementLimits) {
        return value > maximum ? maximum : value < minimum ? minimum : value;
    }
    if (mode == kIncrementWrap) {
        return value > maximum ? minimum : value < minimum ? maximum : value;
    }
    if (mode == kIncrementUpDown) {
        return value > maximum ? maximum - step : value < minimum ? minimum + step : value;
    }
    return value;
}

// The sum is worked out in int64, and reverse negates the change before limits apply. For example,
// value 5, step 3 and ticks -2 give -1, which Limits raises to 0. The same clamped value goes to
// the dataref and every slave.
void turnIntegerDataref(NumericDataref& dataref, int32_t ticks, bool reverse) {
    const int64_t step = readSaturatingInt(dataref.getIncrementAmount());
    const int64_t change = int64_t(ticks) * step;
    int64_t value = int64_t(dataref.getInt()) + (reverse ? -change : change);
    value =
        applyIncrementMode<int64_t>(dataref.IncrementMode, value, step, readSaturatingInt(dataref.getMin()),
                                    readSaturatingInt(dataref.getMax()));
    const int written = static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    dataref.setInt(written);
    for (NewDataRef& slave : dataref.slaveDatarefs) {
        slave.setInt(written);
    }
}

// The float path reads the step, minimum and maximum with leadingDecimal, computes in double and
// writes one float to the dataref and each slave.
void turnFloatDataref(NumericDataref& dataref, int32_t ticks, bool reverse) {
    const double step = leadingDecimal(dataref.getIncrementAmount().c_str());
    const double change = ticks * step;
    double value = double(dataref.getFloat()) + (reverse ? -change : change);
    value = applyIncrementMode<double>(dataref.IncrementMode, value, step,
                                       leadingDecimal(dataref.getMin().c_str()),
                                       leadingDecimal(dataref.getMax().c_str()));
    const float written = static_cast<float>(value);
    dataref.setFloat(written);
    for (NewDataRef& slave : dataref.slaveDatarefs) {
        slave.setFloat(written);
    }
}

// An expressive command is evaluated with true, then with false when it is DualTrigger. An unknown
// name does nothing. Other commands are queued only when they have a handle, as single steps in
// mode Single.
void runRotationStep(const KeyCommand& command) {
    if (command.mode == kModeExpressive) {
        if (ExpressiveCommand* expressive = lookUpExpressiveCommand(command.name)) {
            expressive->evaluate(true);
            if (expressive->DualTrigger) {
                expressive->evaluate(false);
            }
        }
        return;
    }
    if (command.handle != nullptr) {
        StreamDeckManager::getInstance()->queueCommandStep(command.handle, command.mode == kModeSingle);
    }
}
} // namespace

int32_t clampLinkTicks(int32_t ticks) {
    // The warning gives the value used in place of the one sent. For example, 250 is taken as 100.
    if (ticks < -kMaxTicks || ticks > kMaxTicks) {
        logMessage("[WARNING] Stream Deck dial turned by %d ticks, taken as %d", ticks,
                   std::clamp(ticks, -kMaxTicks, kMaxTicks));
    }
    return std::clamp(ticks, -kMaxTicks, kMaxTicks);
}

void SDEncoder::beginDialPress(PendingPress& record, bool longPress) {
    ConditionalCommandItem* item = dialPressCommands.getActiveItem(&encoderLogicDataref);
    // record.longPress is always cleared here. A completed tap is recorded as released early, a
    // held press as pressed. The item may be null.
    record.longPress = false;
    record.state = longPress ? PendingPress::kReleasedEarly : PendingPress::kPressed;
    appendActivePress(item, &record);
}

const ConditionalCommandItem* SDEncoder::dialPressItem() {
    return dialPressCommands.getActiveItem(&encoderLogicDataref);
}

void SDEncoder::turn(int32_t ticks) {
    // Ticks are clamped again, without a warning, so direct callers get the same limit.
    ticks = std::clamp(ticks, -kMaxTicks, kMaxTicks);
    if (useEncoderDataref) {
        if (!encoderDataref.isValid() || !encoderDataref.isWritable()) {
            return;
        }
        // A '.' in the increment text picks the float path: "0.5" turns a float and "1" turns an
        // integer.
        if (encoderDataref.getIncrementAmount().find('.') != std::string::npos) {
            turnFloatDataref(encoderDataref, ticks, encoderDatarefReverse);
        } else {
            turnIntegerDataref(encoderDataref, ticks, encoderDatarefReverse);
        }
        return;
    }
    // Positive ticks run the clockwise command once per tick and negative ones the
    // counterclockwise command. Zero ticks run nothing.
    const KeyCommand& command = ticks > 0 ? clockwiseCommand : counterclockwiseCommand;
    for (int32_t step = 0; step < std::abs(ticks); ++step) {
        runRotationStep(command);
    }
}

void SDEncoder::touchTap(PendingPress& record, bool hold) {
    SDKeyDefinition& key = touchTapKey;
    // The active item is looked up before the numeric entry. When runNumericEntry handles the tap,
    // no command is recorded.
    ConditionalCommandItem* item = key.conditionalCommands.getActiveItem(&key.logicDataref);
    if (runNumericEntry(key.numericDataref, key.logicDataref,
                        "The numeric dataref for encoder " + functionName + " is a read-only dataref")) {
        return;
    }
    if (item != nullptr) {
        record.state = PendingPress::kReleasedEarly;
        record.longPress = hold;
        appendActivePress(item, &record);
    }
}

SDEncoder& SDMultiEncoder::current() {
    // This may change the multi-encoder by adding an encoder or moving an out-of-range index back
    // to 0.
    if (encoders.empty()) {
        encoders.emplace_back();
    }
    if (currentEncoder >= encoders.size()) {
        currentEncoder = 0;
    }
    return encoders[currentEncoder];
}

SDEncoder& SDMultiEncoder::logicEncoder() {
    // With usePrimaryEncoderLogic set, logic always comes from the first encoder, whichever one is
    // shown.
    return usePrimaryEncoderLogic ? encoders.front() : current();
}

void SDMultiEncoder::rotate(int32_t ticks) {
    current().turn(ticks);
    // This time starts the wait that tick measures before going back to the primary encoder.
    lastActivity = getElapsedMilliSeconds();
}

void SDMultiEncoder::alertContexts() {
    StreamDeckManager::getInstance()->alertDialContexts(name);
}

void SDConfiguration::tick() {
    const int64_t now = getElapsedMilliSeconds();
    if (now - lastTick < kTickPeriodMs) {
        return;
    }
    lastTick = now;
    // Long presses fire before idle records are dropped, so a press due now still fires.
    presses.fireLongPresses(now);
    presses.dropIdle();
    for (SDMultiEncoder& multiEncoder : multiEncoders) {
        if (!multiEncoder.hasContent()) {
            continue;
        }
        // Called for its effect of bringing currentEncoder back into range before it is compared
        // with 0.
        multiEncoder.current();
        // With resetTime 5 and lastActivity 1000, a tick at 6001 is 5001 ms later, which is more
        // than 5000, so the primary encoder is selected again. A dial holding a fired long press
        // keeps its encoder.
        if (!presses.holdsFiredLongPress(multiEncoder) && multiEncoder.resetTime > 0 &&
            multiEncoder.currentEncoder != 0 &&
            now - multiEncoder.lastActivity > int64_t(multiEncoder.resetTime) * 1000) {
            multiEncoder.currentEncoder = 0;
            multiEncoder.alertContexts();
        }
    }
}
