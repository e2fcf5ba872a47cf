#pragma once
#include "plugin/config/CrossReferenceRows.h"

class XTouchConfiguration;
class XTouchManager;

// The cross-reference report of one X-Touch Mini: dual encoders (ring expression variables, each
// encoder's dataref and commands), sliders, then buttons; from encoder 8, slider 1 and button 24
// on the rows are on layer B. The device number counts from 1.
CrossReferenceRows collectXTouchCrossReference(const XTouchConfiguration& configuration, int deviceNumber);

// Writes "CrossRef.tsv" with layers for device number deviceNumber of the manager's list; nothing
// without such a device or without rows.
void generateXTouchCrossReference(const XTouchManager& manager, int deviceNumber);
