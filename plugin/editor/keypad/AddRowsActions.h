#pragma once
#include "plugin/base/PluginSettings.h"
#include "plugin/model/KeyGrid.h"

#include <array>
#include <optional>
#include <vector>

// "Add Some Rows": the keys of chosen units follow a virtual keypad layout's new grid, without
// drawing. The layout is one of the current configuration's; its old grid is the one saved for
// its virtual keypad. A reload may run while the popup is open, so each step looks the layout up
// again. Main thread only.

// The layout is still in the current configuration and not deleted.
bool addRowsLayoutExists(int layoutIndex);
// Old grid (saved) to new grid (the layout's), with the popup's two choices; empty when the
// layout is gone or has no settings record.
std::optional<KeyGridChange> addRowsGridChange(int layoutIndex, bool rowsAtTop, bool columnsAtLeft);
// The units the popup offers: those with defined keys in layer 0 or 1.
std::vector<int> unitsOfferedForAdjust();
// The popup's "Adjust": every ticked unit's keys of the current configuration remapped from the
// grid saved for the layout's virtual keypad to the layout's, held commands released first; then
// the saved record takes the layout's grid (so "Adjust Layout" is not offered again for a grid
// already remapped) and the watchers are notified. A gone or deleted layout, or an old or new
// grid without 1 to 256 keys, changes nothing and logs a "[WARNING] " line; false then.
bool adjustLayoutUnits(int layoutIndex, const std::array<bool, 8>& units, bool rowsAtTop, bool columnsAtLeft);
