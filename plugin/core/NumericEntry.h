#pragma once
#include <cstddef>
#include <functional>
#include <string>

class NewDataRef;

// The number typed on the plugin's Keypad commands, shown by the numeric-entry window and
// consumed by a key's numeric dataref, a legacy numeric slot, an expressive command, a Stream
// Deck key or the X-Touch Mini. Main thread only.

constexpr size_t kNumericBufferSize = 17;
constexpr size_t kNumericBufferLength = kNumericBufferSize - 1;
constexpr const char* kNumericCharacters = "0123456789.-";

// The terminated buffer of at most 16 characters; readers may empty it in place.
char* getNumericBuffer();
void clearNumericBuffer();
// Appends when the buffer holds fewer than 16 characters.
void appendNumericCharacter(char c);
void removeLastNumericCharacter();
int numericBufferLength();
// The decimal value of the buffer, 0 when it is empty.
float numericBufferValue();

// Where the typed text and the out-of-limits note are shown; the numeric-entry window installs
// itself here. Until then nothing is shown.
struct NumericEntryDisplay {
    std::function<void(const char* text)> setText;
    std::function<void(bool outOfLimits)> setOutOfLimits;
};
void setNumericEntryDisplay(NumericEntryDisplay display);
void showNumericText(const char* text);
void showNumericBuffer();
void showNumericOutOfLimits();

// What became of a typed text or a step.
enum class NumericInputResult {
    kNothing,     // no dataref, or nothing to do for this mode
    kWritten,     // the typed value or the stepped value was written
    kOutOfLimits, // the typed value was refused by MIN or MAX; the typed text stays
    kRefused,     // the dataref did not take the value (read-only, or not a finite number); logged
    kBadLimits,   // a step without usable MIN and MAX; reported in a message box
};

// A typed text that was not written stays typed, for the pilot to see and mend.
inline bool keepsTypedText(NumericInputResult result) {
    return result == NumericInputResult::kOutOfLimits || result == NumericInputResult::kRefused;
}

// x = the text's value times multiplyBy (when given); refuses it with the spoken message and the
// out-of-limits note when it lies outside min or max (empty: no limit).
bool typedValueWithinLimits(const std::string& text, const std::string& multiplyBy, const std::string& min,
                            const std::string& max, float& value);
float decimalValue(const std::string& text);

// The next value of a numeric dataref's Increment Mode 1..14, never beyond low..high where the
// mode turns at the limits. goingDown is the Up-Down direction and may turn; clickArea holds the
// last virtual keypad click (bit 0 right half, bit 1 bottom).
struct IncrementStep {
    float low = 0.0f;
    float high = 0.0f;
    float increment = 1.0f;
    float radioValue = 0.0f; // the value of mode 6
    int clickArea = 0;
};
float stepIncrementMode(int mode, float value, const IncrementStep& step, bool& goingDown);

// A key's numeric dataref and the typed text: a non-empty text is written (after the limits), an
// empty one steps the dataref by its Increment Mode; slaves get the same value. The speech source
// is the dataref its speech set is tested against (the dataref itself when null).
NumericInputResult applyNumericInput(NewDataRef& dataref, const std::string& text, NewDataRef* speechSource);
