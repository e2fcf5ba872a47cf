#pragma once
#include "xpsim/Scenario.h"

#include <cstdint>

namespace xpsimtool {

// The scenario instructions xpsim knows. To add one, add an entry in Instructions.cpp.
const InstructionTable& scenarioInstructions();

// Whether any line saves a screenshot, so the windows must draw.
bool needsDrawing(const std::vector<ScenarioLine>& lines);

// Runs frames, paced by the wall clock in real-time mode.
void runFrames(ScenarioContext& context, int64_t count);

} // namespace xpsimtool
