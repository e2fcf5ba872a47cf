#pragma once
#include <string>
#include <vector>

namespace xpsimtool {

struct CommandLine {
    std::string plugin;
    std::string root;
    std::string aircraft = "Aircraft/Demo/Demo.acf";
    std::string scenario;
    std::string screenshotFolder; // every visible window and the screen saved there at the end
    std::string companion = XPSIM_DEFAULT_COMPANION; // the Stream Deck plugin folder for sd instructions
    double framesPerSecond = 60.0;
    bool realTime = false;
    bool keepRunning = false; // after the scenario, run frames until interrupted
    bool echoLog = true;
    bool realMidi = false; // MIDI through RtMidi as in X-Plane, not the simulated X-Touch Minis
    bool realXKeys = false; // X-keys through hidapi as in X-Plane, not the simulated keypads
    bool help = false;
};

// False with a reason when the arguments do not make a run.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& result, std::string& error);
std::string usageText();

} // namespace xpsimtool
