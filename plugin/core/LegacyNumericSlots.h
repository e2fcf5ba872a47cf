#pragma once
#include "plugin/core/NumericEntry.h"
#include "plugin/model/LegacySlotDefinition.h"

#include "XPLMUtilities.h"

#include <array>
#include <string>

// The 50 slots of the legacy numeric-keypad list: each writes the typed number (or a step) to a
// dataref and its slaves. They are reached through "QNT/Tovenal/Set_Sim_Variable_%d" or through
// an X-Plane command the list hooks ("piggyback"): while a number is typed, that command writes
// the number instead of running. The list's reader fills the slots. Main thread only.

struct LegacyNumericSlot : LegacySlotDefinition {
    LegacyNumericSlot() = default;
    explicit LegacyNumericSlot(const LegacySlotDefinition& definition) : LegacySlotDefinition(definition) {}

    LegacyDataref& primary() { return bindings[0]; }
    // A typed text is written after the limits; an empty one steps by the mode.
    NumericInputResult applyText(const std::string& text);
    int readIntValue();
};

// Slot 0..49, or null for another index.
LegacyNumericSlot* getLegacyNumericSlot(int slot);
// Unhooks every piggyback command and empties all slots (before the list is read again); a
// piggyback command held meanwhile lets go of the numeric buffer as its release would.
void resetLegacyNumericSlots();
// Replaces one slot: its old piggyback command is unhooked (letting go of the buffer as above),
// the new one hooked.
void storeLegacyNumericSlot(int slot, const LegacySlotDefinition& definition);
// Gives the numeric-keypad list's reader these slots to fill.
void installLegacySlotStore();
NumericInputResult writeLegacySlot(int slot, const std::string& text);

// The next value of a slot's mode 1..5; goingDown may turn.
int stepLegacyMode(int mode, int value, int low, int high, int radioValue, bool& goingDown);

// Hooks onLegacySlotCommand in front of the slot's piggyback command (refcon = slot index).
void hookLegacySlotCommand(int slot);
int onLegacySlotCommand(XPLMCommandRef command, XPLMCommandPhase phase, void* refcon);
void unregisterLegacySlotCommands();
// A piggyback command holds the numeric buffer.
bool isLegacyWriteActive();

// The runtime side of a slot's bindings: their int and float values and scale. A write answers
// whether the dataref took the value (a read-only one or a value that is not finite is refused
// with a log line).
void readLegacyDataref(LegacyDataref& dataref);
bool writeLegacyDataref(LegacyDataref& dataref);
bool setLegacyDatarefFloat(LegacyDataref& dataref, float value);
bool setLegacyDatarefInt(LegacyDataref& dataref, int value);
