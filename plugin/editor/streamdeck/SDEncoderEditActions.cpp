/*
 * Applies the editor's changes to a Stream Deck configuration's multi-encoders (dials) and to
 * their single encoders, without drawing anything. Multi-encoder edits take an index and clamp it
 * into range before use. Edits that rename, replace or clear a multi-encoder rebuild the
 * document's name maps so duplicate lookups stay current. A rotation command slot keeps a command
 * handle looked up from its name, except in Expressive mode. The test-button functions are small
 * per-frame state machines whose down flag and start time live in the caller's variables.
 */
#include "plugin/editor/streamdeck/SDEncoderEditActions.h"

#include "plugin/editor/common/CommandListActions.h"
#include "plugin/editor/common/ValueTexts.h"
#include "plugin/editor/streamdeck/SDNameRules.h"

#include "XPLMUtilities.h"

#include <algorithm>

namespace {

// A dataref name is at most 199 characters, as typed or pasted.
constexpr std::size_t kEncoderDatarefNameLength = 199;
// Increment modes of an encoder dataref that need both limits.
constexpr int kEncoderLimitsMode = 1;
constexpr int kEncoderWrapMode = 2;

// The index is clamped first, so an out-of-range index reaches the nearest end: -3 gives 0, and
// kMultiEncoderCount + 5 gives the last multi-encoder.
SDMultiEncoder& multiEncoderAt(SDConfiguration& document, int index) {
    return document.multiEncoders[static_cast<std::size_t>(clampedMultiEncoderIndex(index))];
}

// An empty name gives a null handle without calling XPLMFindCommand.
XPLMCommandRef lookUpRotationCommand(const std::string& name) {
    return name.empty() ? nullptr : XPLMFindCommand(name.c_str());
}

} // namespace

// ---- the multi-encoder ----

int clampedMultiEncoderIndex(int64_t index) {
    // Clamping happens in 64 bits before narrowing, so a value such as 2^32 becomes the last index
    // instead of wrapping to 0 in the cast.
    return static_cast<int>(std::clamp<int64_t>(index, 0, kLastMultiEncoderIndex));
}

SDMultiEncoder& selectedMultiEncoder(SDConfiguration& document) {
    // The clamped value is written back, so later direct reads of selectedMultiEncoder also see a
    // valid index.
    document.selectedMultiEncoder = clampedMultiEncoderIndex(document.selectedMultiEncoder);
    return multiEncoderAt(document, document.selectedMultiEncoder);
}

void selectMultiEncoder(SDConfiguration& document, int64_t index) {
    document.selectedMultiEncoder = clampedMultiEncoderIndex(index);
}

const std::string& multiEncoderCaption(const SDMultiEncoder& multiEncoder) {
    // The result refers to a member of multiEncoder and is valid only while that multi-encoder is
    // unchanged.
    return multiEncoder.name.empty() ? multiEncoder.displayName : multiEncoder.name;
}

void renameMultiEncoder(SDConfiguration& document, int index, const std::string& name) {
    multiEncoderAt(document, index).name = name;
    // The maps are rebuilt on each rename, so duplicateMultiEncoderIndex sees the new name in the
    // same frame.
    document.rebuildNameMaps();
}

bool keepMultiEncoderPrefix(SDConfiguration& document, int index) {
    SDMultiEncoder& multiEncoder = multiEncoderAt(document, index);
    // keepFunctionNamePrefix may change name and prefix in place. The maps are rebuilt only when
    // it reports a change.
    const PrefixRule rule = keepFunctionNamePrefix(multiEncoder.name, multiEncoder.prefix);
    if (rule != PrefixRule::kUnchanged) {
        document.rebuildNameMaps();
    }
    return rule == PrefixRule::kBothEmptied;
}

int duplicateMultiEncoderIndex(const SDConfiguration& document, int index) {
    const int own = clampedMultiEncoderIndex(index);
    const std::string& name = document.multiEncoders[static_cast<std::size_t>(own)].name;
    const auto found = document.multiEncoderIndexByName.find(name);
    // Returns -1 when the name is empty, when the name is not in the map, or when the map points
    // back to this multi-encoder. The map keeps one index per name, so of two equal names only the
    // one it does not point to reports the other.
    if (name.empty() || found == document.multiEncoderIndexByName.end() || found->second == own) {
        return -1;
    }
    return found->second;
}

void addPrefixToMultiEncoder(SDConfiguration& document, int index) {
    SDMultiEncoder& multiEncoder = multiEncoderAt(document, index);
    // When no prefix is offered, nothing changes and the rebuild is skipped.
    if (!offersAddPrefix(multiEncoder.name, multiEncoder.prefix, document.prefix)) {
        return;
    }
    addDocumentPrefix(multiEncoder.name, multiEncoder.prefix, document.prefix);
    document.rebuildNameMaps();
}

void copyMultiEncoder(const SDMultiEncoder& source, SDMultiEncoder& clipboard) {
    clipboard = source;
}

void pasteMultiEncoder(SDConfiguration& document, int index, const SDMultiEncoder& clipboard) {
    SDMultiEncoder& target = multiEncoderAt(document, index);
    // The whole multi-encoder is replaced, encoders included.
    target = clipboard;
    // If the current encoder lies outside the pasted encoder list, it falls back to the primary
    // encoder.
    if (target.currentEncoder >= target.encoders.size()) {
        target.currentEncoder = 0;
    }
    target.name = pastedName(clipboard.name);
    document.rebuildNameMaps();
}

void clearMultiEncoder(SDConfiguration& document, int index) {
    const int own = clampedMultiEncoderIndex(index);
    SDMultiEncoder& multiEncoder = multiEncoderAt(document, own);
    // reset receives the clamped index, not the raw one.
    multiEncoder.reset(own);
    document.rebuildNameMaps();
}

// ---- the dial-wide settings ----

void addEncoderToDial(SDMultiEncoder& multiEncoder) {
    multiEncoder.addEncoder();
}

bool removeFlaggedEncoder(SDMultiEncoder& multiEncoder) {
    // The search starts at 1, so the primary encoder at position 0 is never removed. It stops
    // after the first erase, because erasing shifts the later encoders down.
    for (std::size_t position = 1; position < multiEncoder.encoders.size(); ++position) {
        if (multiEncoder.encoders[position].deleteFlag) {
            multiEncoder.encoders.erase(multiEncoder.encoders.begin() +
                                        static_cast<std::ptrdiff_t>(position));
            // The removed encoder may have been the current one, or may have come before it, so
            // the selection returns to the primary encoder.
            multiEncoder.currentEncoder = 0;
            return true;
        }
    }
    return false;
}

void setDialResetTime(SDMultiEncoder& multiEncoder, int seconds) {
    // Negative seconds are stored as 0.
    multiEncoder.resetTime = std::max(seconds, 0);
}

void setUsePrimaryEncoderLogic(SDMultiEncoder& multiEncoder, bool on) {
    // Only an off-to-on change clears touch strips. Turning the setting off, or setting it on
    // again, leaves them as they are.
    const bool turnedOn = on && !multiEncoder.usePrimaryEncoderLogic;
    multiEncoder.usePrimaryEncoderLogic = on;
    if (!turnedOn) {
        return;
    }
    // Starts at 1: the primary encoder keeps its touch tap logic, which the others then use.
    for (std::size_t position = 1; position < multiEncoder.encoders.size(); ++position) {
        SDKeyDefinition& touchTapKey = multiEncoder.encoders[position].touchTapKey;
        touchTapKey.logicDataref.reset();
        touchTapKey.conditionalCommands.clear();
        touchTapKey.conditionalLines.reset();
        touchTapKey.backgrounds.reset();
    }
}

void applyDialPressRules(SDMultiEncoder& multiEncoder) {
    const bool oneEncoder = multiEncoder.encoders.size() == 1;
    for (SDEncoder& encoder : multiEncoder.encoders) {
        for (ConditionalCommandItem& item : encoder.dialPressCommands.items) {
            item.longPressOffered = oneEncoder;
            // With two or more encoders, each long press is switched off and its command set
            // reset. A dial that gains a second encoder loses these commands.
            if (!oneEncoder) {
                item.hasLongPress = false;
                item.longPressCommandSet.reset();
            }
        }
        // Delete flags are cleared here each frame, so no flag carries over into the next frame.
        encoder.deleteFlag = false;
    }
}

std::string encoderTabCaption(std::size_t position) {
    if (position == 0) {
        return "Primary Encoder";
    }
    if (position == 1) {
        return "Secondary Encoder";
    }
    // Captions are one-based: position 2 gives "Encoder 3".
    return "Encoder " + std::to_string(position + 1);
}

// ---- one encoder ----

void copySingleEncoder(const SDEncoder& source, SDEncoder& clipboard) {
    clipboard = source;
    // The clipboard never carries a delete mark, so a paste cannot flag its target.
    clipboard.deleteFlag = false;
}

void pasteSingleEncoder(SDEncoder& target, const SDEncoder& clipboard) {
    target = clipboard;
    target.deleteFlag = false;
    // The function name goes through pastedName, not the copied name as it stands.
    target.functionName = pastedName(clipboard.functionName);
}

void clearSingleEncoder(SDEncoder& encoder) {
    encoder.reset();
}

RotationModeChoice rotationModeChoice(int mode) {
    if (mode == kModeContinuous) {
        return kRotationContinuous;
    }
    // Every mode other than continuous and expressive, unknown values included, shows as Single.
    return mode == kModeExpressive ? kRotationExpressive : kRotationSingle;
}

void chooseRotationMode(KeyCommand& command, RotationModeChoice choice) {
    if (choice == kRotationExpressive) {
        command.mode = kModeExpressive;
        // An Expressive slot has no command handle.
        command.handle = nullptr;
        return;
    }
    command.mode = choice == kRotationContinuous ? kModeContinuous : kModeSingle;
    // With an empty name, the handle is left as it was.
    if (!command.name.empty()) {
        command.handle = lookUpRotationCommand(command.name);
    }
}

void setRotationCommandName(KeyCommand& command, const std::string& name) {
    command.name = name;
    // In Expressive mode the name is only stored, and the handle stays as it is.
    if (command.mode != kModeExpressive) {
        command.handle = lookUpRotationCommand(command.name);
    }
}

std::string rotationCommandCheck(const KeyCommand& command) {
    // An unnamed slot gets no note.
    if (command.name.empty()) {
        return std::string();
    }
    if (command.mode == kModeExpressive) {
        // An expressive name is checked only as text. In the other modes, a failed lookup (null
        // handle) is the error.
        return isExpressiveCommandName(command.name) ? std::string()
                                                     : "This is an invalid expressive command!";
    }
    return command.handle == nullptr ? "This is an invalid command!" : std::string();
}

int encoderArrayIndex(int typed, int arraySize) {
    // For example, typed 5 with arraySize 5 gives 0. With arraySize 0 the result is always 0.
    return typed < 0 || typed >= arraySize ? 0 : typed;
}

int datarefArraySize(NewDataRef& dataref) {
    return dataref.isByteArray() ? dataref.getByteArraySize() : dataref.getArraySize();
}

std::vector<EncoderDatarefNote> encoderDatarefNotes(const NumericDataref& dataref) {
    std::vector<EncoderDatarefNote> notes;
    // The checks below need a valid dataref, so an invalid one gets only this note, and only when
    // a name was typed.
    if (!dataref.isValid()) {
        if (!dataref.getName().empty()) {
            notes.push_back({"This is an invalid dataref!", false});
        }
        return notes;
    }
    if (!dataref.isWritable()) {
        notes.push_back({"The dataref must be writable", false});
    }
    // A missing increment amount is the only note that is just a warning (true); the others are
    // errors.
    if (dataref.getIncrementAmount().empty()) {
        notes.push_back({"The dataref should have an increment amount!", true});
    }
    const bool limited =
        dataref.IncrementMode == kEncoderLimitsMode || dataref.IncrementMode == kEncoderWrapMode;
    if (limited && (dataref.getMin().empty() || dataref.getMax().empty())) {
        notes.push_back({"The dataref must have both a minimum and maximum value", false});
    }
    return notes;
}

void setEncoderDatarefName(NumericDataref& dataref, const std::string& name) {
    // The typed or pasted name is cut to kEncoderDatarefNameLength characters before binding.
    dataref.bindByName(limitTypedText(name, 0, kEncoderDatarefNameLength));
}

// ---- layouts ----

void clearLayoutItem(SDLayoutItem& layout) {
    layout.layoutText.clear();
    layout.uuid.clear();
    layout.logicTest.reset();
}

void setLayoutText(SDLayoutItem& layout, const std::string& text) {
    // The UUID is left alone, so the device keeps the old layout until updateLayoutOnStreamDeck
    // runs.
    layout.layoutText = text;
}

void updateLayoutOnStreamDeck(SDLayoutItem& layout) {
    layout.updateUuid();
}

// ---- the test buttons ----

DialTestStep stepDialButtonTest(bool& down, bool clicked, bool held) {
    // Trace: a click frame returns kDialDown and sets down. Held frames return kNothing. The first
    // frame not held, whether the button was released or the pointer left it, returns kDialUp and
    // clears down.
    if (!down) {
        if (!clicked) {
            return DialTestStep::kNothing;
        }
        down = true;
        return DialTestStep::kDialDown;
    }
    if (held) {
        return DialTestStep::kNothing;
    }
    down = false;
    return DialTestStep::kDialUp;
}

TouchTapStep stepTouchTapTest(bool& down, int64_t& start, bool clicked, bool held, int64_t now) {
    if (!down) {
        if (clicked) {
            down = true;
            start = now;
        }
        // The click frame itself reports nothing. A touch is reported only when it ends.
        return TouchTapStep::kNothing;
    }
    // Example: start 1000. At now 1500 the difference is 500, which is not over kLongTouchMs, so a
    // release then is short. From 1501 on it is long and is reported even while still held.
    const bool longTouch = now - start > kLongTouchMs;
    if (held && !longTouch) {
        return TouchTapStep::kNothing;
    }
    down = false;
    // The start time is zeroed so the next touch begins fresh.
    start = 0;
    return longTouch ? TouchTapStep::kLongTouch : TouchTapStep::kShortTouch;
}

void runTouchTapStep(SDConfiguration& document, SDMultiEncoder& multiEncoder, TouchTapStep step) {
    // kNothing sends no tap. The long flag is passed as a bool.
    if (step != TouchTapStep::kNothing) {
        document.presses.tapTouchStrip(editorDialTestPlace(), multiEncoder, step == TouchTapStep::kLongTouch);
    }
}
