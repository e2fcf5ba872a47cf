#pragma once
#include "xpsim/Scenario.h"

namespace xpsimtool {

// The "xtouch" instruction on the simulated X-Touch Minis (N: the device, in add order):
//   xtouch add [NAME]             plug one in ("X-TOUCH MINI" by default)
//   xtouch turn N KNOB DELTA      knob 0-7 by -63..63 detents (not 0)
//   xtouch press|release N BUTTON button 0-23 (layer A numbers)
//   xtouch slide N VALUE          the fader to 0-127
//   xtouch layer N A|B            the layer buttons
//   xtouch send N HEX...          one raw message
//   xtouch unplug N               pull its cable: what it sent before arrives, then nothing; its
//                                 ports are no longer listed and sends to it fail
//   xtouch leds N                 its mode, id, layer, LEDs and rings as it shows them now
//   xtouch until N PART... [SECONDS]
//                                 frames until the leds line holds each PART between its
//                                 semicolons ("leds on 8", "rings 0=11", quoted); SECONDS (default
//                                 60) at most, else an error naming what was waited for and what
//                                 the device shows
// Each control returns once its message reached the plugin's callback. Devices are hardware: "add"
// plugs them in while the scenario is read, so that the plugin finds them when X-Plane starts it.
void addXTouchInstructions(InstructionTable& table);

} // namespace xpsimtool
