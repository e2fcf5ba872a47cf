// X-keys keys held while the plugin's view of the keypad changes: its hardware unit id taken into
// use, or the plugin reloaded. A release ends what its own press began, and a key already down
// when the keypad is opened is no press.
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
// Beside the other scenarios of one unity build.
namespace keypadrelease {

const std::string kStarter = "sim/engines/engage_starters";     // the sample keypad's key 1, Continuous
const std::string kBattery = "sim/electrical/battery_1_toggle"; // its key 0, Single
const std::string kGearDown = "sim/flight_controls/landing_gear_down"; // its key 2, Single
const std::string kFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kStepEnd = "get QNT/Tovenal/ConfigLoadCounter\n";

class KeypadReleaseScenario : public testing::Test {
  protected:
    void SetUp() override { root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder()); }
    void TearDown() override { xpsim::removeFolder(root); }

    ProgramRun run(const std::string& scenario) const {
        return runProgram(
            "--root " + root + " --plugin " + TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf", scenario);
    }

    std::string root;
};

// The output cut after each "QNT/Tovenal/ConfigLoadCounter = " line: one piece per step.
std::vector<std::vector<std::string>> stepsOf(const std::string& out) {
    std::vector<std::vector<std::string>> steps(1);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        steps.back().push_back(line);
        if (line.rfind("QNT/Tovenal/ConfigLoadCounter = ", 0) == 0) {
            steps.emplace_back();
        }
    }
    return steps;
}

// Settings > X-Keys Settings > "Enable Hardware ID Mode", clicked in the settings window.
const std::string kSettingsWindow = "\"Tovenal Settings\"";

std::string settingsClick(int x, int y) {
    const std::string at =
        "mouse-window " + kSettingsWindow + " " + std::to_string(x) + " " + std::to_string(y);
    return at + " down\nframes 1\n" + at + " up\nframes 2\n";
}

const std::string kTickHardwareIdMode =
    "menu \"Plugins/Tovenal/Settings\"\nframes 3\n" + settingsClick(175, 41) + settingsClick(17, 133);

// An XK-80 whose memory holds hardware unit id 3 is unit 0 until the mode is ticked, then unit 3,
// which the configuration leaves empty. The key held across the tick ends its own command.
TEST_F(KeypadReleaseScenario, AKeyHeldAcrossTheHardwareIdModeTickEndsItsCommandAtItsRelease) {
    const ProgramRun result =
        run("xkeys add XK-80 3\n" + kFirstLoad + "xkeys press 0 1\nuntil command " + kStarter + " begin\n" +
            kTickHardwareIdMode +
            // The keypad now serves unit 3: its key-state block is the one unit 3 reads.
            "set QNT/Tovenal/UnitSelector 3\nget QNT/Tovenal/current_key_states 1\n"
            "xkeys release 0 1\nuntil command " +
            kStarter + " end\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    EXPECT_EQ(readsOf(result.out, "QNT/Tovenal/current_key_states[1]"), std::vector<std::string>{"1"})
        << "the mode was ticked\n"
        << result.out;
    EXPECT_EQ(countOf(linesStartingWith(result.out, ""), "command " + kStarter + " end"), 1) << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

// Key 0 held through Developer > Reload plugins: the keypad opened again tells it is down, so the
// next key's report does not press it again, and its release runs nothing.
TEST_F(KeypadReleaseScenario, AKeyHeldThroughAPluginReloadRunsNothingWhenAnotherKeyIsPressed) {
    const ProgramRun result =
        run("xkeys add XK-80\n" + kFirstLoad + "xkeys press 0 0\nuntil command " + kBattery + " once\n" +
            "reload-plugins\n" + kFirstLoad + kStepEnd + "xkeys press 0 1\nuntil command " + kStarter +
            " begin\nxkeys release 0 1\nuntil command " + kStarter + " end\n" +
            // Key 2 runs once the events before it have: key 0's release among them.
            "xkeys release 0 0\nxkeys press 0 2\nuntil command " + kGearDown + " once\n" + kStepEnd);
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const std::vector<std::vector<std::string>> steps = stepsOf(result.out);
    ASSERT_EQ(steps.size(), 3u) << result.out;
    EXPECT_EQ(countOf(steps[0], "command " + kBattery + " once"), 1) << result.out;
    EXPECT_EQ(countOf(steps[1], "command " + kBattery + " once"), 0) << "pressed once, before the reload\n"
                                                                     << result.out;
    EXPECT_EQ(countOf(steps[1], "command " + kGearDown + " once"), 1) << result.out;
}

} // namespace keypadrelease
} // namespace
