#pragma once
#include "xpsim/Scenario.h"

namespace xpsimtool {

// The menu instructions:
//   menus        prints every menu item as "menu-item PATH", the names from the menu bar down
//                joined by "/" (depth first, in menu order, no separators)
//   menu PATH    clicks that item and prints "menu PATH"; an unknown, disabled or submenu item is
//                an error
void addMenuInstructions(InstructionTable& table);

} // namespace xpsimtool
