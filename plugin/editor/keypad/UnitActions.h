#pragma once
#include <string>

class KeyPadConfiguration;
class KeyPadConfigurationManager;
class KeyPadUnit;

// The Units tab's actions on the units of a configuration, without drawing. Each one that
// replaces keys first ends the commands those keys began (the frame loop may point into them),
// so no freed command fires and every begun one ends; then the configuration's watchers follow.
// Unit numbers outside 0 to 7 change nothing. Main thread only.

// Exchanges two units whole: names, flags and all three layers.
void swapUnits(KeyPadConfiguration& configuration, int a, int b);
// The unit emptied: keys, name and flags.
void clearUnit(KeyPadConfiguration& configuration, int unit);
// The clipboard becomes a copy of the unit.
void copyUnitToClipboard(const KeyPadConfiguration& configuration, int unit, KeyPadUnit& clipboard);
// The unit becomes a copy of the clipboard.
void pasteUnitFromClipboard(KeyPadConfiguration& configuration, int unit, const KeyPadUnit& clipboard);
// The name, cut to what a configuration file keeps.
void renameUnit(KeyPadConfiguration& configuration, int unit, const std::string& name);
// Hardware Unit also sets Hide From Virtual Devices to the same value.
void setHardwareUnit(KeyPadConfiguration& configuration, int unit, bool on);
void setHideFromVirtualDevices(KeyPadConfiguration& configuration, int unit, bool on);
// On: the shifted keys are kept in the overlay layer and layer 1 shows layer 0 with them laid
// over it; copy/paste mode ends. Off: the kept shifted keys come back. Nothing when the flag
// already has that value.
void setOverlayMode(KeyPadConfiguration& configuration, KeyPadConfigurationManager& manager, int unit,
                    bool on);
