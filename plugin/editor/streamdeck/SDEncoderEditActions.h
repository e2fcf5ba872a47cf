#pragma once
#include "plugin/streamdeck/SDConfiguration.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The "Encoder Definitions" tab's edits, without drawing. Every edit that renames, replaces or
// removes a definition rebuilds the name maps; a held dial's press goes on from its own record to
// its release. Main thread only.

constexpr int kLastMultiEncoderIndex = SDConfiguration::kMultiEncoderCount - 1;
// A touch held longer than this is a long touch.
constexpr int64_t kLongTouchMs = 500;

// ---- the multi-encoder ----

// The selection kept to 0..63, also when something else stored a wrong one.
int clampedMultiEncoderIndex(int64_t index);
SDMultiEncoder& selectedMultiEncoder(SDConfiguration& document);
void selectMultiEncoder(SDConfiguration& document, int64_t index);
// What the "Encoder / Function" combo shows for a multi-encoder: its name, else its display name.
const std::string& multiEncoderCaption(const SDMultiEncoder& multiEncoder);

void renameMultiEncoder(SDConfiguration& document, int index, const std::string& name);
// The prefix rules of every shown frame; true when they emptied both name and prefix (the field
// then gives up the keyboard focus).
bool keepMultiEncoderPrefix(SDConfiguration& document, int index);
// The index of the other multi-encoder the maps give this one's name to, or -1.
int duplicateMultiEncoderIndex(const SDConfiguration& document, int index);
void addPrefixToMultiEncoder(SDConfiguration& document, int index);

// The clipboard holds every encoder.
void copyMultiEncoder(const SDMultiEncoder& source, SDMultiEncoder& clipboard);
// The copy over the selected one, named "<copied name> Copy".
void pasteMultiEncoder(SDConfiguration& document, int index, const SDMultiEncoder& clipboard);
void clearMultiEncoder(SDConfiguration& document, int index);

// ---- the dial-wide settings ----

void addEncoderToDial(SDMultiEncoder& multiEncoder);
// Removes the first encoder flagged for deletion (never the primary one) and goes back to the
// primary encoder; true when one was removed. At most one per call.
bool removeFlaggedEncoder(SDMultiEncoder& multiEncoder);
void setDialResetTime(SDMultiEncoder& multiEncoder, int seconds);
// Turning it on empties the touch strips of every encoder but the primary one: they use its.
void setUsePrimaryEncoderLogic(SDMultiEncoder& multiEncoder, bool on);
// Every frame before the encoders are drawn: a one-encoder dial offers long dial presses, a dial
// of several loses them (its long press is the dial's own); delete flags cleared.
void applyDialPressRules(SDMultiEncoder& multiEncoder);
// "Primary Encoder", "Secondary Encoder", then "Encoder 3" and on.
std::string encoderTabCaption(std::size_t position);

// ---- one encoder ----

void copySingleEncoder(const SDEncoder& source, SDEncoder& clipboard);
void pasteSingleEncoder(SDEncoder& target, const SDEncoder& clipboard);
void clearSingleEncoder(SDEncoder& encoder);

// Rotation command slots: the reference follows the name unless the mode is Expressive.
enum RotationModeChoice { kRotationSingle = 0, kRotationContinuous = 1, kRotationExpressive = 2 };
RotationModeChoice rotationModeChoice(int mode);
void chooseRotationMode(KeyCommand& command, RotationModeChoice choice);
void setRotationCommandName(KeyCommand& command, const std::string& name);
// The error note of a named slot, or empty.
std::string rotationCommandCheck(const KeyCommand& command);

// The typed array index, or 0 when it is outside the array.
int encoderArrayIndex(int typed, int arraySize);
int datarefArraySize(NewDataRef& dataref);
// The notes after the encoder dataref: text, and whether it is only a warning.
struct EncoderDatarefNote {
    std::string text;
    bool warning = false;
};
std::vector<EncoderDatarefNote> encoderDatarefNotes(const NumericDataref& dataref);
void setEncoderDatarefName(NumericDataref& dataref, const std::string& name);

// ---- layouts ----

// Text, UUID and test emptied.
void clearLayoutItem(SDLayoutItem& layout);
// A new text keeps the old UUID: the device gets it only after "Update Stream Deck".
void setLayoutText(SDLayoutItem& layout, const std::string& text);
void updateLayoutOnStreamDeck(SDLayoutItem& layout);

// ---- the test buttons ----

// What a button's state asks of the dial in one frame.
enum class DialTestStep { kNothing, kDialDown, kDialUp };
// The Dial Button test: down on the click, up when the button is released or left.
DialTestStep stepDialButtonTest(bool& down, bool clicked, bool held);

enum class TouchTapStep { kNothing, kShortTouch, kLongTouch };
// The Touch Tap test: a release within kLongTouchMs is a short touch; held longer it is a long
// touch at once, without waiting for the release.
TouchTapStep stepTouchTapTest(bool& down, int64_t& start, bool clicked, bool held, int64_t now);
// A touch ends as a tap recorded at the editor's dial test place.
void runTouchTapStep(SDConfiguration& document, SDMultiEncoder& multiEncoder, TouchTapStep step);
