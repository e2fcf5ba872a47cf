/*
 * Resets, counts and layers the keys of one keypad unit. Layers 0 and 1 are the live layers. The
 * overlay source layer (index 2) holds a copy of layer 1 that saveShiftLayer takes and
 * applyOverlay merges back over layer 0. Counting is separate from editing, so callers run
 * recountDefinedKeys after the keys change, as resetUnitKeys does.
 */
#include "plugin/model/KeyPadUnit.h"

#include "plugin/model/KeyPadConfigurationManager.h"

namespace {

void resetAllKeys(KeyPadUnit& unit) {
    for (auto& layer : unit.keys) {
        for (KeyPadKey& k : layer) {
            k.reset();
        }
    }
}

// False when no configuration manager exists; otherwise the include mode of the current
// configuration.
bool loadingIncludeFile() {
    return KeyPadConfigurationManager::exists() &&
           KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().includeMode;
}

} // namespace

void KeyPadUnit::reset() {
    resetAllKeys(*this);
    Name.clear();
    hardwareUnit = false;
    hideFromVirtualUnits = false;
    overlayMode = false;
    currentShift = 0;
    definedCounts[0] = 0;
    definedCounts[1] = 0;
    hasDisplayItems = false;
}

void KeyPadUnit::recountDefinedKeys() {
    hasDisplayItems = false;
    for (int layer = 0; layer < 2; ++layer) {
        int count = 0;
        for (const KeyPadKey& k : keys[static_cast<size_t>(layer)]) {
            count += k.hasContent() ? 1 : 0;
            hasDisplayItems = hasDisplayItems || k.hasConditionalItems();
        }
        definedCounts[layer] = count;
    }
}

void KeyPadUnit::saveShiftLayer() {
    keys[kOverlayLayer] = keys[1];
}

void KeyPadUnit::applyOverlay() {
    if (loadingIncludeFile()) {
        return;
    }
    for (int k = 0; k < kKeyPadKeyCount; ++k) {
        const KeyPadKey& overlay = key(kOverlayLayer, k);
        // Each slot takes the overlay key when it has content, else the base key. For example,
        // with an empty overlay key 5, layer 1 key 5 becomes a copy of layer 0 key 5.
        key(1, k) = overlay.hasContent() ? overlay : key(0, k);
    }
}

void resetUnitKeys(KeyPadUnit& unit) {
    resetAllKeys(unit);
    unit.recountDefinedKeys();
}
