#include "plugin/model/KeyPadUnit.h"

void KeyPadUnit::reset() {
    for (auto& layer : keys) {
        for (KeyPadKey& k : layer) {
            k.reset();
        }
    }
    Name.clear();
    hardwareUnit = false;
    hideFromVirtualUnits = false;
    overlayMode = false;
    currentShift = 0;
    definedCounts[0] = 0;
    definedCounts[1] = 0;
    hasDisplayItems = false;
}

void KeyPadUnit::releaseActiveCommands() {
    for (auto& layer : keys) {
        for (KeyPadKey& k : layer) {
            k.releaseActiveCommands();
        }
    }
}
