/*
 * Unit-level edits for the Units tab, each given a unit number that is checked before anything is
 * touched. An action that changes the configuration then runs the configurationChanged service.
 * Copying only fills the clipboard and notifies no one. Paste and overlay changes recount the
 * defined keys, which other code reads.
 */
#include "plugin/editor/keypad/UnitActions.h"

#include "plugin/config/ConfigurationServices.h"
#include "plugin/model/KeyPadConfigurationManager.h"

#include <utility>

namespace {

bool isUnitNumber(int unit) {
    return unit >= 0 && unit < kKeyPadUnitCount;
}

void notifyUnitsChanged() {
    runConfigurationService(configurationServices().configurationChanged);
}

} // namespace

void swapUnits(KeyPadConfiguration& configuration, int a, int b) {
    if (!isUnitNumber(a) || !isUnitNumber(b) || a == b) {
        return;
    }
    // The units are large: exchange the owners, not the contents.
    std::swap(configuration.units[static_cast<size_t>(a)], configuration.units[static_cast<size_t>(b)]);
    notifyUnitsChanged();
}

void clearUnit(KeyPadConfiguration& configuration, int unit) {
    if (!isUnitNumber(unit)) {
        return;
    }
    KeyPadUnit& cleared = configuration.unit(unit);
    cleared.reset();
    notifyUnitsChanged();
}

void copyUnitToClipboard(const KeyPadConfiguration& configuration, int unit, KeyPadUnit& clipboard) {
    if (isUnitNumber(unit)) {
        clipboard = configuration.unit(unit);
    }
}

void pasteUnitFromClipboard(KeyPadConfiguration& configuration, int unit, const KeyPadUnit& clipboard) {
    // Pasting a unit onto itself returns before the copy, recount and notify.
    if (!isUnitNumber(unit) || &configuration.unit(unit) == &clipboard) {
        return;
    }
    KeyPadUnit& target = configuration.unit(unit);
    target = clipboard;
    // The defined-key counts are made anew from the pasted keys.
    target.recountDefinedKeys();
    notifyUnitsChanged();
}

void renameUnit(KeyPadConfiguration& configuration, int unit, const std::string& name) {
    if (isUnitNumber(unit)) {
        configuration.unit(unit).Name = name;
        notifyUnitsChanged();
    }
}

void setHardwareUnit(KeyPadConfiguration& configuration, int unit, bool on) {
    if (isUnitNumber(unit)) {
        configuration.unit(unit).hardwareUnit = on;
        // A hardware unit is hidden from virtual devices too, and clearing it shows the unit
        // again.
        configuration.unit(unit).hideFromVirtualUnits = on;
        notifyUnitsChanged();
    }
}

void setHideFromVirtualDevices(KeyPadConfiguration& configuration, int unit, bool on) {
    if (isUnitNumber(unit)) {
        configuration.unit(unit).hideFromVirtualUnits = on;
        notifyUnitsChanged();
    }
}

void setOverlayMode(KeyPadConfiguration& configuration, KeyPadConfigurationManager& manager, int unit,
                    bool on) {
    // A repeated On returns here; otherwise saveShiftLayer would store the already overlaid layer
    // 1 over the kept shifted keys.
    if (!isUnitNumber(unit) || configuration.unit(unit).overlayMode == on) {
        return;
    }
    KeyPadUnit& changed = configuration.unit(unit);
    changed.overlayMode = on;
    if (on) {
        // Order matters: the shifted keys must be saved before applyOverlay rewrites layer 1.
        changed.saveShiftLayer();
        changed.applyOverlay();
        manager.copyPasteMode = false;
    } else {
        // Off restores layer 1 from the kept copy in the overlay layer.
        changed.keys[1] = changed.keys[KeyPadUnit::kOverlayLayer];
    }
    changed.recountDefinedKeys();
    notifyUnitsChanged();
}
