#pragma once
#include "plugin/model/KeyPadKey.h"
#include "plugin/model/LimitedText.h"

#include <array>
#include <string>

constexpr int kKeyPadLayerCount = 3;
constexpr int kKeyPadKeyCount = 256;

// One keypad unit: 256 keys in each of the two shift layers and the overlay source layer.
// Large: built once on the heap and reset in place. Keys are reached by index, never by search.
class KeyPadUnit {
  public:
    static constexpr std::size_t kMaxNameLength = 199;
    static constexpr int kOverlayLayer = 2;

    // Every key of the three layers to its defaults, name empty, flags off, shift 0, counts 0.
    void reset();

    KeyPadKey& key(int layer, int index) {
        return keys[static_cast<size_t>(layer)][static_cast<size_t>(index)];
    }
    const KeyPadKey& key(int layer, int index) const {
        return keys[static_cast<size_t>(layer)][static_cast<size_t>(index)];
    }

    // The counts of keys with content in layers 0 and 1 and whether any of them has a colour or
    // label item.
    void recountDefinedKeys();
    // The overlay source layer := shift layer 1.
    void saveShiftLayer();
    // Layer 1 := layer 0, with the overlay source keys that have content in their places;
    // nothing while the current configuration loads an include file.
    void applyOverlay();

    LimitedText<kMaxNameLength, TextLimit::Characters> Name;
    std::array<std::array<KeyPadKey, kKeyPadKeyCount>, kKeyPadLayerCount> keys;
    bool hardwareUnit = false;
    bool hideFromVirtualUnits = false;
    bool overlayMode = false;
    int currentShift = 0; // the layer (0 or 1) dispatch, LEDs and drawing use
    int definedCounts[2] = {0, 0};
    bool hasDisplayItems = false;
};

// All 3 x 256 keys to their defaults, then the counts; name, options and shift stay.
void resetUnitKeys(KeyPadUnit& unit);
