#include "xpsim/Program.h"

#include "xpsim/CommandLine.h"
#include "xpsim/Instructions.h"
#include "xpsim/Screenshots.h"
#include "xpsim/StreamDeckInstructions.h"

#include "platform/midi/SimulatedXTouch.h"
#include "platform/piehid/SimulatedKeypads.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace xpsimtool {
namespace {

constexpr double kSecondsWithoutScenario = 3.0;

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
}

// Frames at the frame rate until Ctrl+C or a termination signal; the plugin then stops cleanly.
void runUntilInterrupted(xpsim::Host& host) {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    const auto period = std::chrono::duration<double>(1.0 / host.frameRate());
    while (interrupted == 0) {
        host.runFrame();
        std::this_thread::sleep_for(period);
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool readScenario(const std::string& path, std::vector<ScenarioLine>& lines, std::ostream& err) {
    std::ifstream in(path);
    if (!in) {
        err << "[ERROR] cannot open the scenario " << path << std::endl;
        return false;
    }
    std::string error;
    if (!parseScenario(in, scenarioInstructions(), lines, error)) {
        err << "[ERROR] " << path << " " << error << std::endl;
        return false;
    }
    return true;
}

int runPlugin(const CommandLine& options, const std::vector<ScenarioLine>& lines, std::ostream& out,
              std::ostream& err) {
    xpsim::HostOptions hostOptions;
    hostOptions.root = options.root;
    hostOptions.aircraft = options.aircraft;
    hostOptions.framesPerSecond = options.framesPerSecond;
    const bool streamDeck = usesStreamDeck(lines);
    hostOptions.realTimeClock = options.realTime || streamDeck;
    hostOptions.draw = !options.screenshotFolder.empty() || needsDrawing(lines);
    xpsim::Host host(hostOptions);
    if (options.echoLog) {
        // What the simulator logged while it read its folder, before the listener was there.
        for (const std::string& line : host.logLines()) {
            out << line << std::endl;
        }
        host.setLogListener([&out](const std::string& line) { out << line << std::endl; });
    }
    host.setJournalListener([&out](const xpsim::JournalEntry& entry) {
        out << "command " << entry.command << " " << entry.kind << std::endl;
    });
    host.setSpeechListener([&out](const std::string& text) { out << "speak " << text << std::endl; });
    if (std::string error; streamDeck && !startStreamDeck(host.root(), options.companion, error)) {
        err << "[ERROR] " << error << std::endl;
        stopStreamDeck();
        return 1;
    }
    if (options.realMidi) {
        midi::withdrawSimulatedXTouchMinis();
    }
    if (options.realXKeys) {
        piehid::withdrawSimulatedKeypads();
    }
    host.loadPlugin(options.plugin);
    if (!options.aircraft.empty()) {
        host.planeLoaded();
    }
    ScenarioContext context{host, out, options.realTime || streamDeck};
    context.screenshotAtEnd = !options.screenshotFolder.empty();
    int status = 0;
    if (options.scenario.empty()) {
        runFrames(context, static_cast<int64_t>(kSecondsWithoutScenario * host.frameRate()));
    } else if (std::string error; !runScenario(lines, scenarioInstructions(), context, error)) {
        err << "[ERROR] " << options.scenario << " " << error << std::endl;
        status = 1;
    }
    if (status == 0 && options.keepRunning) {
        runUntilInterrupted(host);
    }
    if (std::string error;
        !options.screenshotFolder.empty() && !saveScreenshots(host, options.screenshotFolder, out, error)) {
        err << "[ERROR] " << error << std::endl;
        status = 1;
    }
    host.unloadAllPlugins();
    stopStreamDeck();
    return status;
}

} // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine options;
    std::string error;
    if (!parseCommandLine(args, options, error)) {
        err << "[ERROR] " << error << "\n\n" << usageText();
        return 2;
    }
    if (options.help) {
        out << usageText();
        return 0;
    }
    std::vector<ScenarioLine> lines;
    if (!options.scenario.empty() && !readScenario(options.scenario, lines, err)) {
        return 1;
    }
    try {
        return runPlugin(options, lines, out, err);
    } catch (const std::exception& e) {
        err << "[ERROR] " << e.what() << std::endl;
        return 1;
    }
}

} // namespace xpsimtool
