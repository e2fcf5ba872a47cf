#include "tests/TemporaryFolder.h"
#include "tests/xpsim/DemoRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string xtouchReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The xpsim program on the shipped Tovenal.xpl; everything it printed.
std::string runXTouchScenario(const std::string& scenario, const std::string& options = "") {
    const TemporaryFolder folder("tovenal-xtouch-program");
    std::ofstream(folder.file("run.scenario")) << scenario;
    const std::string command = std::string(XPSIM_PROGRAM) + " --plugin " + TOVENAL_XPL + " " + options +
                                " --scenario " + folder.file("run.scenario") + " >" + folder.file("run.out") +
                                " 2>&1";
    const int status = std::system(command.c_str());
    std::string out = xtouchReadFile(folder.file("run.out"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return out;
}

// Each text found after the one before it: other lines (log lines of other threads) may come
// between them.
void expectInOrder(const std::string& out, const std::vector<std::string>& texts) {
    size_t from = 0;
    for (const std::string& text : texts) {
        const size_t at = out.find(text, from);
        ASSERT_NE(at, std::string::npos) << text << "\nafter position " << from << " in\n" << out;
        from = at + text.size();
    }
}

// The loaded plugin finds the program's simulated X-Touch Mini, switches it to MC mode and lights
// what the sample aircraft's X-Touch file says.
TEST(XTouchProgramTest, TheSampleFileDrivesTheSimulatedDevice) {
    const std::string out = runXTouchScenario("xtouch add\n"
                                              "xtouch add \"Midi Through Port-0\"\n"
                                              "frames 3\n"
                                              "xtouch turn 0 0 2\n"
                                              "frames 3\n"
                                              "xtouch turn 0 1 3\n"
                                              "frames 1\n"
                                              "get sim/cockpit2/autopilot/altitude_dial_ft\n"
                                              "set sim/cockpit/electrical/battery_on 1\n"
                                              "set sim/cockpit2/controls/flap_ratio 0.5\n"
                                              "xtouch until 0 \"layer A\" \"leds on 8\" \"rings 0=6\"\n"
                                              "xtouch leds 0\n"
                                              "xtouch layer 0 B\n"
                                              "xtouch until 0 \"layer B\" \"leds off\" \"rings off\"\n"
                                              "xtouch leds 0\n");
    expectInOrder(out, {"xtouch 0 knob 0 turned 2\n", "command sim/autopilot/heading_up once\n",
                        "command sim/autopilot/heading_up once\n"});
    for (const char* line :
         {"Tovenal: Adding MIDI device X-TOUCH MINI\n", "Tovenal: Ignoring MIDI device Midi Through Port-0\n",
          "sim/cockpit2/autopilot/altitude_dial_ft = 300\n",
          "xtouch 0: mode MC; id 0; layer A; leds on 8; rings 0=6\n",
          "xtouch 0: mode MC; id 0; layer B; leds off; rings off\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
    }
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
}

// The sample's knob 0 shows ROUND(flap ratio x 11) on its ring. The device takes data bytes of 0 to
// 127 only: a value of 220 reaches it as 127, one of -1 as 0 (a byte of 255 would be a System Reset).
TEST(XTouchProgramTest, RingValuesOutsideTheBytesTheDeviceTakesReachItAsTheNearerEnd) {
    const std::string out = runXTouchScenario("xtouch add\n"
                                              "set sim/cockpit2/controls/flap_ratio 20\n"
                                              "xtouch until 0 \"rings 0=127\"\n"
                                              "xtouch leds 0\n"
                                              "set sim/cockpit2/controls/flap_ratio -0.1\n"
                                              "xtouch until 0 \"rings off\"\n"
                                              "xtouch leds 0\n");
    expectInOrder(out, {"; rings 0=127\n", "; rings off\n"});
}

// MIDI as in X-Plane, where the RtMidi library named cannot be loaded: the plugin still starts and
// runs its X-keys, finds no MIDI devices and says once which file failed and why.
TEST(XTouchProgramTest, WithoutTheRtMidiLibraryThePluginRunsAndSaysWhy) {
    setenv("TOVENAL_RTMIDI_LIBRARY", "/nonexistent/librtmidi.so.7", 1);
    const std::string out = runXTouchScenario("xkeys add XK-80\n"
                                              "frames 3\n"
                                              "xkeys press 0 0\n"
                                              "until command sim/electrical/battery_1_toggle once 60\n"
                                              "xkeys release 0 0\n"
                                              "frames 1\n",
                                              "--real-midi");
    unsetenv("TOVENAL_RTMIDI_LIBRARY");
    for (const char* line : {"Tovenal: Initialization complete", "Tovenal: Found X-Keys Device: XK-80"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
    }
    expectInOrder(out, {"xkeys 0 XK-80 key 0 pressed\n", "command sim/electrical/battery_1_toggle once\n"});
    const std::string notice =
        "Tovenal: No MIDI support: /nonexistent/librtmidi.so.7, named by TOVENAL_RTMIDI_LIBRARY, is not a "
        "usable RtMidi library: /nonexistent/librtmidi.so.7: cannot open shared object file: No such file "
        "or directory\n";
    const size_t first = out.find(notice);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(notice, first + 1), std::string::npos) << "logged once";
    EXPECT_EQ(out.find("Adding MIDI device"), std::string::npos) << out;
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
}

// The demo of ./tovenal run turns a knob, presses a button and shows the device.
TEST(XTouchProgramTest, TheDemoWorksTheXTouchMini) {
    const DemoRun demo;
    const std::string out = demo.out + demo.err;
    ASSERT_EQ(demo.status, 0) << out;
    for (const char* line : {"xtouch 0 knob 0 turned 3\n", "xtouch 0 button 9 pressed\n",
                             "command sim/flight_controls/landing_gear_toggle begin\n",
                             "xtouch 0: mode MC; id 0; layer A; leds on 8; rings 0=11\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
    }
}

} // namespace
