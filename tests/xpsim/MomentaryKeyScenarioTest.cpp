// Momentary switches held while the configurations change hands (a reload, an aircraft change, the
// plugin disabled and enabled): the change lets go of them as their release would, with the
// configuration they were pressed in, and their release afterwards runs nothing more.
#include "HeldCommandFiles.h"
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kSecondLoad = "until QNT/Tovenal/ConfigLoadCounter = 4 60\n";
const std::string kBothShown = "get " + held::kXKeysMomentary + "\nget " + held::kOnScreenMomentary + "\n";
// A dataref the later release would write back: it stays as set if the release runs nothing.
const std::string kBothSetAside =
    "set " + held::kXKeysMomentary + " 55\nset " + held::kOnScreenMomentary + " 55\n";
const std::string kBothPressed = "xkeys press 0 3\nmouse-window \"Demo Keypad\" 50 70 down\nuntil " +
                                 held::kXKeysMomentary + " = 107\nuntil " + held::kOnScreenMomentary +
                                 " = 107\n";
// The keypad's key 0 runs a command once: the key changes queued before it have all run.
const std::string kAfterQueuedKeys = "xkeys press 0 0\nuntil command sim/electrical/battery_1_toggle once\n";

struct StateChange {
    const char* name;
    // From both keys held to both released and the configurations read again; the values are
    // shown once the change let go of the keys, then set aside, before the releases.
    std::string heldAcross;
};

const StateChange kChanges[] = {
    {"Reload", "command QNT/Tovenal/Reload_Configuration\n" + kSecondLoad + kBothShown + kBothSetAside +
                   "xkeys release 0 3\nmouse-window \"Demo Keypad\" 50 70 up\n"},
    {"AircraftChange", "aircraft Aircraft/Other/Other.acf\n" + kBothShown + kBothSetAside +
                           "seconds 0.5\nxkeys release 0 3\n" + kSecondLoad},
    {"DisableAndEnable", "disable-plugin Tovenal\n" + kBothShown + kBothSetAside +
                             "xkeys release 0 3\nenable-plugin Tovenal\n" + kSecondLoad},
};

class MomentaryKeyScenario : public testing::TestWithParam<StateChange> {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        const std::string demo = root + "Aircraft/Demo/";
        held::momentaryOnKeypadAndScreen(demo, "Demo");
        std::ofstream(demo + "X-Keys_Demo.ini") << "LOAD_DELAY 2\n";
        xpsim::addBareAircraft(root, "Other");
        std::ifstream in(demo + "X-Keys_Demo.json");
        std::ofstream(root + "Aircraft/Other/X-Keys_Other.json") << in.rdbuf();
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string root;
};

TEST_P(MomentaryKeyScenario, TheChangeLetsGoOfAHeldDualTriggerKeyOnceAndTheLaterReleaseRunsNothing) {
    const ProgramRun result =
        runProgram("--root " + root + " --plugin " + TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf",
                   "xkeys add XK-80\n" + kFirstLoad + "window \"Demo Keypad\"\n" + kBothPressed + kBothShown +
                       GetParam().heldAcross + kAfterQueuedKeys + kBothShown);
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const std::vector<std::string> expected{"107", "7", "55"};
    EXPECT_EQ(readsOf(result.out, held::kXKeysMomentary), expected) << result.out;
    EXPECT_EQ(readsOf(result.out, held::kOnScreenMomentary), expected) << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(HeldAcross, MomentaryKeyScenario, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<StateChange>& info) { return info.param.name; });

} // namespace
