/*
 * Keeps one process-wide VirtualKeypadServices in a function-local static.
 * setVirtualKeypadServices replaces it whole, and each helper checks its function before calling
 * it, so an unset answer gives 0 or false.
 */
#include "plugin/devices/virtual/VirtualKeypadServices.h"

#include <utility>

namespace {

VirtualKeypadServices& installed() {
    static VirtualKeypadServices services;
    return services;
}

} // namespace

void setVirtualKeypadServices(VirtualKeypadServices services) {
    // The whole struct is replaced, so any member left unset in the new value becomes empty.
    installed() = std::move(services);
}

const VirtualKeypadServices& virtualKeypadServices() {
    return installed();
}

void refreshKeyLeds(bool full) {
    if (installed().updateKeyLeds) {
        installed().updateKeyLeds(full);
    }
}

int keyLedState(int unit, int colour, int key) {
    return installed().ledState ? installed().ledState(unit, colour, key) : 0;
}

bool ledBlinkPhase() {
    return installed().blinkPhase ? installed().blinkPhase() : false;
}
