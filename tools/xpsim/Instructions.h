#pragma once
#include "XPLMDisplay.h"
#include "xpsim/Scenario.h"

#include <chrono>
#include <cstdint>

namespace xpsimtool {

// The scenario instructions xpsim knows. To add one, add an entry in Instructions.cpp.
const InstructionTable& scenarioInstructions();

// Whether any line saves a screenshot, so the windows must draw.
bool needsDrawing(const std::vector<ScenarioLine>& lines);

// A decimal integer from minimum to maximum, nothing else on the word.
bool parseNumberInRange(const std::string& text, long minimum, long maximum, long& value);

// The limit of an until: a number of seconds above 0, at most 1e6.
bool checkUntilSeconds(const std::string& text, std::string& error);

// "down", "drag" or "up" as a mouse status; false for any other word.
bool parseMouseStatus(const std::string& word, XPLMMouseStatus& status);

// Runs frames, paced by the wall clock in real-time mode.
void runFrames(ScenarioContext& context, int64_t count);

// Frames until the condition holds, checked before the first frame and after each; false once
// the wall clock passed the limit of SECONDS.
template <typename Condition> bool runFramesUntil(ScenarioContext& context, double seconds, Condition holds) {
    using Clock = std::chrono::steady_clock;
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!holds()) {
        if (Clock::now() >= end) {
            return false;
        }
        runFrames(context, 1);
    }
    return true;
}

} // namespace xpsimtool
