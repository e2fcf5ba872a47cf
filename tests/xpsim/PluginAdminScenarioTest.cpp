// X-Plane's Plugin Admin in the middle of a run: Tovenal.xpl disabled with a key of every device
// held, then enabled again, X-Plane running on. The disable ends every held command; the enabled
// plugin works as after a start.
#include "HeldCommandFiles.h"
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The sample aircraft with a held command on every device.
class PluginAdminScenario : public testing::Test {
  protected:
    // Each test gets its own temporary root copied from the samples folder, with the Demo
    // aircraft's files rewritten by held::holdOnEveryDevice so that a key on every device runs a
    // held command; TearDown removes that root again.
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        held::holdOnEveryDevice(root + "Aircraft/Demo/", "Demo");
    }

    void TearDown() override { xpsim::removeFolder(root); }

    // Only the root and the plugin are passed, with no aircraft argument; the scenario text is the
    // program's input, and the result carries its exit status, output and error text.
    ProgramRun run(const std::string& scenario) const {
        return runProgram("--root " + root + " --plugin " + TOVENAL_XPL, scenario);
    }

    // Set in SetUp before any run, and read by run and TearDown.
    std::string root;
};

TEST_F(PluginAdminScenario, TheDisableEndsEveryHeldCommandAndTheEnabledKeypadWorks) {
    // The three TOVENAL_SD_ values are set with overwrite on, before the run starts, so the run
    // reads these figures whatever the environment held; they stay set for the rest of this test
    // process.
    setenv("TOVENAL_SD_HEARTBEAT_MS", "200", 1);
    setenv("TOVENAL_SD_SILENCE_MS", "1000", 1);
    setenv("TOVENAL_SD_KEEPALIVE_MS", "200", 1);
    // Every press is followed by an until on its command's begin, so all four commands are held
    // when the plugin is disabled. The releases come after the disable and before the enable, so
    // only the disable can end them. After the enable, the counter reaching 4 marks the second
    // load; then key 0's single command and a fresh press and release of X-Touch button 8 show
    // that input works again.
    const ProgramRun result = run("xkeys add XK-80\nxtouch add\n"
                                  "sd appear deck1 battery key 0 0 Battery\n"
                                  "sd connect deck1\n"
                                  "until-log \"Connected to Stream Deck\"\n"
                                  "window \"Demo Keypad\"\n"
                                  "xkeys press 0 1\n"
                                  "until command " +
                                  held::kXKeysHeld +
                                  " begin\n"
                                  "xtouch press 0 8\n"
                                  "until command " +
                                  held::kXTouchHeld +
                                  " begin\n"
                                  "mouse-window \"Demo Keypad\" 50 70 down\n"
                                  "until command " +
                                  held::kOnScreenHeld +
                                  " begin\n"
                                  "sd press battery\n"
                                  "until command " +
                                  held::kStreamDeckHeld +
                                  " begin\n"
                                  "disable-plugin Tovenal\n"
                                  "xkeys release 0 1\nxtouch release 0 8\nsd release battery\n"
                                  "enable-plugin Tovenal\n"
                                  "until QNT/Tovenal/ConfigLoadCounter = 4\n"
                                  "xkeys press 0 0\n"
                                  "until command sim/electrical/battery_1_toggle once\n"
                                  "xkeys release 0 0\n"
                                  "xtouch press 0 8\nuntil command " +
                                  held::kXTouchHeld +
                                  " begin\n"
                                  "xtouch release 0 8\nuntil command " +
                                  held::kXTouchHeld + " end\n");
    // A status of 0 means every until line met its condition within the run.
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    // Splits the output at the two log lines into before the disable, between the disable and the
    // enable, and after the enable.
    const std::vector<std::vector<std::string>> pieces =
        held::cutAt(result.out, {"disabled Tovenal", "enabled Tovenal"});
    // Three pieces means both marker lines were found.
    ASSERT_EQ(pieces.size(), 3u) << result.out;
    // An end in the first piece came before the "disabled Tovenal" line was logged. The releases
    // follow that line, so the disable itself ended each held command, and it did so exactly once.
    for (const std::string& held : {held::kXKeysHeld, held::kOnScreenHeld, held::kXTouchHeld, held::kStreamDeckHeld}) {
        EXPECT_EQ(countOf(pieces[0], "command " + held + " begin"), 1) << held << "\n" << result.out;
        EXPECT_EQ(countOf(pieces[0], "command " + held + " end"), 1) << held << " ends at the disable\n"
                                                                     << result.out;
    }
    // The button held across the disable and enable ends nothing more at its release; pressed
    // again, it works.
    EXPECT_EQ(countOf(pieces[2], "command " + held::kXTouchHeld + " begin"), 1) << result.out;
    // The single end is the second press's release; the first press's release, made while
    // disabled, added none here.
    EXPECT_EQ(countOf(pieces[2], "command " + held::kXTouchHeld + " end"), 1) << result.out;
    // No error line anywhere in the run, including the disable and enable.
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

} // namespace
