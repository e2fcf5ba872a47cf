// One frame's key work on a full keypad configuration: 8 units x 256 keys, each with a logic
// dataref (every fourth one an expression over two datarefs) and four LED tests, and 100 global
// formulas, with eight simulated XK-128 keypads attached. A frame dispatches one key event,
// refreshes the LEDs incrementally (the frame loop does that every 150 ms; here every frame) and
// publishes the formula results. Beside it: reading the same datarefs alone, and a full refresh.
#include "XPLMDataAccess.h"
#include "XPLMPlugin.h"
#include "platform/piehid/SimulatedKeypads.h"
#include "plugin/core/FormulaPublication.h"
#include "plugin/core/KeyDispatch.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "tests/TovenalEntryPoints.h"
#include "xpsim/Host.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kDatarefs[] = {
    "sim/cockpit/electrical/battery_on",
    "sim/cockpit2/electrical/battery_on[3]",
    "sim/cockpit/electrical/avionics_on",
    "sim/cockpit2/electrical/bus_volts[1]",
    "sim/cockpit/autopilot/altitude",
    "sim/cockpit/autopilot/autopilot_mode",
    "sim/cockpit/radios/com1_freq_hz",
    "sim/cockpit/radios/transponder_code",
    "sim/flightmodel/engine/ENGN_thro[2]",
    "sim/cockpit2/controls/gear_handle_down",
    "sim/cockpit2/controls/flap_ratio",
    "sim/cockpit2/switches/landing_lights_switch[5]",
    "sim/flightmodel/position/indicated_airspeed",
};
constexpr size_t kDatarefCount = sizeof kDatarefs / sizeof kDatarefs[0];
constexpr int kFormulas = 100;
// Read by key 0 of every unit only.
const char* const kToggledOnKeyZero = "sim/cockpit/electrical/beacon_lights_on";

// The datarefs the configuration reads, for reading them alone.
struct RawRead {
    XPLMDataRef handle;
    int typeBits;
    int index;
};

struct Bench {
    std::unique_ptr<xpsim::Host> host;
    std::vector<RawRead> reads;
    XPLMDataRef fewLeds = nullptr;  // 8 keys read it
    XPLMDataRef manyLeds = nullptr; // a thirteenth of the keys read it
};

Bench& bench() {
    static Bench b;
    return b;
}

void noteRead(const NewDataRef& dataref) {
    bench().reads.push_back({dataref.getHandle(), dataref.getTypeBits(), dataref.getIndex()});
}

void bindExpression(ExpressiveDataref& logic, size_t first) {
    Formula& formula = logic.formula();
    formula.setExpression("A * 2 + B");
    for (const char* name : {"A", "B"}) {
        FormulaVariable variable;
        variable.setName(name);
        variable.dataref.bindByName(kDatarefs[(first++) % kDatarefCount]);
        noteRead(variable.dataref);
        formula.variables.push_back(variable);
    }
    logic.UseExpression = true;
}

void fillKey(KeyPadKey& key, int unit, int index) {
    const size_t n = static_cast<size_t>(unit * kKeyPadKeyCount + index);
    key.Name = "Key " + std::to_string(index);
    key.defined = true;
    key.defaultCommandSet.commands.emplace_back(XPLMFindCommand("sim/electrical/battery_1_toggle"),
                                                "sim/electrical/battery_1_toggle", kModeSingle);
    if (index == 0) {
        key.logicDataref.bindByName(kToggledOnKeyZero);
        noteRead(key.logicDataref);
    } else if (n % 4 == 3) {
        bindExpression(key.logicDataref, n);
    } else {
        key.logicDataref.bindByName(kDatarefs[n % kDatarefCount]);
        noteRead(key.logicDataref);
    }
    key.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
    key.ledTests[KeyPadKey::kBlueBlink] = LogicTest(LogicTest::kGreaterThan, "100");
    key.ledTests[KeyPadKey::kRedOn] = LogicTest(LogicTest::kRange, "0.5 1.5");
    key.ledTests[KeyPadKey::kRedBlink] = LogicTest(LogicTest::kAnd, "4");
}

void fillFormulas(FormulaSet& set) {
    for (int i = 0; i < kFormulas; ++i) {
        Formula formula(true);
        formula.setExpression("A + B * 2 - 1");
        for (const char* name : {"A", "B"}) {
            FormulaVariable variable;
            variable.setName(name);
            variable.dataref.bindByName(kDatarefs[static_cast<size_t>(i) % kDatarefCount]);
            noteRead(variable.dataref);
            formula.variables.push_back(variable);
        }
        set.items.push_back(std::move(formula));
    }
}

void setUp() {
    Bench& b = bench();
    if (b.host) {
        return;
    }
    for (int keypad = 0; keypad < kXKeysSlotCount; ++keypad) {
        piehid::SimulatedKeypads::instance().add("XK-128", keypad);
    }
    xpsim::HostOptions options;
    options.framesPerSecond = 1000.0;
    b.host = std::make_unique<xpsim::Host>(options);
    b.host->addPlugin(tovenalEntryPoints(), "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
    b.host->runFrames(2);
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    for (int unit = 0; unit < kKeyPadUnitCount; ++unit) {
        for (int index = 0; index < kKeyPadKeyCount; ++index) {
            fillKey(configuration.unit(unit).key(0, index), unit, index);
        }
    }
    fillFormulas(configuration.formulas);
    b.fewLeds = XPLMFindDataRef(kToggledOnKeyZero);
    b.manyLeds = XPLMFindDataRef("sim/cockpit/electrical/battery_on");
    updateKeyLeds(true);
}

FormulaSet& formulas() {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().formulas;
}

// A key event every frame, and a dataref that turns on and off every other frame: the LEDs of the
// keys that read it change.
void runKeyFrames(benchmark::State& state, XPLMDataRef toggled) {
    setUp();
    int frame = 0;
    for (auto _ : state) {
        injectKeyEvent(0, frame % kKeyPadUnitCount, (frame / 2) % kKeyPadKeyCount, frame % 2 == 0 ? 1 : 0);
        XPLMSetDatai(toggled, (frame / 2) % 2);
        dispatchKeyEvent();
        updateKeyLeds(false);
        benchmark::DoNotOptimize(publishFormulaResults(formulas()));
        if (++frame % 4096 == 0) {
            bench().host->clearJournal();
            for (int keypad = 0; keypad < kXKeysSlotCount; ++keypad) {
                piehid::SimulatedKeypads::instance().clearOutputReports(keypad);
            }
        }
    }
    state.counters["keys"] = kKeyPadUnitCount * kKeyPadKeyCount;
}

// The frame the goal is about: 8 keys change their LEDs.
void BM_KeyFrame(benchmark::State& state) {
    runKeyFrames(state, bench().fewLeds);
}
BENCHMARK(BM_KeyFrame)->Unit(benchmark::kMicrosecond);

// A heavier one: about 160 keys change their LEDs, so about 320 output reports go out.
void BM_KeyFrameWithManyLedsChanging(benchmark::State& state) {
    runKeyFrames(state, bench().manyLeds);
}
BENCHMARK(BM_KeyFrameWithManyLedsChanging)->Unit(benchmark::kMicrosecond);

// A frame in which no key event came and no dataref changed: the common case between presses.
void BM_KeyFrameWithNothingChanged(benchmark::State& state) {
    setUp();
    updateKeyLeds(false);
    for (auto _ : state) {
        dispatchKeyEvent();
        updateKeyLeds(false);
        benchmark::DoNotOptimize(publishFormulaResults(formulas()));
    }
    state.counters["keys"] = kKeyPadUnitCount * kKeyPadKeyCount;
}
BENCHMARK(BM_KeyFrameWithNothingChanged)->Unit(benchmark::kMicrosecond);

// Every dataref the keys and formulas read, once, through the SDK.
void BM_ReadingTheSameDatarefsAlone(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        for (const RawRead& read : bench().reads) {
            if ((read.typeBits & (NewDataRef::TypeIntArray)) != 0) {
                int value = 0;
                XPLMGetDatavi(read.handle, &value, read.index, 1);
                benchmark::DoNotOptimize(value);
            } else if ((read.typeBits & NewDataRef::TypeFloatArray) != 0) {
                float value = 0.0f;
                XPLMGetDatavf(read.handle, &value, read.index, 1);
                benchmark::DoNotOptimize(value);
            } else if ((read.typeBits & NewDataRef::TypeInt) != 0) {
                benchmark::DoNotOptimize(XPLMGetDatai(read.handle));
            } else {
                benchmark::DoNotOptimize(XPLMGetDataf(read.handle));
            }
        }
    }
    state.counters["reads"] = static_cast<double>(bench().reads.size());
}
BENCHMARK(BM_ReadingTheSameDatarefsAlone)->Unit(benchmark::kMicrosecond);

void BM_IncrementalLedRefreshAlone(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        updateKeyLeds(false);
    }
}
BENCHMARK(BM_IncrementalLedRefreshAlone)->Unit(benchmark::kMicrosecond);

void BM_FormulaPublicationAlone(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        benchmark::DoNotOptimize(publishFormulaResults(formulas()));
    }
}
BENCHMARK(BM_FormulaPublicationAlone)->Unit(benchmark::kMicrosecond);

// After a reload or an edit: every LED off and sent again.
void BM_FullLedRefresh(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        updateKeyLeds(true);
    }
}
BENCHMARK(BM_FullLedRefresh)->Unit(benchmark::kMicrosecond);

} // namespace

// The simulated X-Plane goes before the process's statics do.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench().host.reset();
    piehid::SimulatedKeypads::instance().reset();
    return 0;
}
