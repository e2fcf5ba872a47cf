// The demo of ./tovenal run on the virtual keypad: the sample aircraft's "Demo Keypad" opens with
// the configuration, a click on its Battery key runs the key's command, the keypads toggle off
// and on, and the window is saved as a picture.
#include "tests/xpsim/DemoRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(VirtualKeypadProgram, TheDemoClicksTheDemoKeypadAndTogglesIt) {
    const DemoRun demo;
    const std::string out = demo.out + demo.err;
    ASSERT_EQ(demo.status, 0) << out;
    const std::string shown = "window \"Demo Keypad\" 175 1005 975 355 shown pop-out\n";
    const std::string expected = shown + "command sim/electrical/battery_1_toggle once\n" +
                                 "window \"Demo Keypad\" none\n" + shown + "screenshot demo-keypad.png\n";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    std::ifstream picture(demo.pathOf("demo-keypad.png"), std::ios::binary);
    EXPECT_TRUE(picture.good());
}

} // namespace
