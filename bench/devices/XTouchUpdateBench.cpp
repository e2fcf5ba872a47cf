// One X-Touch Mini frame: `update` on a device whose 48 buttons each test a dataref for their LED
// (on and blink tests) and whose 16 dual encoders each compute a ring byte from an expression over
// a dataref, with nothing queued. Beside it: reading those datarefs and evaluating those
// expressions alone, and the two in turn, so both meet the same machine load. Goal: the update
// within twice the bare work.
#include "platform/midi/SimulatedXTouch.h"
#include "plugin/devices/xtouch/XTouchManager.h"
#include "xpsim/Host.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

const char* const kXTouchBenchDatarefs[] = {
    "sim/cockpit/electrical/battery_on",       "sim/cockpit/radios/com1_freq_hz",
    "sim/cockpit2/controls/gear_handle_down",  "sim/cockpit2/controls/flap_ratio",
    "sim/cockpit2/autopilot/altitude_dial_ft", "sim/cockpit/autopilot/heading_mag",
};
constexpr size_t kXTouchBenchDatarefCount = sizeof kXTouchBenchDatarefs / sizeof kXTouchBenchDatarefs[0];

struct XTouchBench {
    std::unique_ptr<xpsim::Host> host;
    std::unique_ptr<XTouchManager> manager;
};

void configure(XTouchConfiguration& configuration) {
    for (size_t i = 0; i < configuration.buttons.size(); ++i) {
        XTouchButton& button = configuration.buttons[i];
        button.Dataref.bindByName(kXTouchBenchDatarefs[i % kXTouchBenchDatarefCount]);
        button.logicTest = LogicTest(LogicTest::kEqual, "1");
        button.flashingLogicTest = LogicTest(LogicTest::kEqual, "2");
    }
    for (size_t j = 0; j < configuration.dualEncoders.size(); ++j) {
        Formula& ring = configuration.dualEncoders[j].RingLedExpression;
        ring.variables.emplace_back();
        ring.variables.back().setName("X");
        ring.variables.back().dataref.bindByName(kXTouchBenchDatarefs[j % kXTouchBenchDatarefCount]);
        ring.setExpression("X * 2 + 1");
    }
}

XTouchBench& bench() {
    static XTouchBench made = [] {
        XTouchBench b;
        midi::SimulatedXTouchMinis::instance().add("X-TOUCH MINI");
        b.host = std::make_unique<xpsim::Host>();
        b.manager = std::make_unique<XTouchManager>();
        b.manager->openDevices();
        configure(*b.manager->devices.at(0)->configuration);
        b.manager->update();
        return b;
    }();
    return made;
}

void readAndEvaluateAlone(XTouchConfiguration& configuration) {
    for (XTouchButton& button : configuration.buttons) {
        benchmark::DoNotOptimize(button.Dataref.getValue());
    }
    for (XTouchDualEncoder& dual : configuration.dualEncoders) {
        benchmark::DoNotOptimize(dual.RingLedExpression.evaluate());
    }
}

void BM_XTouchUpdate(benchmark::State& state) {
    XTouchManager& manager = *bench().manager;
    for (auto _ : state) {
        manager.update();
    }
}
BENCHMARK(BM_XTouchUpdate);

void BM_XTouchReadsAndExpressionsAlone(benchmark::State& state) {
    XTouchConfiguration& configuration = *bench().manager->devices.at(0)->configuration;
    for (auto _ : state) {
        readAndEvaluateAlone(configuration);
    }
}
BENCHMARK(BM_XTouchReadsAndExpressionsAlone);

// Reports the ratio as "update_over_bare". With the argument 1 every dataref changes before each
// frame, so no button keeps its state.
void BM_XTouchUpdateOverBareWork(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    XTouchManager& manager = *bench().manager;
    XTouchConfiguration& configuration = *manager.devices.at(0)->configuration;
    const bool changing = state.range(0) != 0;
    Clock::duration updating{};
    Clock::duration bare{};
    double value = 0.0;
    for (auto _ : state) {
        if (changing) {
            value = value == 0.0 ? 1.0 : 0.0;
            for (const char* name : kXTouchBenchDatarefs) {
                bench().host->setDataRef(name, value);
            }
        }
        const Clock::time_point start = Clock::now();
        manager.update();
        const Clock::time_point updated = Clock::now();
        readAndEvaluateAlone(configuration);
        bare += Clock::now() - updated;
        updating += updated - start;
    }
    state.counters["update_over_bare"] =
        static_cast<double>(updating.count()) / static_cast<double>(bare.count());
}
BENCHMARK(BM_XTouchUpdateOverBareWork)->ArgName("changing")->Arg(0)->Arg(1);

} // namespace
