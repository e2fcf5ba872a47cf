#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// The shipped Tovenal.xpl, loaded by the xpsim program, finds the program's simulated keypads
// (the program exports them) and drives them: what ./tovenal run shows.
TEST(XKeysProgramTest, TheLoadedPluginDrivesTheScenariosKeypad) {
    const std::string base = testing::TempDir() + "xkeys_program_" + std::to_string(getpid());
    std::ofstream(base + ".scenario") << "xkeys add XK-80 4\n"
                                         "frames 3\n"
                                         "xkeys press 0 0\n"
                                         "frames 1\n"
                                         "xkeys release 0 0\n"
                                         "set QNT/Tovenal/LedBlinkSpeed 99\n"
                                         "xkeys leds 0\n";
    const std::string command = std::string(XPSIM_PROGRAM) + " --plugin " + TOVENAL_XPL + " --scenario " +
                                base + ".scenario >" + base + ".out 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = readFile(base + ".out");
    std::remove((base + ".scenario").c_str());
    std::remove((base + ".out").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* line : {"Tovenal: Found X-Keys Device: XK-80 with 80 buttons assigned to unit # 0\n",
                             "Tovenal: Device 0: XK-80 is now associated with hardware unit id: 4\n",
                             "xkeys 0 XK-80 key 0 pressed\n", "xkeys 0 XK-80 key 0 released\n",
                             "; backlight 255 255; blink rate 99; shift off\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\nin\n" << out;
    }
}

} // namespace
