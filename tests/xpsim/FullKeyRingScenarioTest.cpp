// A held key's release that finds the key event ring full: it still ends what the press began, in
// its turn behind the key changes queued before it.
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

const std::string kStarter = "sim/engines/engage_starters";     // the sample keypad's key 1, Continuous
const std::string kBattery = "sim/electrical/battery_1_toggle"; // key 0 of either unit, Single

class FullKeyRingScenario : public testing::Test {
  protected:
    void SetUp() override { root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder()); }
    void TearDown() override { xpsim::removeFolder(root); }

    std::string root;
};

// Key 1 held, then 150 presses and releases of key 0 on a second keypad, all before the next
// frame: they fill the ring's 300 entries, and key 1's release comes behind them.
TEST_F(FullKeyRingScenario, AHeldKeysReleaseBehindAFullRingEndsItsCommandInItsTurn) {
    std::string pairs;
    for (int i = 0; i < 150; ++i) {
        pairs += "xkeys press 1 0\nxkeys release 1 0\n";
    }
    const ProgramRun result = runProgram(
        "--root " + root + " --plugin " + TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf",
        "xkeys add XK-80\nxkeys add XK-80\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n"
        "xkeys press 0 1\nuntil command " +
            kStarter + " begin\n" + pairs + "xkeys release 0 1\nuntil command " + kStarter + " end 60\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    int batteryRuns = 0;
    int batteryRunsAtTheEnd = -1;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        batteryRuns += line == "command " + kBattery + " once" ? 1 : 0;
        if (line == "command " + kStarter + " end") {
            batteryRunsAtTheEnd = batteryRuns;
        }
    }
    EXPECT_EQ(batteryRunsAtTheEnd, 150) << "the release ran in its turn\n" << result.out;
    EXPECT_EQ(batteryRuns, 150) << result.out;
}

} // namespace
