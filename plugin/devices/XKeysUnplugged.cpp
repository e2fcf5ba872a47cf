#include "platform/piehid/PieHid.h"
#include "plugin/base/Logging.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/XKeysDeviceSlots.h"
#include "plugin/model/KeyPadConfigurationManager.h"

// A keypad whose reads failed (its cable was pulled), on the main thread: it lets go of its keys
// as its release reports would have, through the ring, so a Continuous command gets its end and a
// held repeat stops. No report of it follows the failed read, so its flags are the main thread's.

namespace {

void announceUnplugged(int slot, XKeysDevice& device) {
    piehid::shutdown(device.handle);
    device.unplugHandled = true;
    logMessage("[WARNING] X-Keys device %s (unit %d) can no longer be read, it was unplugged: its held keys "
               "are released, and it stays unused until the plugin starts again",
               device.displayName(), getXKeysUnitNumber(slot));
}

// Only keys whose press went through the ring are held; a release the full ring cannot take it
// keeps aside in its turn. The releases end the presses of this slot, whatever its unit is now.
void releaseHeldKeysOf(int slot, XKeysDevice& device) {
    const int unit = getXKeysUnitNumber(slot);
    for (int key = 0; key < kXKeysKeyCount; ++key) {
        if (device.pressedFlag(key) == 0) {
            continue;
        }
        if (!keyEventRing().push(slot, unit, key, 0, 0)) {
            return;
        }
        device.recordKeyChange(key, 0);
        device.setKeyState(key, 0);
    }
}

} // namespace

void releaseUnpluggedXKeys() {
    for (int slot = 0; slot < kXKeysSlotCount; ++slot) {
        XKeysDevice& device = xkeysSlots().devices[slot];
        if (!device.present || !device.unplugged()) {
            continue;
        }
        if (!device.unplugHandled) {
            announceUnplugged(slot, device);
        }
        releaseHeldKeysOf(slot, device);
    }
}
