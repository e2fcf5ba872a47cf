#pragma once
#include "plugin/base/PluginSettings.h"
#include "plugin/model/VirtualDeviceLayout.h"

// The grid a device type fixes: XK-80 8 x 10, XK-128 8 x 16, XK-40 2 x 20; Custom keeps its own.
void applyDeviceTypeGrid(int deviceType, int& rows, int& columns);

// A grid of at least one row and column and at most 256 keys.
bool isUsableGrid(int rows, int columns);

// A layout's values as a window may use them: Rows and Columns a usable grid (else 8 x 10), Font
// 0 to 48, Font Scale 0.05 to 3.0, Device Type 0 to 3, Update Rate 0 to 5, Initial Unit Number
// 0 to 7; each value outside takes its default with a "[WARNING] " line naming the layout.
VirtualDeviceLayout checkedLayout(const VirtualDeviceLayout& layout);

// A settings record's values likewise: rows and columns only as a usable grid, font index 0 to
// 48, device type 0 to 3, intensities 0 to 255, unit 0 to 7.
VirtualDeviceSettings checkedSettings(const VirtualDeviceSettings& record, int number);
