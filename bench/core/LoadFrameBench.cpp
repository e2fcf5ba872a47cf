// The frame that loads an aircraft's configurations, in a process that has loaded before: the
// plugin's load (enabled again after a disable), a Reload Configuration Files with nothing changed,
// and an aircraft change to another aircraft with the same files. For the sample aircraft and for a
// large configuration (the keypad benchmark's 8 units x 2 layers x 256 keys, the Stream Deck
// benchmark's 512 keys and 64 dials). Each case gives the CPU time of the X-Plane thread over the
// frames the load takes ("frame_cpu_ms", the machine is shared) and its ratio to nlohmann's bare
// parse of the same files, measured in turn in the same iteration ("x_parse").
#include "XPLMPlugin.h"
#include "bench/BenchDataRefs.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/core/FrameLoop.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "plugin/ui/ImgWindow.h"
#include "tests/TovenalEntryPoints.h"
#include "tests/config/FullConfiguration.h"
#include "tests/config/FullStreamDeckConfiguration.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <time.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginPath = "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl";
constexpr int kMostFramesOfALoad = 1000; // bounds only a load that never ends

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An aircraft of the benchmark's X-Plane folder and the texts of its JSON configuration files.
struct Aircraft {
    std::string acf; // in the root
    std::vector<std::string> configurationTexts;
};

// The aircraft's folder copied under another name, its files renamed after it.
void copyAircraft(const std::string& root, const std::string& from, const std::string& to) {
    fs::create_directories(root + "Aircraft/" + to);
    for (const auto& entry : fs::directory_iterator(root + "Aircraft/" + from)) {
        std::string name = entry.path().filename().string();
        const std::size_t at = name.find(from);
        if (at != std::string::npos) {
            name.replace(at, from.size(), to);
        }
        fs::copy_file(entry.path(), root + "Aircraft/" + to + "/" + name);
    }
}

Aircraft aircraftIn(const std::string& root, const std::string& name) {
    Aircraft aircraft;
    aircraft.acf = "Aircraft/" + name + "/" + name + ".acf";
    for (const auto& entry : fs::directory_iterator(root + "Aircraft/" + name)) {
        if (entry.path().extension() == ".json") {
            aircraft.configurationTexts.push_back(readWhole(entry.path().string()));
        }
    }
    return aircraft;
}

void defineTestDataRefs() {
    defineLargeKeypadDataRefs();
    defineFullStreamDeckDataRefs();
    createBenchCommand();
}

// The keypad benchmark's large file and the Stream Deck benchmark's full one, as aircraft "Large".
void writeLargeAircraft(const std::string& root) {
    const std::string folder = root + "Aircraft/Large/";
    fs::create_directories(folder);
    std::ofstream(folder + "Large.acf") << "A\n";
    KeyPadConfiguration& keypad = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    fillLargeConfiguration(keypad);
    std::ofstream(folder + "X-Keys_Large.json", std::ios::binary)
        << configurationDocumentText(writeKeyPadConfiguration(keypad, false), false);
    keypad.reset();
    SDConfiguration streamDeck;
    fillFullStreamDeckConfiguration(streamDeck, "");
    streamDeck.save(folder + "Tovenal-SD_Large.json", false);
}

void copyFonts(const std::string& root) {
    for (const char* folder : {"Resources/fonts/", "Resources/plugins/Tovenal/fonts/"}) {
        fs::create_directories(root + folder);
        for (const auto& font : fs::directory_iterator(TOVENAL_FONTS_FOLDER)) {
            fs::copy_file(font.path(), root + folder + font.path().filename().string(),
                          fs::copy_options::overwrite_existing);
        }
    }
}

// The simulated X-Plane with the sample aircraft, its copy, the large aircraft and its copy, and
// Tovenal started on the sample aircraft. One per process.
struct LoadBench {
    LoadBench() {
        host = std::make_unique<xpsim::Host>();
        const std::string& root = host->root();
        defineTestDataRefs();
        copyFonts(root);
        writeLargeAircraft(root);
        copyAircraft(root, "Demo", "DemoCopy");
        copyAircraft(root, "Large", "LargeCopy");
        sample = aircraftIn(root, "Demo");
        sampleCopy = aircraftIn(root, "DemoCopy");
        large = aircraftIn(root, "Large");
        largeCopy = aircraftIn(root, "LargeCopy");
        fs::create_directories(root + "Resources/plugins/Tovenal/lin_x64");
        plugin = host->addPlugin(tovenalEntryPoints(), kPluginPath);
        if (!runUntilLoaded()) {
            throw std::runtime_error("the first load did not end");
        }
    }

    // Frames until the reload that is under way has ended (and the windows it opened have drawn).
    bool runUntilLoaded() {
        for (int frame = 0; frame < kMostFramesOfALoad; ++frame) {
            host->runFrame();
            if (hasRunFirstFrame() && getReloadState() == kReloadIdle) {
                return true;
            }
        }
        return false;
    }

    void changeTo(const Aircraft& aircraft) {
        host->changeAircraft(aircraft.acf);
        if (!runUntilLoaded()) {
            throw std::runtime_error("the load of " + aircraft.acf + " did not end");
        }
    }

    std::unique_ptr<xpsim::Host> host;
    XPLMPluginID plugin = XPLM_NO_PLUGIN_ID;
    Aircraft sample;
    Aircraft sampleCopy;
    Aircraft large;
    Aircraft largeCopy;
};

LoadBench& loadBench() {
    static LoadBench bench;
    return bench;
}

double bareParseCpuMilliseconds(const Aircraft& aircraft) {
    const double start = threadCpuMilliseconds();
    for (const std::string& text : aircraft.configurationTexts) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
    return threadCpuMilliseconds() - start;
}

// Runs the load once untimed, then per iteration: the bare parse of the aircraft's files, then
// the load, each on the thread's CPU clock. The timer runs only over the load.
template <typename Prepare, typename Load>
void measureLoadFrame(benchmark::State& state, const Aircraft& parsed, Prepare&& prepare, Load&& load) {
    prepare();
    load();
    double loadMs = 0.0;
    double parseMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        parseMs += bareParseCpuMilliseconds(parsed);
        prepare();
        state.ResumeTiming();
        const double start = threadCpuMilliseconds();
        load();
        loadMs += threadCpuMilliseconds() - start;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["frame_cpu_ms"] = loadMs / iterations;
    state.counters["parse_cpu_ms"] = parseMs / iterations;
    state.counters["x_parse"] = loadMs / parseMs;
}

void reload(LoadBench& bench) {
    bench.host->commandOnce("QNT/Tovenal/Reload_Configuration");
    bench.host->runFrame();
    if (getReloadState() != kReloadIdle) {
        throw std::runtime_error("the reload did not run in its frame");
    }
}

void enableAgain(LoadBench& bench) {
    bench.host->enablePlugin(bench.plugin);
    if (!bench.runUntilLoaded()) {
        throw std::runtime_error("the load after the enable did not end");
    }
}

// The aircraft of the case, loaded before it starts.
const Aircraft& aircraftOf(LoadBench& bench, bool largeConfiguration) {
    const Aircraft& aircraft = largeConfiguration ? bench.large : bench.sample;
    bench.changeTo(aircraft);
    return aircraft;
}

void BM_Load(benchmark::State& state) {
    LoadBench& bench = loadBench();
    const Aircraft& aircraft = aircraftOf(bench, state.range(0) != 0);
    measureLoadFrame(
        state, aircraft, [&] { bench.host->disablePlugin(bench.plugin); }, [&] { enableAgain(bench); });
}

void BM_Reload(benchmark::State& state) {
    LoadBench& bench = loadBench();
    const Aircraft& aircraft = aircraftOf(bench, state.range(0) != 0);
    measureLoadFrame(
        state, aircraft, [] {}, [&] { reload(bench); });
}

// The reload with the keypad and Stream Deck editors shown.
void BM_ReloadEditorsOpen(benchmark::State& state) {
    LoadBench& bench = loadBench();
    const Aircraft& aircraft = aircraftOf(bench, state.range(0) != 0);
    bench.host->runAsPlugin(bench.plugin, [] {
        showConfigurationEditor();
        showStreamDeckEditor();
    });
    bench.host->runFrame();
    measureLoadFrame(
        state, aircraft, [] {}, [&] { reload(bench); });
    bench.host->disablePlugin(bench.plugin); // the editors go with the disable
    enableAgain(bench);
}

// To the copy of the aircraft and back, in turn: the same files under another aircraft's name.
void BM_AircraftChange(benchmark::State& state) {
    LoadBench& bench = loadBench();
    const bool largeConfiguration = state.range(0) != 0;
    const Aircraft& aircraft = aircraftOf(bench, largeConfiguration);
    const Aircraft& copy = largeConfiguration ? bench.largeCopy : bench.sampleCopy;
    bool onCopy = false;
    measureLoadFrame(
        state, aircraft, [] {},
        [&] {
            onCopy = !onCopy;
            bench.changeTo(onCopy ? copy : aircraft);
        });
}

// From the large configuration's aircraft to the sample's (the way back untimed).
void BM_AircraftChangeLargeToSample(benchmark::State& state) {
    LoadBench& bench = loadBench();
    measureLoadFrame(
        state, bench.sample, [&] { bench.changeTo(bench.large); }, [&] { bench.changeTo(bench.sample); });
}

BENCHMARK(BM_Load)->ArgName("large")->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->ArgName("large")->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)->ArgName("large")->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)->ArgName("large")->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadEditorsOpen)->ArgName("large")->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadEditorsOpen)->ArgName("large")->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AircraftChange)->ArgName("large")->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AircraftChange)->ArgName("large")->Arg(1)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AircraftChangeLargeToSample)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
