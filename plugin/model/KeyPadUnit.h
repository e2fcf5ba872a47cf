#pragma once
#include "plugin/model/KeyPadKey.h"

#include <array>
#include <string>

constexpr int kKeyPadLayerCount = 3;
constexpr int kKeyPadKeyCount = 256;

// One keypad unit: 256 keys in each of the two shift layers and the overlay source layer.
// Large: built once on the heap and reset in place.
class KeyPadUnit {
  public:
    void reset();
    void releaseActiveCommands();

    KeyPadKey& key(int layer, int index) {
        return keys[static_cast<size_t>(layer)][static_cast<size_t>(index)];
    }

    std::string Name;
    std::array<std::array<KeyPadKey, kKeyPadKeyCount>, kKeyPadLayerCount> keys;
    bool hardwareUnit = false;
    bool hideFromVirtualUnits = false;
    bool overlayMode = false;
    int currentShift = 0;
    int definedCounts[2] = {0, 0};
    bool hasDisplayItems = false;
};
