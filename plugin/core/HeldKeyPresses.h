#pragma once
#include "plugin/model/HeldCommands.h"

class ExpressiveCommand;

// What each held keypad key's press began, from its press to its release: the device and key
// that made it, the Continuous and Repeat commands it holds, and the Dual Trigger commands whose
// press half ran. A release, or a change of state, ends the press from this record alone, never
// from what is shown or loaded since. A record is found by the device that made the press (its
// source, KeySources.h) and its key, never by the unit that device maps to at the release. One
// record per source and key; main thread only.

// A new press of the key: an earlier press of it still held is ended first.
void recordKeyPress(int source, int key);
// The key's press holds the command (HeldCommands.h): a Continuous command begins, a Repeat
// command fires and repeats, unless another press holds it already. Nothing without a record.
void holdKeyCommand(int source, int key, XPLMCommandRef command, CommandHold::Kind kind);
// The press half of a Dual Trigger command ran for the key's press: its release half is due, from
// the command as it is now.
void recordDualTriggerPress(int source, int key, const ExpressiveCommand& command);
// The key's release: lets go of the commands it holds and runs the due release halves, once;
// nothing when no press of the key is held.
void releaseKeyPress(int source, int key);
// Every held press ended as its release would; the releases that come later run nothing.
void letGoOfKeyPresses();
