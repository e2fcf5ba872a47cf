#pragma once
#include "plugin/model/KeyPadUnit.h"

#include <array>
#include <memory>
#include <vector>

// The copied-key maps and copy-select ticks of every open configuration together.
int countClipboardKeys();
void clearKeyClipboards();
// Also clears the tick of every key of the two shift layers of every unit.
void clearKeyCopySelection();

// The units of the current configuration (of the fallback while none is open).

// The record a key value-drag fills: updates, unit, shift, key, mouse x, mouse y, drag
// distance x, drag distance y.
constexpr int kKeyDragStateSize = 8;
std::array<int, kKeyDragStateSize>& getKeyDragState();
void resetKeyDragState();
