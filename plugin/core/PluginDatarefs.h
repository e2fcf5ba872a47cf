#pragma once
#include "plugin/model/KeyClipboards.h"

#include <array>

// The plugin's own 81 datarefs under "QNT/Tovenal/", which scripts, other plugins and the key
// configurations read, and some of which they write, and the small state behind them. Their
// accessors bound every offset and count another plugin passes.

// Registers the 50 custom strings, then the 31 named datarefs, in that order.
void registerPluginDatarefs();
void unregisterPluginDatarefs();

constexpr int kSharedValueCount = 50;
constexpr int kKeyDragRecordSize = kKeyDragStateSize;

// The unit (0..7) whose LEDs, key states and pressed flags the per-unit arrays show.
int getUnitSelector();
void setUnitSelector(int unit);
// SharedInt and SharedFloat back to zero.
void clearSharedValues();

// Bits of the last virtual keypad click: bit 0 right half, bit 1 bottom half.
void setVirtualClickArea(int bits);
int getVirtualClickArea();
int* getVirtualClickAreaPtr();

// The key value-drag record behind "QNT/Tovenal/Drag_Data", filled by the virtual keypads.
std::array<int, kKeyDragRecordSize>& keyDragRecord();
