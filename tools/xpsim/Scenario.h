#pragma once
#include "xpsim/Host.h"

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace xpsimtool {

// One instruction of a scenario file: its line number, name and arguments.
struct ScenarioLine {
    int number = 0;
    std::string instruction;
    std::vector<std::string> args;
};

// What an instruction works on.
struct ScenarioContext {
    xpsim::Host& host;
    std::ostream& out;
    bool realTime = false; // frames paced by the wall clock
    // Frames fill the screen's pixels only where a picture is taken of them: the last frame
    // before each screenshot, or every frame when the run saves pictures at its end.
    bool screenshotAtEnd = false;
    bool pixelsWanted = true; // for the instruction running now
};

// An instruction: how many arguments it takes, a check of them before anything runs, and the
// work. Both answer false with a message on failure.
struct Instruction {
    size_t minArgs = 0;
    size_t maxArgs = 0;
    std::string usage; // e.g. "frames N"
    std::string help;
    std::function<bool(const std::vector<std::string>& args, std::string& error)> check;
    std::function<bool(ScenarioContext& context, const std::vector<std::string>& args, std::string& error)>
        run;
};

using InstructionTable = std::map<std::string, Instruction>;

// Splits a line into words; double quotes group words with blanks. '#' outside quotes starts a
// comment.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// Reads and checks a whole scenario: unknown instructions, argument counts and malformed
// numbers are errors ("line N: ...") before anything runs.
bool parseScenario(std::istream& in, const InstructionTable& table, std::vector<ScenarioLine>& lines,
                   std::string& error);
bool runScenario(const std::vector<ScenarioLine>& lines, const InstructionTable& table,
                 ScenarioContext& context, std::string& error);

} // namespace xpsimtool
