#pragma once
// Scenario lines run on a test's own simulated X-Plane, as the xpsim program runs them.
#include "xpsim/Host.h"
#include "xpsim/Instructions.h"
#include "xpsim/Scenario.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// What the lines printed; a line that does not parse or run fails the test.
inline std::string runScenarioText(xpsim::Host& host, const std::string& scenario) {
    std::istringstream in(scenario);
    std::vector<xpsimtool::ScenarioLine> lines;
    std::string error;
    EXPECT_TRUE(xpsimtool::parseScenario(in, xpsimtool::scenarioInstructions(), lines, error)) << error;
    std::ostringstream out;
    xpsimtool::ScenarioContext context{host, out};
    EXPECT_TRUE(xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error)) << error;
    return out.str();
}
