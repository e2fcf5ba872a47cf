// Raw MIDI messages of any bytes and length through the input callback of an opened X-Touch Mini
// with the edge-case configuration, then the per-frame update and the commands it queued: nothing
// crashes, LED states stay 0 to 2 and the layer 0 or 1. Input: a length byte, then that many
// message bytes, repeated.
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

// One message can queue dozens of commands and a frame runs one: left to later inputs the queue
// only grows. Each runs as its frame would run it; an end waiting for its hold time runs at once.
void drainCommandQueue(XTouchManager& manager) {
    while (!manager.commandQueue.empty()) {
        const std::size_t before = manager.commandQueue.size();
        manager.processCommandRequest();
        if (manager.commandQueue.size() == before) {
            manager.commandQueue.front().notBefore = 0;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XTouchFuzzWorld& w = world();
    XTouchDevice& device = *w.manager->devices[0];
    // The simulator keeps every command run and text spoken: a long run would grow by kilobytes an
    // input.
    w.host->clearJournal();
    w.host->clearSimulatorRuns();
    w.host->clearSpoken();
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
    drainCommandQueue(*w.manager);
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
