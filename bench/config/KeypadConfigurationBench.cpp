// Loading a large keypad configuration (8 units x 2 layers x 256 keys, each with LED tests,
// colours, a label and a command) against nlohmann's bare parse of the same text.
#include "bench/BenchDataRefs.h"
#include "bench/config/LoadOverParse.h"
#include "plugin/base/Logging.h"
#include "plugin/config/KeyPadConfigurationReader.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "tests/config/FullConfiguration.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

namespace {

// The simulated X-Plane and the large configuration's file, made once.
struct LargeConfiguration {
    LargeConfiguration() {
        defineLargeKeypadDataRefs();
        createBenchCommand();
        KeyPadConfiguration& configuration =
            KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
        fillLargeConfiguration(configuration);
        text = configurationDocumentText(writeKeyPadConfiguration(configuration, false), false);
        path = host.root() + "Aircraft/Demo/X-Keys_Large.json";
        std::ofstream(path, std::ios::binary) << text;
        configuration.setPath(path);
    }

    xpsim::Host host;
    std::string text;
    std::string path;
};

LargeConfiguration& large() {
    static LargeConfiguration instance;
    return instance;
}

void BM_BareParse(benchmark::State& state) {
    measureBareParse(state, large().text);
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// Parse and read into the configuration, as the load does between its file and its snapshot.
void BM_ReadDocument(benchmark::State& state) {
    const std::string& text = large().text;
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    for (auto _ : state) {
        configuration.reset();
        const nlohmann::json document = nlohmann::json::parse(text);
        const std::string errors =
            readKeyPadConfiguration(configuration, document, KeypadReadMode::Normal, "");
        if (!errors.empty())
            state.SkipWithError(errors.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

// The whole load: file, reset, parse, read, snapshot and key counts.
void BM_LoadConfiguration(benchmark::State& state) {
    LargeConfiguration& file = large();
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    for (auto _ : state) {
        if (!loadKeyPadConfiguration(configuration))
            state.SkipWithError("the large configuration did not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.text.size()));
}
BENCHMARK(BM_LoadConfiguration)->Unit(benchmark::kMillisecond);

// The comparison text of the loaded configuration (taken as the snapshot of every load).
void BM_ComparisonText(benchmark::State& state) {
    LargeConfiguration& file = large();
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    if (!loadKeyPadConfiguration(configuration))
        state.SkipWithError("the large configuration did not load");
    for (auto _ : state) {
        std::string text = keyPadConfigurationText(configuration);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.text.size()));
}
BENCHMARK(BM_ComparisonText)->Unit(benchmark::kMillisecond);

// A bare parse and a whole load in turn (goal: below 2).
void BM_LoadOverBareParse(benchmark::State& state) {
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    measureLoadOverBareParse(state, large().text,
                             [&configuration] { return loadKeyPadConfiguration(configuration); });
}
BENCHMARK(BM_LoadOverBareParse)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
