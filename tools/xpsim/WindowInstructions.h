#pragma once
#include "xpsim/Scenario.h"

namespace xpsimtool {

// The instructions on one window, named by its title (the front-most window with that title):
//   window TITLE                                 print its geometry, visibility and positioning:
//                                                window "TITLE" L T R B shown|hidden free|pop-out|vr
//                                                (window "TITLE" none when there is none)
//   mouse-window TITLE X Y down|drag|up [right]  the mouse button X right of and Y below the
//                                                top-left corner of its geometry, to that window
void addWindowInstructions(InstructionTable& table);

} // namespace xpsimtool
