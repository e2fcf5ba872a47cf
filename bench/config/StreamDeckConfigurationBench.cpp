// Loading a full Stream Deck configuration (512 keys, 64 dials of up to three encoders) against
// nlohmann's bare parse of the same text, and the memory an empty configuration takes.
#include "bench/BenchDataRefs.h"
#include "bench/config/LoadOverParse.h"
#include "plugin/base/Logging.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "tests/config/FullStreamDeckConfiguration.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// The simulated X-Plane and the full configuration's file, made once.
struct FullStreamDeckFile {
    FullStreamDeckFile() {
        defineFullStreamDeckDataRefs();
        createBenchCommand();
        KeyPadConfigurationManager::getInstance();
        document = std::make_unique<SDConfiguration>();
        fillFullStreamDeckConfiguration(*document, "");
        path = host.root() + "Aircraft/Demo/Tovenal-SD_Full.json";
        document->save(path, false);
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    xpsim::Host host;
    std::unique_ptr<SDConfiguration> document;
    std::string text;
    std::string path;
};

FullStreamDeckFile& full() {
    static FullStreamDeckFile instance;
    return instance;
}

void BM_StreamDeckBareParse(benchmark::State& state) {
    measureBareParse(state, full().text);
}
BENCHMARK(BM_StreamDeckBareParse)->Unit(benchmark::kMillisecond);

// The whole load: file, reset, parse, read, name maps, saved text and fingerprints.
void BM_StreamDeckLoad(benchmark::State& state) {
    FullStreamDeckFile& file = full();
    for (auto _ : state) {
        if (!file.document->load(file.path))
            state.SkipWithError("the full configuration did not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.text.size()));
}
BENCHMARK(BM_StreamDeckLoad)->Unit(benchmark::kMillisecond);

// The parts of a load after the parse: reading the records, the saved text, the fingerprints.
void BM_StreamDeckReadDocument(benchmark::State& state) {
    FullStreamDeckFile& file = full();
    const nlohmann::json parsed = nlohmann::json::parse(file.text);
    for (auto _ : state) {
        file.document->reset();
        if (!file.document->readDocument(parsed, file.path).empty())
            state.SkipWithError("the full configuration had problems");
    }
}
BENCHMARK(BM_StreamDeckReadDocument)->Unit(benchmark::kMillisecond);

void BM_StreamDeckComparisonText(benchmark::State& state) {
    FullStreamDeckFile& file = full();
    for (auto _ : state) {
        std::string text = file.document->comparisonText();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StreamDeckComparisonText)->Unit(benchmark::kMillisecond);

void BM_StreamDeckFingerprints(benchmark::State& state) {
    FullStreamDeckFile& file = full();
    for (auto _ : state)
        file.document->updateFingerprints();
}
BENCHMARK(BM_StreamDeckFingerprints)->Unit(benchmark::kMillisecond);

// A bare parse and a whole load in turn (goal: below 3).
void BM_StreamDeckLoadOverBareParse(benchmark::State& state) {
    FullStreamDeckFile& file = full();
    measureLoadOverBareParse(state, file.text, [&file] { return file.document->load(file.path); });
}
BENCHMARK(BM_StreamDeckLoadOverBareParse)->Unit(benchmark::kMillisecond)->Iterations(5);

// The heap and object size of an empty configuration (goal: under 4 MB).
void BM_EmptyStreamDeckConfigurationMemory(benchmark::State& state) {
    full();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto empty = std::make_unique<SDConfiguration>();
        bytes = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(empty);
    }
    state.counters["empty_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_EmptyStreamDeckConfigurationMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
