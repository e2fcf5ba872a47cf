#pragma once
#include "xpsim/Scenario.h"

namespace xpsimtool {

// The "xkeys" instruction on the simulated X-keys keypads:
//   xkeys add MODEL [UNIT_ID]   plug a keypad in (numbered 0, 1, ... in plug order)
//   xkeys press N KEY           press key KEY of keypad N
//   xkeys release N KEY
//   xkeys unplug N              pull its cable: its reads fail from then on
//   xkeys leds N                print its LED, backlight, blink-rate and shift states
// Keypads are hardware: "add" plugs them in while the scenario is read, so that the plugin finds
// them when X-Plane starts it, wherever the line stands.
void addXKeysInstructions(InstructionTable& table);

} // namespace xpsimtool
