#pragma once
#include "plugin/base/PluginSettings.h"
#include "plugin/model/VirtualDeviceLayout.h"

#include <array>
#include <string>

class KeyPadConfiguration;

// The Virtual Device Layouts tab's actions on a configuration's layouts, without drawing or
// windows. Main thread only.

constexpr int kMaxVirtualDeviceLayouts = 8;

bool canAddLayout(const KeyPadConfiguration& configuration);
// Appends a layout with the defaults, titled "Virtual Device <number>"; from a saved settings
// record of the same number it takes the device type, the grid and the font, each only when it
// is a value a layout can hold.
void addLayout(KeyPadConfiguration& configuration, const VirtualDeviceSettings& record);

// The grid fields. Each value is first kept within 1 to 256; a changed Columns (Rows) that makes
// more than 256 keys becomes 256 / Rows (256 / Columns).
void setLayoutColumns(VirtualDeviceLayout& layout, int columns);
void setLayoutRows(VirtualDeviceLayout& layout, int rows);
// Every frame, for every layout shown: Rows and Columns within 1 to 256, and a grid of more than
// 256 keys falls back to 8 x 10.
void keepLayoutGridValid(VirtualDeviceLayout& layout);
// XK-80, XK-128 and XK-40 fix the grid; Custom keeps it. Types outside 0 to 3 are ignored.
void setLayoutDeviceType(VirtualDeviceLayout& layout, int deviceType);
// Font Scale within 0.05 to 3.0.
float keptFontScale(float scale);

// The first warning about the layout's preferred unit, or "".
std::string preferredUnitWarning(KeyPadConfiguration& configuration, const VirtualDeviceLayout& layout);
// "Adjust Layout" is offered when the window's saved grid differs from the layout's and some
// unit has defined keys (the counts are made anew).
bool offersAdjustLayout(KeyPadConfiguration& configuration, const VirtualDeviceLayout& layout,
                        const VirtualDeviceSettings& record);
// Whether unit i is offered in the adjust popup: it has defined keys.
bool unitHasDefinedKeys(const KeyPadConfiguration& configuration, int unit);

// A combo's shown entry: the label of value, or "" when the value lies outside the list.
const char* comboEntry(const char* const* labels, int count, int value);
