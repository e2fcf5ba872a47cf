#pragma once
#include "plugin/core/KeyLeds.h"

// X-keys and virtual-keypad key changes turned into commands, and the keys' LED states
// (KeyLeds.h).

// Once per frame: fires the held Repeat command when it is due and takes at most one key event
// from the ring: a press runs its key's commands, numeric entry and expressive commands, a
// release ends what the press began. Before it, the releases the full ring kept aside whose turn
// has come.
void dispatchKeyEvent();

// After every change of the keypad model.
void notifyConfigurationChanged();

// The keys' part of letting go (letGoOfHeldInput, HeldInput.h), before the configurations are
// reloaded or destroyed: every held key's press ends from its record (HeldKeyPresses.h), the
// active presses are finished and the list emptied, and every Dual Trigger command whose press
// ran runs its release; a release that comes later runs nothing.
void letGoOfHeldKeys();
