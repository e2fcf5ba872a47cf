// The finder over 100,000 datarefs and 100,000 commands in the simulated X-Plane. A keystroke: the
// filter grows by one letter and a headless frame of the panel works out the shown rows again. An
// unchanged frame: the same filter drawn again. Beside them, the bare case-insensitive substring
// scan of the same upper-case names. Goal: a keystroke within 1.5x the scan, an unchanged frame
// under 0.25x.
//
// The catalog behind it: a rebuild (as opening an editor or a finder makes) and a first build
// (which also reads DataRefs.txt), each in turn with a bare read and split of the same two files
// into their names, reported as "rebuild_over_bare" and "build_over_bare". Goal: a rebuild within
// 3x. A rebuild looks up only what X-Plane did not know before and reads Commands.txt again only
// when it changed; the first build does every look-up and read. The bare read in turn is read once
// untimed first: right after a build it would otherwise pay for the pages the build gave back
// (about 3,300 page faults, 8x its cost alone). The first build also reports X-Plane's own calls
// (every name's look-up, type, good check and array size, timed in turn after it) as "xplane_ms",
// and the rest, the plugin's own part, over the bare read as "own_over_bare". Goal: within 3x.
// Its memory is fresh from the system each time, as after X-Plane starts: "build_faults" counts
// the page faults it took.
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/CommandDatarefCatalog.h"
#include "plugin/editor/common/KeyPadUtilities.h"
#include "plugin/model/KeyPadUnit.h"
#include "xpsim/Host.h"
#include "xpsim/TemporaryRoot.h"

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <time.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kNames = 100000;
// Typed in lower case; every tenth name holds the longer one.
const char* const kFilterBefore = "item_1";
const char* const kFilterAfter = "item_12";

class BenchFinder : public KeyPadUtilities {
  public:
    KeyPadUnit* getEditUnit() override { return &unit; }
    KeyPadUnit unit;
};

struct FinderBench {
    std::string root;
    std::unique_ptr<xpsim::Host> host;
    std::unique_ptr<BenchFinder> finder;
    ImGuiContext* gui = nullptr;

    FinderBench() {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        writeLists();
        ageLists();
        xpsim::HostOptions options;
        options.root = root;
        host = std::make_unique<xpsim::Host>(options);
        gui = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1030.0f, 550.0f);
        io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        finder = std::make_unique<BenchFinder>();
    }

    ~FinderBench() {
        finder.reset();
        CommandDatarefCatalog::destroyInstance();
        ImGui::DestroyContext(gui);
        host.reset();
        xpsim::removeFolder(root);
    }

    void writeLists() const {
        std::ofstream datarefs(root + "/Resources/plugins/DataRefs.txt");
        std::ofstream commands(root + "/Resources/plugins/Commands.txt");
        char name[128];
        for (int i = 0; i < kNames; ++i) {
            std::snprintf(name, sizeof name, "sim/bench/Group_%03d/Item_%05d", i % 500, i);
            datarefs << name
                     << (i % 7 == 0 ? "\tfloat[8]\ty\tunits\tA bench array\n"
                                    : "\tfloat\ty\tunits\tA bench value\n");
            commands << name << "\tA bench command\n";
        }
    }

    // X-Plane writes its lists when it starts, long before an editor opens: dated an hour back,
    // as a file just written would be read again until it settles.
    void ageLists() const {
        const timespec hourAgo{std::time(nullptr) - 3600, 0};
        const timespec times[2] = {hourAgo, hourAgo};
        for (const char* list : {"/Resources/plugins/DataRefs.txt", "/Resources/plugins/Commands.txt"}) {
            ::utimensat(AT_FDCWD, (root + list).c_str(), times, 0);
        }
    }

    // One headless frame of a finder panel.
    template <typename Draw> void frame(Draw&& draw) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Command - Dataref Finder");
        draw();
        ImGui::End();
        ImGui::Render();
    }
};

FinderBench& fixture() {
    static FinderBench bench;
    return bench;
}

void drawDatarefs() {
    fixture().finder->drawDatarefFinder();
}

void drawCommands() {
    fixture().finder->drawCommandFinder();
}

template <typename Draw>
void keystroke(benchmark::State& state, std::string KeyPadUtilities::*filter, Draw draw) {
    FinderBench& bench = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        bench.finder.get()->*filter = kFilterBefore;
        bench.frame(draw);
        bench.finder.get()->*filter = kFilterAfter;
        state.ResumeTiming();
        bench.frame(draw);
    }
}

template <typename Draw>
void unchangedFrame(benchmark::State& state, std::string KeyPadUtilities::*filter, Draw draw) {
    FinderBench& bench = fixture();
    bench.finder.get()->*filter = kFilterAfter;
    bench.frame(draw);
    for (auto _ : state) {
        bench.frame(draw);
    }
}

void BM_DatarefKeystroke(benchmark::State& state) {
    keystroke(state, &KeyPadUtilities::datarefFilter, drawDatarefs);
}

void BM_DatarefUnchangedFrame(benchmark::State& state) {
    unchangedFrame(state, &KeyPadUtilities::datarefFilter, drawDatarefs);
}

void BM_DatarefBareScan(benchmark::State& state) {
    fixture();
    const auto& datarefs = CommandDatarefCatalog::getInstance()->datarefs;
    for (auto _ : state) {
        const std::string upperFilter = toUpperString(kFilterAfter);
        size_t found = 0;
        for (const CatalogDataref& entry : datarefs) {
            found += entry.upperName.find(upperFilter) != std::string::npos ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_CommandKeystroke(benchmark::State& state) {
    keystroke(state, &KeyPadUtilities::commandFilter, drawCommands);
}

void BM_CommandUnchangedFrame(benchmark::State& state) {
    unchangedFrame(state, &KeyPadUtilities::commandFilter, drawCommands);
}

void BM_CommandBareScan(benchmark::State& state) {
    fixture();
    const auto& commands = CommandDatarefCatalog::getInstance()->commands;
    for (auto _ : state) {
        const std::string upperFilter = toUpperString(kFilterAfter);
        size_t found = 0;
        for (const CatalogCommand& command : commands) {
            found += command.upperName.find(upperFilter) != std::string::npos ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

// The names of a list file, each line cut at its first tab or blank, as views into the text.
size_t readAndSplit(const std::string& path, std::string& text, std::vector<std::string_view>& names) {
    if (!readTextFile(path, text)) {
        return 0;
    }
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t lineEnd = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, lineEnd);
        names.push_back(line.substr(0, line.find_first_of("\t ")));
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
    }
    return names.size();
}

size_t bareReadAndSplit(const std::string& root) {
    std::string text;
    std::vector<std::string_view> names;
    size_t count = readAndSplit(root + "/Resources/plugins/Commands.txt", text, names);
    names.clear();
    count += readAndSplit(root + "/Resources/plugins/DataRefs.txt", text, names);
    benchmark::DoNotOptimize(names.data());
    return count;
}

void BM_BareReadAndSplit(benchmark::State& state) {
    const std::string root = fixture().root;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bareReadAndSplit(root));
    }
}

// The calls the catalog makes to X-Plane for every listed name, in the same order.
size_t callXPlaneForEveryName(const CommandDatarefCatalog& catalog) {
    size_t found = 0;
    for (const CatalogCommand& command : catalog.commands) {
        found += XPLMFindCommand(command.name.data()) != nullptr ? 1 : 0;
    }
    for (const CatalogDataref& entry : catalog.datarefs) {
        XPLMDataRef handle = XPLMFindDataRef(entry.name.data());
        const int types = XPLMGetDataRefTypes(handle);
        found += static_cast<size_t>(NewDataRef::arraySizeOf(handle, types) + XPLMIsDataRefGood(handle));
    }
    return found;
}

// The thread's own processor time, page faults' kernel time included: what other programs on a
// shared machine do leaves it as it is, where a wall clock would count their turns too.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }
};

long pageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

double milliseconds(Clock::duration total, benchmark::State& state) {
    return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
}

// The bare read and split and `build` in turn; reports their ratio as `ratioName`. With
// `separateXPlane`, X-Plane's calls for the built lists are timed after each build, and the build
// without them is set against the bare read too.
template <typename Build>
void measureOverBare(benchmark::State& state, const char* ratioName, Build build, bool separateXPlane = false) {
    const std::string root = fixture().root;
    Clock::duration bare{};
    Clock::duration building{};
    Clock::duration xplane{};
    long buildFaults = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bareReadAndSplit(root));
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(bareReadAndSplit(root));
        const long faultsBefore = pageFaults();
        const Clock::time_point read = Clock::now();
        build();
        const Clock::time_point built = Clock::now();
        buildFaults += pageFaults() - faultsBefore;
        if (separateXPlane) {
            benchmark::DoNotOptimize(callXPlaneForEveryName(*CommandDatarefCatalog::getInstance()));
            xplane += Clock::now() - built;
        }
        building += built - read;
        bare += read - start;
    }
    const CommandDatarefCatalog& catalog = *CommandDatarefCatalog::getInstance();
    state.counters["commands"] = static_cast<double>(catalog.commands.size());
    state.counters["datarefs"] = static_cast<double>(catalog.datarefs.size());
    state.counters["bare_ms"] = milliseconds(bare, state);
    state.counters["build_faults"] = static_cast<double>(buildFaults) / static_cast<double>(state.iterations());
    state.counters[ratioName] = static_cast<double>(building.count()) / static_cast<double>(bare.count());
    if (separateXPlane) {
        state.counters["xplane_ms"] = milliseconds(xplane, state);
        state.counters["own_over_bare"] =
            static_cast<double>((building - xplane).count()) / static_cast<double>(bare.count());
    }
}

void BM_CatalogRebuild(benchmark::State& state) {
    fixture();
    measureOverBare(state, "rebuild_over_bare", [] { CommandDatarefCatalog::getInstance()->rebuildLists(); });
}

void BM_CatalogFirstBuild(benchmark::State& state) {
    fixture();
    measureOverBare(
        state, "build_over_bare",
        [] {
            CommandDatarefCatalog::destroyInstance();
            CommandDatarefCatalog::getInstance();
        },
        true);
}

} // namespace

BENCHMARK(BM_DatarefKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatarefUnchangedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatarefBareScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommandKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommandUnchangedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommandBareScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareReadAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogFirstBuild)->Unit(benchmark::kMillisecond);
