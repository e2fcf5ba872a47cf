// A Stream Deck key press from the fake Stream Deck application through the real SD-Tovenal to the
// plugin in the simulated X-Plane, until the key's command reaches XPLMCommandOnce, with frames run
// back to back. Beside it: the same Key Down's trip through SD-Tovenal to a bare link peer, and
// one frame pass of the plugin with the deck connected. The goal: the median press within twice
// the median bare trip of the same run, which the press reports as "press_over_bare".
// Also what texts megabytes long cost: the companion's time per oversized Stream Deck event, and
// the plugin's longest frame when the link hands it oversized contexts.
#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "platform/sdapp/CompanionLaunch.h"
#include "platform/sdapp/FakeStreamDeckApp.h"
#include "plugin/model/PendingPress.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "tests/TovenalEntryPoints.h"
#include "xpsim/Host.h"

#include "RawLinkPeer.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const char* const kBenchCommand = "sim/electrical/battery_1_toggle";
using Environment = std::vector<std::pair<std::string, std::string>>;

uint16_t benchLinkPort(const std::string& logPath) {
    const std::string marker = "TCP Server is listening for X-Plane on port ";
    for (int tries = 0; tries < 2000; ++tries) {
        const std::string log = readWholeFile(logPath);
        const size_t at = log.find(marker);
        if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
            return static_cast<uint16_t>(std::stoi(log.substr(at + marker.size())));
        }
        std::this_thread::sleep_for(5ms);
    }
    throw std::runtime_error("SD-Tovenal did not start its server");
}

// SD-Tovenal started from a copy of the built plugin folder by a fake application, with one
// Stream Deck + and one key on show.
struct Companion {
    explicit Companion(const Environment& environment) {
        const fs::path target = folder.path() / "plugin";
        fs::copy(SD_PLUGIN_FOLDER, target, fs::copy_options::recursive);
        std::string error;
        if (!readCompanionManifest(target.string(), manifest, error)) {
            throw std::runtime_error(error);
        }
        Environment settings = {{"TOVENAL_SD_PORT", "0"}, {"TOVENAL_SD_START_DELAY_MS", "0"}};
        settings.insert(settings.end(), environment.begin(), environment.end());
        process = startCompanion(target.string(), manifest, app.port(), "BENCH", settings);
        if (!app.waitForPlugin(10s)) {
            throw std::runtime_error("SD-Tovenal did not connect");
        }
        port = benchLinkPort((target / "log.txt").string());
        app.send(json{{"event", "deviceDidConnect"}, {"device", "dev1"}, {"deviceInfo", {{"type", 7}}}});
        app.send(event("willAppear"));
    }
    ~Companion() {
        app.closeConnection();
        process->waitForExit(5s);
    }

    json event(const std::string& name) const {
        return json{{"event", name},
                    {"action", manifest.actionUuid},
                    {"context", "key"},
                    {"device", "dev1"},
                    {"payload",
                     {{"controller", "Keypad"},
                      {"coordinates", {{"column", 0}, {"row", 0}}},
                      {"isInMultiAction", false},
                      {"settings", {{"KeyName", "GEAR"}}}}}};
    }

    TempFolder folder;
    CompanionManifest manifest;
    FakeStreamDeckApp app;
    std::unique_ptr<ChildProcess> process;
    uint16_t port = 0;
};

// The Key Down's trip to a bare peer that did the handshake by hand.
struct BareRoad {
    BareRoad() : companion(Environment{{"TOVENAL_SD_SILENCE_MS", "3600000"}}), peer(companion.port) {
        peer.send("{Hello}");
        if (!peer.waitForText(textIs("{Hello}"), 10s)) {
            throw std::runtime_error("no Hello from SD-Tovenal");
        }
        peer.send("{Welcome}");
        if (!peer.waitForText(messageKindIs("Group Message"), 10s)) {
            throw std::runtime_error("no handshake with SD-Tovenal");
        }
    }

    Companion companion;
    RawLinkPeer peer;
};

// The plugin in the simulated X-Plane, linked to SD-Tovenal, its key GEAR bound to one command.
struct PluginRoad {
    PluginRoad() : companion(Environment{}) {
        setenv("TOVENAL_SD_PORT", std::to_string(companion.port).c_str(), 1);
        xpsim::HostOptions options;
        options.realTimeClock = true;
        host = std::make_unique<xpsim::Host>(options);
        host->addPlugin(tovenalEntryPoints(), "Resources/plugins/Tovenal/lin_x64/Tovenal.xpl");
        host->runFrames(3);
        StreamDeckManager* manager = StreamDeckManager::getInstance();
        SDKeyDefinition& key = manager->getConfiguration().keys[0];
        key.name = "GEAR";
        key.conditionalCommands.items.emplace_back();
        key.conditionalCommands.items.back().commandSet.commands.emplace_back(XPLMFindCommand(kBenchCommand),
                                                                              kBenchCommand, kModeSingle);
        manager->getConfiguration().rebuildNameMaps();
        int index = -1;
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!manager->findContextIndex("key", index)) {
            if (std::chrono::steady_clock::now() > end) {
                throw std::runtime_error("the key never reached the plugin");
            }
            host->runFrame();
        }
    }

    ~PluginRoad() { host->unloadAllPlugins(); }

    Companion companion;
    std::unique_ptr<xpsim::Host> host;
};

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The mean time counts the rare trip that waits milliseconds for the scheduler; the median shows
// the usual one.
double median(std::vector<double>& microseconds) {
    if (microseconds.empty()) {
        return 0.0;
    }
    const auto middle = microseconds.begin() + static_cast<std::ptrdiff_t>(microseconds.size() / 2);
    std::nth_element(microseconds.begin(), middle, microseconds.end());
    return *middle;
}

void reportMedian(benchmark::State& state, std::vector<double>& microseconds) {
    if (!microseconds.empty()) {
        state.counters["median_us"] = median(microseconds);
    }
}

// Made on first use; main takes them down while the simulated X-Plane they lean on still lives.
std::unique_ptr<BareRoad> bareRoadInUse;
std::unique_ptr<PluginRoad> pluginRoadInUse;

BareRoad& bareRoad() {
    if (!bareRoadInUse) {
        bareRoadInUse = std::make_unique<BareRoad>();
    }
    return *bareRoadInUse;
}

PluginRoad& pluginRoad() {
    if (!pluginRoadInUse) {
        pluginRoadInUse = std::make_unique<PluginRoad>();
    }
    return *pluginRoadInUse;
}

// A Key Down until the bare peer has it, in microseconds; false when it never came.
bool timeBareTrip(BareRoad& road, const json& keyDown, std::vector<double>& microseconds) {
    const auto start = std::chrono::steady_clock::now();
    road.companion.app.send(keyDown);
    if (!road.peer.waitForText(messageKindIs("Key Down"), 5s)) {
        return false;
    }
    microseconds.push_back(microsecondsSince(start));
    return true;
}

// A Key Down until its command ran, frames back to back; false when it never ran.
bool timePress(PluginRoad& road, const json& keyDown, std::vector<double>& microseconds, int64_t& frames) {
    const size_t before = road.host->journal().size();
    const auto start = std::chrono::steady_clock::now();
    road.companion.app.send(keyDown);
    const auto end = start + 5s;
    while (road.host->journal().size() == before && std::chrono::steady_clock::now() < end) {
        road.host->runFrame();
        ++frames;
    }
    microseconds.push_back(microsecondsSince(start));
    return road.host->journal().size() != before;
}

// The Key Up, and frames until nothing is pressed: the next press starts on a quiet road, as the
// bare trip's does.
void releaseAndSettle(PluginRoad& road, const json& keyUp) {
    road.companion.app.send(keyUp);
    const auto released = std::chrono::steady_clock::now() + 5s;
    while (countPendingPresses() != 0 && std::chrono::steady_clock::now() < released) {
        road.host->runFrame();
    }
    if (road.host->journal().size() > 4096) {
        road.host->clearJournal();
    }
}

// Every bare trip of this run, for the press to compare itself with.
std::vector<double> bareTripsOfTheRun;

void BM_KeyDownToABareLinkPeer(benchmark::State& state) {
    BareRoad& road = bareRoad();
    const json keyDown = road.companion.event("keyDown");
    std::vector<double> tripMicroseconds;
    for (auto _ : state) {
        if (!timeBareTrip(road, keyDown, tripMicroseconds)) {
            state.SkipWithError("no Key Down came through");
            break;
        }
    }
    bareTripsOfTheRun.insert(bareTripsOfTheRun.end(), tripMicroseconds.begin(), tripMicroseconds.end());
    reportMedian(state, tripMicroseconds);
    state.SetLabel("Stream Deck -> SD-Tovenal -> bare TCP peer");
    bareRoadInUse.reset(); // its SD-Tovenal does not share the cores with the press
}
BENCHMARK(BM_KeyDownToABareLinkPeer)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_KeyDownToCommand(benchmark::State& state) {
    PluginRoad& road = pluginRoad();
    const json keyDown = road.companion.event("keyDown");
    const json keyUp = road.companion.event("keyUp");
    int64_t frames = 0;
    std::vector<double> pressMicroseconds;
    for (auto _ : state) {
        if (!timePress(road, keyDown, pressMicroseconds, frames)) {
            state.SkipWithError("the command never ran");
            break;
        }
        state.PauseTiming();
        releaseAndSettle(road, keyUp);
        state.ResumeTiming();
    }
    state.counters["frames_per_press"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    reportMedian(state, pressMicroseconds);
    if (!bareTripsOfTheRun.empty() && !pressMicroseconds.empty()) {
        state.counters["press_over_bare"] = median(pressMicroseconds) / median(bareTripsOfTheRun);
    }
    state.SetLabel("Stream Deck -> SD-Tovenal -> plugin -> XPLMCommandOnce");
}
BENCHMARK(BM_KeyDownToCommand)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One frame of the plugin with the deck connected and nothing pressed.
void BM_OneFramePass(benchmark::State& state) {
    PluginRoad& road = pluginRoad();
    for (auto _ : state) {
        road.host->runFrame();
    }
}
BENCHMARK(BM_OneFramePass)->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr size_t kOversizedBytes = 10u * 1024 * 1024;

// A new key shown with a 10 MB context id (0) or key name (1), then a Key Down on the sane key:
// the time until that Key Down reaches the bare peer is what the oversized event cost the
// companion, and its CPU time per event. The texts are written before the clock starts.
void BM_OversizedEventAtTheCompanion(benchmark::State& state) {
    BareRoad& road = bareRoad();
    const std::string keyDown = road.companion.event("keyDown").dump();
    const std::string keyDownSent = R"({"Context":"key","Message":"Key Down"})";
    int64_t shown = 0;
    const auto oversizedEvent = [&] {
        json oversized = road.companion.event("willAppear");
        const std::string name = "shown" + std::to_string(++shown);
        if (state.range(0) == 0) {
            oversized["context"] = name + std::string(kOversizedBytes, 'c');
        } else {
            oversized["context"] = name;
            oversized["payload"]["settings"]["KeyName"] = std::string(kOversizedBytes, 'n');
        }
        return oversized.dump();
    };
    const auto sendAndWait = [&](std::string text) {
        road.companion.app.sendText(std::move(text));
        road.companion.app.sendText(keyDown);
        return road.peer.waitForText(textIs(keyDownSent), 120s).has_value();
    };
    // The first such event also grows the companion's buffers: it is not counted.
    sendAndWait(oversizedEvent());
    const double cpuBefore = road.companion.process->cpuMilliseconds();
    int64_t counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = oversizedEvent();
        road.companion.app.clearReceived();
        state.ResumeTiming();
        if (!sendAndWait(std::move(text))) {
            state.SkipWithError("the Key Down after the oversized event never came through");
            break;
        }
        ++counted;
    }
    state.counters["companion_cpu_ms_per_event"] = (road.companion.process->cpuMilliseconds() - cpuBefore) /
                                                   static_cast<double>(std::max<int64_t>(counted, 1));
    state.SetLabel(state.range(0) == 0 ? "10 MB context id, then a Key Down"
                                       : "10 MB key name, then a Key Down");
}

BENCHMARK(BM_OversizedEventAtTheCompanion)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Three key contexts with 9 MB ids bound to the sane key's definition, then a press on the sane
// key: handed to the plugin as its link's network thread would (0), or shown by the Stream Deck
// application through SD-Tovenal (1). The longest frame from then until a second after the press
// has run its command (update passes included). The texts are written before the clock starts.
void BM_OversizedContextsLongestFrame(benchmark::State& state) {
    PluginRoad& road = pluginRoad();
    StreamDeckManager* manager = StreamDeckManager::getInstance();
    const bool throughCompanion = state.range(0) == 1;
    const json keyUp = road.companion.event("keyUp");
    double longestMs = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        std::vector<std::string> texts;
        for (int i = 0; i < 3; ++i) {
            const std::string context =
                std::to_string(round) + std::string(9u * 1024 * 1024, static_cast<char>('a' + i));
            json shown = road.companion.event("willAppear");
            shown["context"] = context;
            texts.push_back(throughCompanion ? shown.dump()
                                             : json{{"Message", "Add Context"},
                                                    {"Device ID", "dev1"},
                                                    {"Controller", "Keypad"},
                                                    {"Context", context},
                                                    {"KeyName", "GEAR"},
                                                    {"Column", i},
                                                    {"Row", 1}}
                                                   .dump());
        }
        texts.push_back(throughCompanion ? road.companion.event("keyDown").dump()
                                         : R"({"Context":"key","Message":"Key Down"})");
        state.ResumeTiming();
        const size_t before = road.host->journal().size();
        for (std::string& text : texts) {
            if (throughCompanion) {
                road.companion.app.sendText(std::move(text));
            } else {
                manager->getLink().receivedTexts.push({std::move(text), manager->getLink().connectionCount});
            }
        }
        const auto start = std::chrono::steady_clock::now();
        auto ran = start + 3600s;
        while (std::chrono::steady_clock::now() - ran < 1s) {
            const auto frameStart = std::chrono::steady_clock::now();
            road.host->runFrame();
            longestMs = std::max(longestMs, microsecondsSince(frameStart) / 1000.0);
            if (ran > frameStart && road.host->journal().size() != before) {
                ran = std::chrono::steady_clock::now();
            }
            if (std::chrono::steady_clock::now() - start > 120s) {
                state.SkipWithError("the press never ran its command");
                break;
            }
        }
        state.PauseTiming();
        releaseAndSettle(road, keyUp);
        road.companion.app.clearReceived();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longestMs;
    state.SetLabel(throughCompanion ? "3 contexts of 9 MB shown through SD-Tovenal, then a press"
                                    : "3 contexts of 9 MB from the link, then a press");
}
BENCHMARK(BM_OversizedContextsLongestFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// Whatever the filter ran, the roads go before the process's statics do: the plugin unloads from
// a simulated X-Plane that still has its plugin list, and each SD-Tovenal is told to stop.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pluginRoadInUse.reset();
    bareRoadInUse.reset();
    return 0;
}
