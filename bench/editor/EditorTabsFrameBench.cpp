// Frames of the keypad editor's main tabs on a full configuration (8 units x 2 layers x 256 keys,
// 100 global formulas read by keys, 8 layouts, 100 expressive commands) in the simulated X-Plane,
// beside a frame of the same window on its plain comments tab. The Global Formulas tab walks every
// key for its formula uses each frame and the layouts tab recounts the defined keys each frame.
// Goal: each tab within 100x the plain frame, Global Formulas within 500x.
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "tests/config/FullConfiguration.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void defineTabsBenchDataref(const std::string& name, XPLMDataTypeID types, int size) {
    xpsim::DataRefDefinition definition;
    definition.name = name;
    definition.types = types;
    definition.size = size;
    definition.writable = true;
    xpsim::sim().datarefs.defineSimulators(definition);
}

void fillTabsBenchConfiguration(KeyPadConfiguration& configuration) {
    fillLargeConfiguration(configuration);
    for (int n = 0; n < 100; ++n) {
        Formula formula(true);
        formula.setName("Formula " + std::to_string(n));
        formula.setExpression("(1 + " + std::to_string(n) + ") * 2 // doubled");
        configuration.formulas.items.push_back(formula);
    }
    for (int k = 0; k < 100; ++k) {
        NewDataRef& reader = configuration.unit(k % 8).key(1, k).logicDataref;
        reader.bindByName("QNT/Tovenal/FormulaFloat");
        reader.setIndex(k);
    }
    configuration.virtualDeviceLayouts.resize(8);
    configuration.expressiveCommands.resize(100);
    for (int n = 0; n < 100; ++n) {
        ExpressiveCommand& command = configuration.expressiveCommands[static_cast<size_t>(n)];
        command.Name = "Command " + std::to_string(n % 90); // a few duplicate names
        command.setExpression("qnt_key_down * " + std::to_string(n));
        command.resultDataref.bindByName("test/floats[1]");
    }
    configuration.expressiveCommands[50].selectedInEditor = true;
}

struct TabsBench {
    TabsBench() {
        defineTabsBenchDataref("test/floats", xplmType_FloatArray, 8);
        defineTabsBenchDataref("QNT/Tovenal/FormulaFloat", xplmType_FloatArray, 100);
        xpsim::sim().commands.create("test/command", "A command of the benchmark", 0);
        fillTabsBenchConfiguration(KeyPadConfigurationManager::getInstance()->getCurrentConfiguration());
        showConfigurationEditor();
        host.runFrames(3);
    }

    ~TabsBench() { KeyPadKeyEditWidget::destroyInstance(); }

    xpsim::Host host;
};

TabsBench& tabsBench() {
    static TabsBench instance;
    return instance;
}

void measureTab(benchmark::State& state, const char* tab) {
    TabsBench& bench = tabsBench();
    KeyPadKeyEditWidget::getInstance()->selectMainTab(tab);
    bench.host.runFrames(2);
    for (auto _ : state) {
        bench.host.runFrame();
    }
}

void BM_EditorPlainFrame(benchmark::State& state) {
    measureTab(state, "Configuration Comments");
}
BENCHMARK(BM_EditorPlainFrame)->Unit(benchmark::kMicrosecond);

void BM_GlobalFormulasTabFrame(benchmark::State& state) {
    measureTab(state, "Global Formulas");
}
BENCHMARK(BM_GlobalFormulasTabFrame)->Unit(benchmark::kMicrosecond);

void BM_UnitsTabFrame(benchmark::State& state) {
    measureTab(state, "Units");
}
BENCHMARK(BM_UnitsTabFrame)->Unit(benchmark::kMicrosecond);

void BM_VirtualDeviceLayoutsTabFrame(benchmark::State& state) {
    measureTab(state, "Virtual Device Layouts");
}
BENCHMARK(BM_VirtualDeviceLayoutsTabFrame)->Unit(benchmark::kMicrosecond);

void BM_ExpressiveCommandsTabFrame(benchmark::State& state) {
    measureTab(state, "Expressive Commands");
}
BENCHMARK(BM_ExpressiveCommandsTabFrame)->Unit(benchmark::kMicrosecond);

} // namespace
