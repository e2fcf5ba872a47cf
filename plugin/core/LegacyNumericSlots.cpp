/*
 * Keeps the legacy slots in one process-wide store, with a hook flag and a press record per slot.
 * A slot is written either through writeLegacySlot or through its piggyback command.
 * onLegacySlotCommand runs ahead of that command: while the numeric buffer holds text, the begin
 * phase writes it to the slot and swallows the command, the continue phases stay swallowed and the
 * end phase lets go of the buffer. Replacing or clearing slots unhooks the command and ends its
 * press before the slot changes.
 */
#include "plugin/core/LegacyNumericSlots.h"

#include "plugin/base/CallbackGuard.h"
#include "plugin/base/FiniteValue.h"
#include "plugin/base/Logging.h"
#include "plugin/base/MessageBoxes.h"
#include "plugin/base/NumericCast.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/config/LegacyKeypadCsv.h"
#include "plugin/core/Speech.h"

#include "XPLMDataAccess.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

const char* const kSlotErrorTitle = "Tovenal Error";

// What a piggyback command's begin phase did, so that its end phase follows suit.
struct PiggybackPress {
    // True once the begin phase wrote the buffer and answered 0; the continue and end phases are
    // then swallowed too.
    bool swallowed = false;
    bool keepTypedText = false;
};

// hooked records which slots have a registered handler, so registering and unregistering happen
// once per slot; legacyWrite is true from a swallowing begin until its end.
struct LegacySlots {
    std::array<LegacyNumericSlot, kLegacySlotCount> slots;
    std::array<bool, kLegacySlotCount> hooked{};
    std::array<PiggybackPress, kLegacySlotCount> presses{};
    bool legacyWrite = false;
};

LegacySlots& legacySlots() {
    static LegacySlots s;
    return s;
}

// The slot index travels as the handler's refcon; onLegacySlotCommand turns it back and checks the
// range, and unregistering must pass the same value.
void* slotRefcon(int slot) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(slot));
}

bool isSlotIndex(intptr_t slot) {
    return slot >= 0 && slot < kLegacySlotCount;
}

// Writes the primary binding and every bound slave; whether the primary took the value.
template <typename Write> bool writeBoundBindings(LegacyNumericSlot& slot, Write write) {
    // Slaves without a handle are skipped and their failures ignored, so only the primary decides
    // the result.
    const bool primaryWritten = write(slot.primary());
    for (size_t i = 1; i < slot.bindings.size(); ++i) {
        if (slot.bindings[i].handle != nullptr) {
            write(slot.bindings[i]);
        }
    }
    return primaryWritten;
}

void speakSlot(const char* number, const std::string& speech, int value) {
    const std::string error = setLegacySlotSpeech(number, speech, value);
    if (!error.empty()) {
        logMessage("[WARNING] %s", error.c_str());
    }
}

// A scale of zero or below counts as 1; with scale 100 a float reading of 1.25 gives the integer
// 125.
int scaleOf(const LegacyDataref& dataref) {
    return std::max(dataref.scale, 1);
}

int pressSlot(int slot) {
    PiggybackPress& press = legacySlots().presses[static_cast<size_t>(slot)];
    // An empty buffer clears the press record and answers 1, so X-Plane runs the command as usual;
    // otherwise legacyWrite is already true during the write, and the answer 0 keeps the command
    // itself from running.
    if (getNumericBuffer()[0] == '\0') {
        press = PiggybackPress{};
        return 1;
    }
    legacySlots().legacyWrite = true;
    press.swallowed = true;
    press.keepTypedText = keepsTypedText(writeLegacySlot(slot, getNumericBuffer()));
    return 0;
}

void unhookSlot(int slot) {
    LegacySlots& s = legacySlots();
    const size_t i = static_cast<size_t>(slot);
    if (s.hooked[i] && s.slots[i].piggybackCommand != nullptr) {
        // The handler is removed with the same arguments it was registered with; the flag is
        // cleared even when nothing was registered.
        XPLMUnregisterCommandHandler(s.slots[i].piggybackCommand, onLegacySlotCommand, 1, slotRefcon(slot));
    }
    s.hooked[i] = false;
}

// A press that held the numeric buffer lets go of it: the number it wrote is used up.
void endPress(size_t slot) {
    PiggybackPress& press = legacySlots().presses[slot];
    if (press.swallowed) {
        if (!press.keepTypedText) {
            clearNumericBuffer();
        }
        showNumericBuffer();
        legacySlots().legacyWrite = false;
    }
    press = PiggybackPress{};
}

int releaseSlot(int slot) {
    if (!legacySlots().presses[static_cast<size_t>(slot)].swallowed) {
        return 1;
    }
    endPress(static_cast<size_t>(slot));
    return 0;
}

} // namespace

// A typed text passes the limits check after Multiply, goes to every binding as a float and is
// spoken with the text. An empty text steps by mode, only for modes wrap to set, and needs MIN
// below MAX or a message box appears.
NumericInputResult LegacyNumericSlot::applyText(const std::string& text) {
    if (primary().handle == nullptr) {
        return NumericInputResult::kNothing;
    }
    if (!text.empty()) {
        float value = 0.0f;
        if (!typedValueWithinLimits(text, Multiply, MIN, MAX, value)) {
            return NumericInputResult::kOutOfLimits;
        }
        const auto write = [value](LegacyDataref& binding) { return setLegacyDatarefFloat(binding, value); };
        if (!writeBoundBindings(*this, write)) {
            return NumericInputResult::kRefused;
        }
        if (GlobalSettings().enableNumericSpeech) {
            speakSlot(text.c_str(), speech, -1);
        }
        return NumericInputResult::kWritten;
    }
    if (mode < kLegacyModeWrap || mode > kLegacyModeSet) {
        return NumericInputResult::kNothing;
    }
    if (MIN.empty() || MAX.empty()) {
        showMessageBox(kSlotErrorTitle, "Dataref %s needs to have both a MIN and MAX value specified",
                       primary().name.c_str());
        return NumericInputResult::kBadLimits;
    }
    // The step works on integers: the limits, the current value read from the primary and the
    // value written.
    const int low = leadingInteger(MIN);
    const int high = leadingInteger(MAX);
    if (low >= high) {
        showMessageBox(kSlotErrorTitle, "Dataref %s needs to have a MIN value less then the MAX value specidied",
                       primary().name.c_str());
        return NumericInputResult::kBadLimits;
    }
    // goingDown is the slot's own field, so an up-down direction carries over from one press to
    // the next.
    const int value = stepLegacyMode(mode, readIntValue(), low, high, radioValue, goingDown);
    const auto write = [value](LegacyDataref& binding) { return setLegacyDatarefInt(binding, value); };
    if (!writeBoundBindings(*this, write)) {
        return NumericInputResult::kRefused;
    }
    if (GlobalSettings().enableNumericSpeech && !speech.empty()) {
        speakSlot(nullptr, speech, value);
    }
    return NumericInputResult::kWritten;
}

int LegacyNumericSlot::readIntValue() {
    readLegacyDataref(primary());
    return primary().intValue;
}

LegacyNumericSlot* getLegacyNumericSlot(int slot) {
    return isSlotIndex(slot) ? &legacySlots().slots[static_cast<size_t>(slot)] : nullptr;
}

// Order matters: every handler is removed first, then each press is ended, and only then are the
// slots reset to defaults.
void resetLegacyNumericSlots() {
    unregisterLegacySlotCommands();
    LegacySlots& s = legacySlots();
    for (size_t i = 0; i < s.presses.size(); ++i) {
        endPress(i); // its command is unhooked before its end
    }
    s.slots.fill(LegacyNumericSlot{});
}

void storeLegacyNumericSlot(int slot, const LegacySlotDefinition& definition) {
    // An index outside the slots is ignored; the new command is hooked only if the definition has
    // one.
    if (!isSlotIndex(slot)) {
        return;
    }
    LegacySlots& s = legacySlots();
    const size_t i = static_cast<size_t>(slot);
    unhookSlot(slot);
    endPress(i); // its command is unhooked before its end
    s.slots[i] = LegacyNumericSlot(definition);
    hookLegacySlotCommand(slot);
}

void installLegacySlotStore() {
    LegacySlotStore store;
    store.clearAll = resetLegacyNumericSlots;
    store.store = storeLegacyNumericSlot;
    setLegacySlotStore(std::move(store));
}

NumericInputResult writeLegacySlot(int slot, const std::string& text) {
    LegacyNumericSlot* record = getLegacyNumericSlot(slot);
    return record != nullptr ? record->applyText(text) : NumericInputResult::kNothing;
}

int stepLegacyMode(int mode, int value, int low, int high, int radioValue, bool& goingDown) {
    // The arithmetic runs in 64 bits, so value + 1 cannot overflow at the int limit. With low 0
    // and high 3: wrap turns 3 into 0; up-down going up turns 3 into 2 and starts down, and going
    // down turns 0 into 1 and turns back; up stops at 3, down at 0.
    const int64_t v = value;
    switch (mode) {
    case kLegacyModeWrap:
        return v + 1 > high ? low : static_cast<int>(v + 1);
    case kLegacyModeUpDown:
        if (!goingDown) {
            if (v + 1 > high) {
                goingDown = true;
                return high - 1;
            }
            return static_cast<int>(v + 1);
        }
        if (v - 1 < low) {
            goingDown = false;
            return low + 1;
        }
        return static_cast<int>(v - 1);
    case kLegacyModeUp:
        return static_cast<int>(std::min<int64_t>(v + 1, high));
    case kLegacyModeDown:
        return static_cast<int>(std::max<int64_t>(v - 1, low));
    case kLegacyModeSet:
        return radioValue;
    default:
        return value;
    }
}

void hookLegacySlotCommand(int slot) {
    LegacyNumericSlot* record = getLegacyNumericSlot(slot);
    // The hooked check keeps a slot from being registered twice; the 1 registers the handler to
    // run before the command.
    if (record == nullptr || record->piggybackCommand == nullptr ||
        legacySlots().hooked[static_cast<size_t>(slot)]) {
        return;
    }
    XPLMRegisterCommandHandler(record->piggybackCommand, onLegacySlotCommand, 1, slotRefcon(slot));
    legacySlots().hooked[static_cast<size_t>(slot)] = true;
}

int onLegacySlotCommand(XPLMCommandRef, XPLMCommandPhase phase, void* refcon) {
    return guardCallback(
        "onLegacySlotCommand",
        [&] {
            const intptr_t slot = reinterpret_cast<intptr_t>(refcon);
            if (!isSlotIndex(slot)) {
                return 1;
            }
            if (phase == xplm_CommandBegin) {
                return pressSlot(static_cast<int>(slot));
            }
            if (phase == xplm_CommandEnd) {
                return releaseSlot(static_cast<int>(slot));
            }
            // Continue phases follow the begin: swallowed while a press holds the buffer, passed
            // on otherwise.
            return legacySlots().presses[static_cast<size_t>(slot)].swallowed ? 0 : 1;
        },
        1);
}

void unregisterLegacySlotCommands() {
    for (int slot = 0; slot < kLegacySlotCount; ++slot) {
        unhookSlot(slot);
    }
}

bool isLegacyWriteActive() {
    return legacySlots().legacyWrite;
}

void readLegacyDataref(LegacyDataref& dataref) {
    if (dataref.handle == nullptr) {
        return;
    }
    // When several types are declared, the later branches overwrite the earlier, so float beats
    // int and double beats both. The integer of a float or double reading is the value times the
    // scale; an array reads only its element at index.
    const int types = XPLMGetDataRefTypes(dataref.handle);
    const int scale = scaleOf(dataref);
    if (dataref.isArray) {
        if (types & xplmType_IntArray) {
            int element = 0;
            XPLMGetDatavi(dataref.handle, &element, dataref.index, 1);
            dataref.intValue = element;
            dataref.floatValue = static_cast<float>(element);
        }
        if (types & xplmType_FloatArray) {
            float element = 0.0f;
            XPLMGetDatavf(dataref.handle, &element, dataref.index, 1);
            dataref.floatValue = element;
            dataref.intValue = saturatingInt(static_cast<float>(scale) * element);
        }
        return;
    }
    if (types & xplmType_Int) {
        dataref.intValue = XPLMGetDatai(dataref.handle);
        dataref.floatValue = static_cast<float>(dataref.intValue);
    }
    if (types & xplmType_Float) {
        dataref.floatValue = XPLMGetDataf(dataref.handle);
        dataref.intValue = saturatingInt(static_cast<float>(scale) * dataref.floatValue);
    }
    if (types & xplmType_Double) {
        const double value = XPLMGetDatad(dataref.handle);
        dataref.floatValue = narrowToFloat(value);
        dataref.intValue = saturatingInt(scale * value);
    }
}

bool writeLegacyDataref(LegacyDataref& dataref) {
    if (dataref.handle == nullptr) {
        return false;
    }
    if (!XPLMCanWriteDataRef(dataref.handle)) {
        logMessage("Attempted to write to a read-ony dataref");
        return false;
    }
    const int types = XPLMGetDataRefTypes(dataref.handle);
    // Float is preferred over int and int over double, and float arrays over int arrays; once the
    // dataref is writable the answer is true whichever branch wrote.
    if (dataref.isArray) {
        if (types & xplmType_FloatArray) {
            XPLMSetDatavf(dataref.handle, &dataref.floatValue, dataref.index, 1);
        } else if (types & xplmType_IntArray) {
            XPLMSetDatavi(dataref.handle, &dataref.intValue, dataref.index, 1);
        }
        return true;
    }
    if (types & xplmType_Float) {
        XPLMSetDataf(dataref.handle, dataref.floatValue);
    } else if (types & xplmType_Int) {
        XPLMSetDatai(dataref.handle, dataref.intValue);
    } else if (types & xplmType_Double) {
        // A double-only dataref (positions, for one) would otherwise never be written.
        XPLMSetDatad(dataref.handle, static_cast<double>(dataref.floatValue));
    }
    return true;
}

bool setLegacyDatarefFloat(LegacyDataref& dataref, float value) {
    // A null handle or a refused value leaves the cached values untouched; otherwise both are set
    // before the write.
    if (dataref.handle == nullptr || !isWritableDatarefValue(value, dataref.name)) {
        return false;
    }
    dataref.floatValue = value;
    dataref.intValue = saturatingInt(value);
    return writeLegacyDataref(dataref);
}

bool setLegacyDatarefInt(LegacyDataref& dataref, int value) {
    dataref.intValue = value;
    dataref.floatValue = static_cast<float>(value);
    return writeLegacyDataref(dataref);
}
