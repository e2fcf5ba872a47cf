// X-Plane's Developer > Reload plugins in the middle of a run: Tovenal.xpl comes back as after a
// first start. Its keypad, X-Touch Mini, Stream Deck link and editors work once each, nothing it
// registers is left behind or registered twice, and its library really left the process.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kBatteryToggle = "command sim/electrical/battery_1_toggle once";
const std::string kHeadingUp = "command sim/autopilot/heading_up once";
const std::string kStepEnd = "QNT/Tovenal/ConfigLoadCounter = ";

// The output cut after each "get QNT/Tovenal/ConfigLoadCounter": one piece per step.
std::vector<std::vector<std::string>> stepsOf(const std::string& out) {
    std::vector<std::vector<std::string>> steps(1);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        steps.back().push_back(line);
        if (line.rfind(kStepEnd, 0) == 0) {
            steps.emplace_back();
        }
    }
    return steps;
}

int countStartingWith(const std::string& out, const std::string& start) {
    int count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
}

// Each device's step: it waits for its battery or heading command to run once, then the step's end.
const std::string kDeviceSteps = "xkeys press 0 0\nuntil command sim/electrical/battery_1_toggle once\n"
                                 "xkeys release 0 0\nframes 2\n"
                                 "get QNT/Tovenal/ConfigLoadCounter\n"
                                 "xtouch turn 0 0 1\nuntil command sim/autopilot/heading_up once\nframes 2\n"
                                 "get QNT/Tovenal/ConfigLoadCounter\n"
                                 "sd press battery\nuntil command sim/electrical/battery_1_toggle once\n"
                                 "sd release battery\nframes 5\n"
                                 "get QNT/Tovenal/ConfigLoadCounter\n";
const std::string kEditorStep = "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n"
                                "window \"Tovenal Configuration Editor\"\n"
                                "get QNT/Tovenal/ConfigLoadCounter\n";

TEST(ReloadPluginsScenario, KeysStreamDeckAndEditorWorkOnceAfterAReload) {
    setenv("TOVENAL_SD_HEARTBEAT_MS", "200", 1);
    setenv("TOVENAL_SD_SILENCE_MS", "1000", 1);
    setenv("TOVENAL_SD_KEEPALIVE_MS", "200", 1);
    const std::string scenario = "xkeys add XK-80\nxtouch add\n"
                                 "sd appear deck1 battery key 0 0 Battery\n"
                                 "sd connect deck1\nframes 3\n" +
                                 kDeviceSteps + kEditorStep +
                                 "reload-plugins\n"
                                 "until-new-log \"Connected to Stream Deck\"\n"
                                 // The link may come up before the first load: the keys wait for it.
                                 "until QNT/Tovenal/ConfigLoadCounter = 2 60\n"
                                 "get QNT/Tovenal/ConfigLoadCounter\n" +
                                 kDeviceSteps + kEditorStep + "menus\n";
    const ProgramRun run = runProgram(std::string("--plugin ") + TOVENAL_XPL, scenario);
    ASSERT_EQ(run.status, 0) << run.err << run.out;

    const std::vector<std::vector<std::string>> steps = stepsOf(run.out);
    ASSERT_EQ(steps.size(), 10u) << run.out;
    // Before the reload, the reload itself, after it.
    for (size_t first : {0u, 5u}) {
        EXPECT_EQ(countOf(steps[first], kBatteryToggle), 1) << "X-keys key, step " << first << "\n"
                                                            << run.out;
        EXPECT_EQ(countOf(steps[first + 1], kHeadingUp), 1) << "X-Touch knob, step " << first + 1 << "\n"
                                                            << run.out;
        EXPECT_EQ(countOf(steps[first + 2], kBatteryToggle), 1)
            << "Stream Deck key, step " << first + 2 << "\n"
            << run.out;
        EXPECT_EQ(countOf(steps[first + 3], "window \"Tovenal Configuration Editor\" none"), 0)
            << "the editor opened, step " << first + 3 << "\n"
            << run.out;
    }
    EXPECT_EQ(countStartingWith(run.out, "window \"Tovenal Configuration Editor\" "), 2) << run.out;
    EXPECT_EQ(countOf(steps[4], "reloaded Tovenal unmapped"), 1) << run.out;
    EXPECT_EQ(steps[4].back(), steps[0].back()) << "the loads counted afresh, as after the first start";

    EXPECT_EQ(countStartingWith(run.out, "left "), 0) << "nothing left registered at stop\n" << run.out;
    EXPECT_EQ(run.out.find("a second time"), std::string::npos) << run.out;
    EXPECT_EQ(countStartingWith(run.out, "menu-item Plugins/Tovenal/"), 9) << run.out;
    EXPECT_EQ(countOf(stepsOf(run.out).back(), "menu-item Plugins/Tovenal"), 1) << run.out;
    EXPECT_EQ(run.out.find("[ERROR]"), std::string::npos) << run.out;
}

} // namespace
