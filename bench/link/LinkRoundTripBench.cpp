// How long a Stream Deck key press takes to reach the X-Plane plugin and its answer to come back
// as a Stream Deck request, through the real SD-Tovenal program; beside the same exchange as a
// bare TCP ping-pong between two threads. Also the companion's CPU use while the link is idle.
#include "common/LinkProtocol.h"
#include "platform/net/TcpClient.h"
#include "platform/net/TcpServer.h"

#include "platform/sdapp/ChildProcess.h"
#include "FakePlugin.h"
#include "platform/sdapp/FakeStreamDeckApp.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;
using nlohmann::json;

namespace {
const json kKeyDown{{"event", "keyDown"},
                    {"action", "org.tovenal.streamdeck.launch"},
                    {"context", "key"},
                    {"device", "dev1"},
                    {"payload", {{"coordinates", {{"column", 0}, {"row", 0}}}, {"isInMultiAction", false}}}};
const std::string kSetTitle =
    json{{"Message", "Set Title"}, {"Context", "key"}, {"Title", "GEAR\nDOWN"}}.dump();

uint16_t linkPortFromLog(const std::string& logPath) {
    const std::string marker = "TCP Server is listening for X-Plane on port ";
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string log = readWholeFile(logPath);
        const size_t at = log.find(marker);
        if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
            return static_cast<uint16_t>(std::stoi(log.substr(at + marker.size())));
        }
        std::this_thread::sleep_for(5ms);
    }
    throw std::runtime_error("SD-Tovenal did not start its server");
}

// SD-Tovenal between a fake Stream Deck application and a fake plugin that answers every
// "Key Down" with a "Set Title", handshake done and one key on show.
struct Road {
    Road() {
        std::filesystem::create_directories(folder.path() / "images");
        std::filesystem::create_directories(folder.path() / "layouts");
        companion = std::make_unique<ChildProcess>(
            copyProgramInto(SD_TOVENAL_PROGRAM, folder.path()),
            std::vector<std::string>{"-port", std::to_string(app.port()), "-pluginUUID", "BENCH",
                                     "-registerEvent", "registerPlugin", "-info",
                                     R"({"application":{"language":"en"}})"},
            folder.path().string(),
            std::vector<std::pair<std::string, std::string>>{{"TOVENAL_SD_PORT", "0"},
                                                             {"TOVENAL_SD_START_DELAY_MS", "0"}});
        if (!app.waitForPlugin(10s)) {
            throw std::runtime_error("SD-Tovenal did not connect");
        }
        app.send(json{{"event", "willAppear"},
                      {"action", "org.tovenal.streamdeck.launch"},
                      {"context", "key"},
                      {"device", "dev1"},
                      {"payload", {{"controller", "Keypad"}, {"settings", {{"KeyName", "GEAR"}}}}}});
        plugin = std::make_unique<FakePlugin>(
            linkPortFromLog(folder.file("log.txt")), kLinkKeepAliveMs, [](const std::string& text) {
                return text.find("\"Key Down\"") != std::string::npos ? kSetTitle : "";
            });
        plugin->setHeartbeats(true);
        if (!plugin->waitForText(
                [](const std::string& t) { return t.find("Group Message") != std::string::npos; }, 10s)) {
            throw std::runtime_error("no handshake");
        }
        std::this_thread::sleep_for(100ms);
        app.clearReceived();
    }
    ~Road() {
        plugin.reset();
        app.closeConnection();
        companion->waitForExit(15s);
    }

    TempFolder folder;
    FakeStreamDeckApp app;
    std::unique_ptr<ChildProcess> companion;
    std::unique_ptr<FakePlugin> plugin;
};

std::unique_ptr<Road>& road() {
    static std::unique_ptr<Road> instance;
    if (!instance) {
        instance = std::make_unique<Road>();
    }
    return instance;
}

void BM_KeyDownToSetTitle(benchmark::State& state) {
    Road& r = *road();
    const auto isTitle = request("setTitle", "key");
    for (auto _ : state) {
        r.app.send(kKeyDown);
        if (!r.app.waitFor(isTitle, 5s)) {
            state.SkipWithError("no title came back");
            break;
        }
    }
    state.SetLabel("Stream Deck -> SD-Tovenal -> plugin -> SD-Tovenal -> Stream Deck");
}

// The same exchange with nothing in between: one thread sends a text the size of the key event
// and waits for one the size of the title request.
void BM_BareTcpPingPong(benchmark::State& state) {
    const std::string ping = kKeyDown.dump();
    const std::string pong(
        json{{"event", "setTitle"}, {"context", "key"}, {"payload", {{"title", "GEAR\nDOWN"}}}}.dump());
    TcpServer server(0);
    server.open();
    TcpClient client("127.0.0.1", server.port());
    client.open(1000);
    server.waitForClient(1000, nullptr);
    std::unique_ptr<TcpSocket> peer = server.acceptNewClient();
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        std::string got;
        while (!stop) {
            if (peer->waitReadable(50, nullptr) != TcpSocket::WaitResult::Readable) {
                continue;
            }
            got += peer->receive(100000);
            if (got.size() >= ping.size()) {
                got.erase(0, ping.size());
                peer->send(pong);
            }
        }
    });
    std::string got;
    for (auto _ : state) {
        client.send(ping);
        while (got.size() < pong.size()) {
            client.waitReadable(1000, nullptr);
            got += client.receive(100000);
        }
        got.erase(0, pong.size());
    }
    stop = true;
    echo.join();
    state.SetLabel("two threads, loopback TCP, same sizes");
}

// The companion's CPU time over one idle second with the link up (heartbeats and keep-alives only).
void BM_CompanionIdleCpu(benchmark::State& state) {
    Road& r = *road();
    double used = 0;
    for (auto _ : state) {
        const double before = r.companion->cpuMilliseconds();
        std::this_thread::sleep_for(1s);
        used = r.companion->cpuMilliseconds() - before;
    }
    state.counters["cpu_ms_per_idle_s"] = used;
    road().reset();
}
} // namespace

BENCHMARK(BM_BareTcpPingPong)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyDownToSetTitle)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompanionIdleCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
