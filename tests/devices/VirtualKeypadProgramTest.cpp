// The demo of ./tovenal run on the virtual keypad: the sample aircraft's "Demo Keypad" opens with
// the configuration, a click on its Battery key runs the key's command, the keypads toggle off
// and on, and the window is saved as a picture.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string virtualDemoOutput(int& status) {
    const std::string outPath = testing::TempDir() + "virtual_demo_" + std::to_string(getpid()) + ".out";
    const std::string command = std::string(XPSIM_PROGRAM) + " --plugin " + TOVENAL_XPL +
                                " --aircraft Aircraft/Demo/Demo.acf --scenario " + DEMO_SCENARIO + " >" +
                                outPath + " 2>&1";
    status = std::system(command.c_str());
    std::ifstream in(outPath);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(outPath.c_str());
    return text.str();
}

TEST(VirtualKeypadProgram, TheDemoClicksTheDemoKeypadAndTogglesIt) {
    std::remove("demo-keypad.png");
    int status = -1;
    const std::string out = virtualDemoOutput(status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const std::string shown = "window \"Demo Keypad\" 175 1005 975 355 shown pop-out\n";
    const std::string expected = shown + "command sim/electrical/battery_1_toggle once\n" +
                                 "window \"Demo Keypad\" none\n" + shown + "screenshot demo-keypad.png\n";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    std::ifstream picture("demo-keypad.png", std::ios::binary);
    EXPECT_TRUE(picture.good());
    picture.close();
    std::remove("demo-keypad.png");
}

} // namespace
