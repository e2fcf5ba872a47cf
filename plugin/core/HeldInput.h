#pragma once

// What the devices hold and queue, at each change of state (a reload asked for, the plugin
// disabled or enabled, the load delay).

// Letting go, the one act under one name (the editors ask for it by the same name): every
// command a key, button or dial began gets its end now, and what they queued is dropped: a
// release that comes later finds nothing to end.
void letGoOfHeldInput();

// While no configuration may run input: the key events, MIDI messages and Stream Deck events the
// devices queued are dropped, not kept for later.
void dropQueuedDeviceInput();

// At the enable: what the devices sent while the plugin was disabled is dropped, also what the
// Stream Deck companion sent that its link has not read yet.
void dropInputSentWhileDisabled();
