#pragma once
#include "xpsim/Scenario.h"

namespace xpsimtool {

// X-Plane's Plugin Admin, the pilot unticking and ticking a plugin while X-Plane runs on:
//   disable-plugin NAME   XPluginDisable of the enabled plugin of that name; prints
//                         "disabled NAME". Nothing of a disabled plugin is called until it is
//                         enabled again: no flight loop, no message.
//   enable-plugin NAME    XPluginEnable of the disabled plugin of that name; prints "enabled NAME",
//                         or "enable refused NAME" when it answers 0 (it stays disabled)
// A name no loaded plugin has, or a plugin already in the state asked for, is an error.
void addPluginAdminInstructions(InstructionTable& table);

} // namespace xpsimtool
