// Data reports of any bytes and length from three opened keypads (XK-4, XK-80, XK-128), in both
// unit modes: nothing crashes, and every event that reaches the ring names a unit 0 to 7, a key
// the report can hold and a press or a release; hardware unit ids stay -1 or 0 to 7.
#include "platform/piehid/SimulatedKeypads.h"
#include "plugin/base/PluginSettings.h"
#include "plugin/devices/KeyEventRing.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kKeypads = 3;

xpsim::Host& host() {
    static std::unique_ptr<xpsim::Host> simulator = [] {
        for (const char* model : {"XK-4", "XK-80", "XK-128"}) {
            piehid::SimulatedKeypads::instance().add(model, 2);
        }
        auto made = std::make_unique<xpsim::Host>();
        KeyPadConfigurationManager::getInstance();
        openXKeysDevices();
        piehid::SimulatedKeypads::instance().waitUntilDelivered();
        return made;
    }();
    return *simulator;
}

void takeEvents() {
    while (KeyEvent* event = popKeyEvent()) {
        if (event->unit < 0 || event->unit > 7 || event->key < 0 || event->key > 127 ||
            (event->pressed != 0 && event->pressed != 1)) {
            std::abort();
        }
        event->full.store(false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    xpsim::Host& simulator = host();
    if (++runs % 10000 == 0) {
        simulator.clearLog();
    }
    const uint8_t choice = size > 0 ? data[0] : 0;
    GlobalSettings().useHardwareUnitId = (choice & 0x80) != 0;
    const XKeysDevice* keypad = getXKeysDevice(choice % kKeypads);
    const uint8_t* report = size > 0 ? data + 1 : data;
    onXKeysData(report, static_cast<int32_t>(size > 0 ? size - 1 : 0), keypad->handle);
    takeEvents();
    for (int slot = 0; slot < kKeypads; ++slot) {
        const int id = getXKeysDevice(slot)->unitId();
        if (id < -1 || id > 7) {
            std::abort();
        }
    }
    return 0;
}
