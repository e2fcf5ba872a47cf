// The key model's size and its per-frame lookups: the bytes and time of a manager with one
// configuration whose 8 units are all in use (3 layers x 256 keys each), its reset, and the logic
// tests, colour lookups and label texts that run for every shown key every frame.
#include "plugin/model/KeyPadColorSet.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/LabelSegment.h"
#include "plugin/model/LogicTest.h"
#include "tests/model/AllocationCounter.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace {

// Units are built on first use: every one is used here, as by a configuration that fills them all.
void useEveryUnit(KeyPadConfiguration& configuration) {
    for (int u = 0; u < kKeyPadUnitCount; ++u)
        benchmark::DoNotOptimize(&configuration.unit(u));
}

void BM_ManagerWithOneEmptyConfiguration(benchmark::State& state) {
    long long held = 0;
    for (auto _ : state) {
        const long long before = liveAllocatedBytes();
        auto* manager = new KeyPadConfigurationManager();
        useEveryUnit(manager->getCurrentConfiguration());
        held = liveAllocatedBytes() - before;
        benchmark::DoNotOptimize(manager);
        delete manager;
    }
    state.counters["bytes"] = static_cast<double>(held);
    state.counters["MB"] = static_cast<double>(held) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ManagerWithOneEmptyConfiguration)->Unit(benchmark::kMillisecond);

void BM_ConfigurationReset(benchmark::State& state) {
    KeyPadConfiguration configuration;
    useEveryUnit(configuration);
    for (auto _ : state) {
        configuration.reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConfigurationReset)->Unit(benchmark::kMillisecond);

// A simulated X-Plane with one int and one float dataref.
class Simulator {
  public:
    Simulator() {
        for (const auto& [name, type] : {std::pair<const char*, XPLMDataTypeID>{"bench/int", xplmType_Int},
                                         {"bench/float", xplmType_Float}}) {
            xpsim::DataRefDefinition definition;
            definition.name = name;
            definition.types = type;
            definition.writable = true;
            xpsim::sim().datarefs.defineSimulators(definition);
        }
        host.setDataRef("bench/int", 6);
        host.setDataRef("bench/float", 29.92);
    }

  private:
    xpsim::Host host;
};

void BM_LogicTestEvaluate(benchmark::State& state) {
    Simulator simulator;
    NewDataRef integer;
    integer.bindByName("bench/int");
    NewDataRef scaled;
    scaled.bindByName("bench/float");
    scaled.ScaleFactor = 100;
    LogicTest bits(LogicTest::kAnd, "4");
    LogicTest range(LogicTest::kRange, "2990 2995");
    LogicTest real(LogicTest::kGreaterThan, "29.5");
    for (auto _ : state) {
        benchmark::DoNotOptimize(bits.evaluate(&integer));
        benchmark::DoNotOptimize(range.evaluate(&scaled));
        benchmark::DoNotOptimize(real.evaluate(&integer));
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_LogicTestEvaluate);

void BM_ColorLookup(benchmark::State& state) {
    Simulator simulator;
    NewDataRef logic;
    logic.bindByName("bench/int");
    KeyPadColorSet set(true, "000000");
    for (int i = 0; i < 4; ++i) {
        set.addPending = true;
        set.addPendingItem();
        set.items.back().test = LogicTest(LogicTest::kEqual, std::to_string(i + 3));
    }
    int red = 0, green = 0, blue = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.getColor(&logic, red, green, blue, false));
    }
}
BENCHMARK(BM_ColorLookup);

void BM_NumericDataLabel(benchmark::State& state) {
    Simulator simulator;
    LabelSegment segment;
    segment.type = LabelSegment::kNumericData;
    segment.dataref.bindByName("bench/float");
    segment.Format = "%6.2";
    for (auto _ : state) {
        benchmark::DoNotOptimize(segment.getText());
    }
}
BENCHMARK(BM_NumericDataLabel);

} // namespace
