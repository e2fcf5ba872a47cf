// The plugin's own commands, datarefs and keypad windows as a pilot or a script meets them:
// Tovenal.xpl in the xpsim program on the sample aircraft.
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kSampleAircraftArguments =
    std::string("--plugin ") + TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf";
// The aircraft's files are first read after the start's load delay; each read counts twice.
const std::string kAfterTheFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\nframes 3\n";

TEST(OwnCommandsScenario, TwentyReloadCommandsBeforeAFrameMakeOneReload) {
    std::string scenario = kAfterTheFirstLoad + "get QNT/Tovenal/ConfigLoadCounter\n";
    for (int i = 0; i < 20; ++i) {
        scenario += "command QNT/Tovenal/Reload_Configuration\n";
    }
    scenario += "frames 3\nget QNT/Tovenal/ConfigLoadCounter\n"
                "command QNT/Tovenal/Reload_Configuration\nframes 3\nget QNT/Tovenal/ConfigLoadCounter\n";
    const ProgramRun run = runProgram(kSampleAircraftArguments, scenario);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(readsOf(run.out, "QNT/Tovenal/ConfigLoadCounter"), (std::vector<std::string>{"2", "4", "6"}))
        << "one reload for the twenty, one for the next command";
}

// The sample's layout 0 opens the "Demo Keypad" window, placed by the settings record 0 of the
// aircraft's settings file. The screen is one monitor of 1920 x 1080; 30 pixels above a window
// are kept for its title bar.
TEST(OwnCommandsScenario, AKeypadWindowSavedWhereNoScreenIsOpensOnIt) {
    const struct {
        const char* what;
        const char* saved; // left top right bottom
        const char* shown;
    } cases[] = {
        {"on a second monitor, now unplugged", "3000 900 3800 300", "1120 900 1920 300"},
        {"below the screen", "200 -1000 1000 -1600", "200 600 1000 0"},
        {"above it, the title bar under the top", "200 1300 1000 700", "200 1050 1000 450"},
        {"larger than the screen, far off it", "-5000 5000 5000 -5000", "0 1050 10000 -8950"},
        {"on the screen already", "100 900 900 300", "100 900 900 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        const std::string settings = root + "Aircraft/Demo/X-Keys_Demo.ini";
        std::ofstream(settings) << "VIRTUAL_DEVICE 0 " << c.saved << " 1 3 1 255 255 0 0 8 10 0 0 0\n";
        const ProgramRun run = runProgram("--root " + root + " " + kSampleAircraftArguments,
                                          kAfterTheFirstLoad + "window \"Demo Keypad\"\n");
        EXPECT_EQ(run.status, 0) << run.err << run.out;
        EXPECT_NE(run.out.find("window \"Demo Keypad\" " + std::string(c.shown) + " shown pop-out\n"),
                  std::string::npos)
            << run.out;
        // Where it was reached is where it opens next time.
        EXPECT_NE(readFile(settings).find("VIRTUAL_DEVICE 0 " + std::string(c.shown) + " "),
                  std::string::npos)
            << readFile(settings);
        xpsim::removeFolder(root);
    }
}

// The sample's keypad window offers units 0 and 1 and opens on unit 1.
TEST(OwnCommandsScenario, ARefusedUnitChoiceChangesNoShift) {
    const ProgramRun run = runProgram(
        kSampleAircraftArguments, kAfterTheFirstLoad + "get QNT/Tovenal/Virtual_Device_Selected_Unit 0\n"
                                                       "# unit 3 with its shift on: not offered\n"
                                                       "set QNT/Tovenal/Virtual_Device_Selected_Unit 0 11\n"
                                                       "get QNT/Tovenal/Virtual_Device_Selected_Unit 0\n"
                                                       "get QNT/Tovenal/Unit_Shift_State\n"
                                                       "# unit 0 with its shift on\n"
                                                       "set QNT/Tovenal/Virtual_Device_Selected_Unit 0 8\n"
                                                       "get QNT/Tovenal/Virtual_Device_Selected_Unit 0\n"
                                                       "get QNT/Tovenal/Unit_Shift_State\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(readsOf(run.out, "QNT/Tovenal/Virtual_Device_Selected_Unit[0]"),
              (std::vector<std::string>{"1", "1", "8"}));
    EXPECT_EQ(readsOf(run.out, "QNT/Tovenal/Unit_Shift_State"),
              (std::vector<std::string>{"[0, 0, 0, 0, 0, 0, 0, 0]", "[1, 0, 0, 0, 0, 0, 0, 0]"}));
    // Refused silently, as every write of a value the dataref does not take.
    const std::string fromTheWrites =
        run.out.substr(run.out.find("QNT/Tovenal/Virtual_Device_Selected_Unit"));
    EXPECT_EQ(fromTheWrites.find("[WARNING]"), std::string::npos) << run.out;
    EXPECT_EQ(fromTheWrites.find("[ERROR]"), std::string::npos) << run.out;
}

TEST(OwnCommandsScenario, TheTeleportBearingWrapsInto0To359) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"720", "0"},   {"-720", "0"}, {"-99999", "81"},      {"370", "10"},          {"-30", "330"},
        {"359", "359"}, {"360", "0"},  {"2147483647", "127"}, {"-2147483648", "232"},
    };
    std::string scenario = kAfterTheFirstLoad;
    std::vector<std::string> wanted;
    for (const auto& [written, read] : cases) {
        scenario += "set QNT/Tovenal/TeleportBearing " + written + "\nget QNT/Tovenal/TeleportBearing\n";
        wanted.push_back(read);
    }
    const ProgramRun run = runProgram(kSampleAircraftArguments, scenario);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(readsOf(run.out, "QNT/Tovenal/TeleportBearing"), wanted);
}

// A number an int cannot hold is a bad line, not a value of undefined conversion.
TEST(OwnCommandsScenario, SetRefusesALedBrightnessBeyondAnInt) {
    const ProgramRun run = runProgram(kSampleAircraftArguments, "frames 3\n"
                                                                "set QNT/Tovenal/LedBrightness 99999999999\n"
                                                                "get QNT/Tovenal/LedBrightness\n");
    EXPECT_EQ(run.status, 1) << run.err << run.out;
    EXPECT_NE(run.err.find(" line 2: 99999999999 is beyond the int range of QNT/Tovenal/LedBrightness\n"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(readsOf(run.out, "QNT/Tovenal/LedBrightness").empty()) << run.out;
}

} // namespace
