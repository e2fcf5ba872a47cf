#pragma once
#include "XPLMDisplay.h"
#include "xpsim/Scenario.h"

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

} // namespace xpsimtool
