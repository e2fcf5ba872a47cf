// Raw MIDI messages of any bytes and length through the input callback of an opened X-Touch Mini
// with the edge-case configuration, then the per-frame update: nothing crashes, LED states stay
// 0 to 2 and the layer 0 or 1. Input: a length byte, then that many message bytes, repeated.
#include "platform/midi/SimulatedXTouch.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "xpsim/Host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct XTouchFuzzWorld {
    std::unique_ptr<xpsim::Host> host;
    std::unique_ptr<XTouchManager> manager;
};

XTouchFuzzWorld& world() {
    static XTouchFuzzWorld made = [] {
        XTouchFuzzWorld w;
        midi::SimulatedXTouchMinis::instance().add("X-TOUCH MINI");
        w.host = std::make_unique<xpsim::Host>();
        w.manager = std::make_unique<XTouchManager>();
        w.manager->openDevices();
        w.manager->devices.at(0)->load(XTOUCH_FIXTURE);
        return w;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XTouchFuzzWorld& w = world();
    XTouchDevice& device = *w.manager->devices[0];
    static int runs = 0;
    if (++runs % 10000 == 0) {
        w.host->clearLog();
    }
    size_t at = 0;
    while (at < size) {
        const size_t length = data[at++];
        const size_t taken = length < size - at ? length : size - at;
        const midi::Message message(data + at, data + at + taken);
        onXTouchMidiInput(0.0, &message, &device);
        at += taken;
    }
    w.manager->update();
    w.host->runFrame();
    for (const auto& state : device.ledStates) {
        if (state < 0 || state > 2) {
            std::abort();
        }
    }
    if (device.layer != 0 && device.layer != 1) {
        std::abort();
    }
    return 0;
}
