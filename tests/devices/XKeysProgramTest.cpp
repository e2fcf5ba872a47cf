#include "tests/TemporaryFolder.h"
#include "tests/xpsim/DemoRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the xpsim program on the shipped Tovenal.xpl with extra options; its exit status and
// everything it printed.
struct ProgramRun {
    int status = -1;
    std::string out;
};

ProgramRun runXpsim(const std::string& options) {
    const TemporaryFolder folder("xkeys-program");
    const std::string outPath = folder.file("out.txt");
    const std::string command =
        std::string(XPSIM_PROGRAM) + " --plugin " + TOVENAL_XPL + " " + options + " >" + outPath + " 2>&1";
    ProgramRun run;
    run.status = std::system(command.c_str());
    run.out = readFile(outPath);
    return run;
}

bool exitedCleanly(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The shipped Tovenal.xpl, loaded by the xpsim program, finds the program's simulated keypads
// (the program exports them) and drives them: what ./tovenal run shows.
TEST(XKeysProgramTest, TheLoadedPluginDrivesTheScenariosKeypad) {
    const TemporaryFolder folder("xkeys-program");
    std::ofstream(folder.file("run.scenario")) << "xkeys add XK-80 4\n"
                                                  "frames 3\n"
                                                  "xkeys press 0 0\n"
                                                  "frames 1\n"
                                                  "xkeys release 0 0\n"
                                                  "set QNT/Tovenal/LedBlinkSpeed 99\n"
                                                  "xkeys leds 0\n";
    const ProgramRun run = runXpsim("--scenario " + folder.file("run.scenario"));
    const std::string& out = run.out;
    ASSERT_TRUE(exitedCleanly(run.status)) << out;
    for (const char* line : {"Tovenal: Found X-Keys Device: XK-80 with 80 buttons assigned to unit # 0\n",
                             "Tovenal: Device 0: XK-80 is now associated with hardware unit id: 4\n",
                             "xkeys 0 XK-80 key 0 pressed\n", "xkeys 0 XK-80 key 0 released\n",
                             "; backlight 255 255; blink rate 99; shift off\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
    }
}

// X-keys as in X-Plane, where the hidapi library named cannot be loaded: the plugin still starts,
// finds no keypads and says once which file failed and why.
TEST(XKeysProgramTest, WithoutTheHidapiLibraryThePluginRunsAndSaysWhy) {
    setenv("TOVENAL_HIDAPI_LIBRARY", "/nonexistent/libhidapi-hidraw.so.0", 1);
    const TemporaryFolder folder("xkeys-nolibrary");
    std::ofstream(folder.file("run.scenario")) << "xkeys add XK-80\nframes 3\n";
    const ProgramRun run = runXpsim("--real-xkeys --scenario " + folder.file("run.scenario"));
    unsetenv("TOVENAL_HIDAPI_LIBRARY");
    const std::string& out = run.out;
    ASSERT_TRUE(exitedCleanly(run.status)) << out;
    EXPECT_NE(out.find("Tovenal: Initialization complete"), std::string::npos) << out;
    const std::string notice =
        "Tovenal: No X-keys support: /nonexistent/libhidapi-hidraw.so.0, named by TOVENAL_HIDAPI_LIBRARY, is "
        "not a usable hidapi library: /nonexistent/libhidapi-hidraw.so.0: cannot open shared object file: No "
        "such file or directory\n";
    const size_t first = out.find(notice);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(notice, first + 1), std::string::npos) << "logged once";
    EXPECT_EQ(out.find("Found X-Keys Device"), std::string::npos) << "the simulated keypad stays unseen";
}

// The pilot loads another aircraft: its own keypad file is read and the same keypad key runs what
// that file says, from the first press after the load.
TEST(XKeysProgramTest, AnotherAircraftLoadedBringsItsOwnKeys) {
    namespace fs = std::filesystem;
    const TemporaryFolder folder("xkeys-aircraft");
    const std::string root = folder.file("X-Plane/");
    fs::copy(SAMPLE_XPLANE, root, fs::copy_options::recursive);
    xpsim::addBareAircraft(root, "Other");
    std::string keys = readFile(root + "Aircraft/Demo/X-Keys_Demo.json");
    const std::string battery = "sim/electrical/battery_1_toggle";
    for (size_t at = keys.find(battery); at != std::string::npos; at = keys.find(battery, at)) {
        keys.replace(at, battery.size(), "sim/lights/beacon_lights_toggle");
    }
    std::ofstream(root + "Aircraft/Other/X-Keys_Other.json") << keys;
    std::ofstream(folder.file("change.scenario")) << "xkeys add XK-80\n"
                                                     "frames 3\n"
                                                     "xkeys press 0 0\nframes 1\nxkeys release 0 0\nframes 1\n"
                                                     "aircraft Aircraft/Other/Other.acf\n"
                                                     "until QNT/Tovenal/ConfigLoadCounter = 4\n"
                                                     "xkeys press 0 0\nframes 1\nxkeys release 0 0\nframes 1\n";
    const ProgramRun run = runXpsim("--root " + root + " --scenario " + folder.file("change.scenario"));
    const std::string& out = run.out;
    ASSERT_TRUE(exitedCleanly(run.status)) << out;
    const size_t changed = out.find("aircraft Aircraft/Other/Other.acf loaded\n");
    ASSERT_NE(changed, std::string::npos) << out;
    const std::string before = out.substr(0, changed);
    const std::string after = out.substr(changed);
    EXPECT_NE(before.find("command " + battery + " once\n"), std::string::npos) << out;
    EXPECT_EQ(after.find("command " + battery), std::string::npos) << out;
    EXPECT_NE(after.find("command sim/lights/beacon_lights_toggle once\n"), std::string::npos) << out;
}

// The demo of ./tovenal run: the sample aircraft's Battery key, pressed on the simulated keypad,
// runs its command once per press.
TEST(XKeysProgramTest, TheDemoPressesTheSampleKeyAndRunsItsCommand) {
    const DemoRun demo;
    const std::string out = demo.out + demo.err;
    ASSERT_EQ(demo.status, 0) << out;
    // Other lines (log lines of other threads) may come between the press and its command.
    size_t from = 0;
    for (const char* pass : {"first", "again after the aircraft reloads"}) {
        for (const char* line :
             {"xkeys 0 XK-80 key 0 pressed\n", "command sim/electrical/battery_1_toggle once\n"}) {
            const size_t at = out.find(line, from);
            ASSERT_NE(at, std::string::npos) << line << " (" << pass << ") after position " << from << " in\n"
                                             << out;
            from = at + std::strlen(line);
        }
    }
    EXPECT_NE(out.find("Tovenal: Reading "), std::string::npos) << "the aircraft's numeric-keypad list";
    EXPECT_NE(out.find("sim/cockpit2/autopilot/altitude_dial_ft = 8000\n"), std::string::npos)
        << "the typed 8000 went to slot 1";
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
}

// The demo's keypad is unit 0, the on-screen Demo Keypad unit 1: the keypad gets the LED reports,
// and its Battery key turns from red to blue once the battery is on.
TEST(XKeysProgramTest, TheDemoKeypadLightsTheBatteryKeyBlueOnceTheBatteryIsOn) {
    const DemoRun demo;
    ASSERT_EQ(demo.status, 0) << demo.out << demo.err;
    const std::string off = "xkeys 0 XK-80 unit 0: blue off; red on 0 ";
    const std::string on = "xkeys 0 XK-80 unit 0: blue on 0; ";
    const size_t before = demo.out.find(off);
    ASSERT_NE(before, std::string::npos) << "red while the battery is off\n" << demo.out;
    EXPECT_NE(demo.out.find(on, before), std::string::npos) << "blue once it is on\n" << demo.out;
}

} // namespace
