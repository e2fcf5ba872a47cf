// Tovenal.xpl in the xpsim program with files far larger or noisier than real ones: a legacy
// include tree that fans out, settings files of thousands of records or lines of junk, a
// numeric-keypad list of bad lines. Each load stays bounded: the include reads stop at their
// limit, a settings file larger than any real one is refused, and a file's problem lines stop
// after a screenful with one line that counts the rest.
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kShownProblemLines = 20;

const char* const kLegacyHeader =
    "Label,Notes,Unit,Shift,Key,Logic Dataref,Scale,Bank 1 Blink,Blue Blink,Red On,Red Blink,Command Test,"
    "Default Commands,True Commands,Default Speech,True Speech,Numeric Dataref,Multiply,Min,Max,Increment,"
    "Numeric Speech,Font,Key Colors,Label Text,Font Colors,Unit Name\n";

class OversizedFilesProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        fs::create_directories(pluginFolder() + "include");
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string pluginFolder() const { return root + "Resources/plugins/Tovenal/"; }
    std::string demoFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }

    // The exit status; a run that hangs is ended by the time limit and fails.
    int run(const std::string& scenario, const std::string& aircraft = "Aircraft/Demo/Demo.acf") {
        std::ofstream(root + "test.scenario") << scenario;
        const std::string command = "timeout 120 '" + std::string(XPSIM_PROGRAM) + "' --root '" + root +
                                    "' --plugin '" + TOVENAL_XPL + "' --aircraft '" + aircraft +
                                    "' --scenario '" + root + "test.scenario' >'" + root + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output() const { return readText(root + "out.txt"); }
    bool printed(const std::string& text) const { return output().find(text) != std::string::npos; }
    std::size_t timesPrinted(const std::string& text) const {
        const std::string out = output();
        std::size_t count = 0;
        for (std::size_t at = out.find(text); at != std::string::npos;
             at = out.find(text, at + text.size())) {
            ++count;
        }
        return count;
    }

    static std::string readText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void writeText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string root;
};

// main.csv includes f1.csv twice, f1 includes f2 twice, ... down to f9, which defines a key: 1022
// include reads, just over the limit of 1000. Read depth first, the 1001st is the last f6.csv's
// second include line, and the last f5.csv's second is the only other line left. Each read of f9
// redefines the same key, so the key is there whether the limit cut the tree or not.
TEST_F(OversizedFilesProgram, AnIncludeTreeThatFansOutIsReadUpToTheLimitAndReported) {
    const std::string aircraft = root + "Aircraft/Legacy/";
    fs::create_directories(aircraft);
    writeText(aircraft + "Legacy.acf", "acf");
    writeText(aircraft + "X-Keys_Legacy.csv",
              std::string(kLegacyHeader) + "#INCLUDE f1.csv\n#INCLUDE f1.csv\n");
    for (int file = 1; file <= 9; ++file) {
        const std::string next = "#INCLUDE f" + std::to_string(file + 1) + ".csv\n";
        writeText(pluginFolder() + "include/f" + std::to_string(file) + ".csv",
                  std::string(kLegacyHeader) + (file < 9 ? next + next : "Deepest,,0,,4\n"));
    }
    ASSERT_EQ(run("frames 5\n", "Aircraft/Legacy/Legacy.acf"), 0) << output().substr(0, 3000);
    EXPECT_EQ(timesPrinted("Tovenal: Reading " + pluginFolder() + "include/"), 1000u);
    EXPECT_TRUE(printed("[ERROR] The include file f7.csv at line 3 in " + pluginFolder() +
                        "include/f6.csv is not read: one load reads at most 1000 include files"))
        << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] 2 include lines in all were not read while loading " + aircraft +
                        "X-Keys_Legacy.csv"));
    EXPECT_NE(readText(aircraft + "X-Keys_Legacy.json").find("\"Deepest\""), std::string::npos)
        << "the files read before the limit are converted";
}

// Valid records, the last of each key wins: 70 KB of them is more than any settings file holds.
TEST_F(OversizedFilesProgram, ASettingsFileLargerThanAnyRealOneIsRefusedAndGetsTheDefaults) {
    std::string records;
    while (records.size() <= 70 * 1024) {
        records += "LED_BRIGHTNESS 17\nLOAD_DELAY 0\n";
    }
    writeText(demoFile("X-Keys_Demo.ini"), records);
    ASSERT_EQ(run("frames 5\n"), 0) << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] The settings file " + demoFile("X-Keys_Demo.ini") + " holds " +
                        std::to_string(records.size()) +
                        " bytes, more than a settings file can hold (65536): not read; its settings keep "
                        "their defaults"))
        << output().substr(0, 3000);
    EXPECT_EQ(timesPrinted("[ERROR] The settings file "), 1u) << "once a load";
    EXPECT_NE(readText(demoFile("X-Keys_Demo.ini")).find("LED_BRIGHTNESS 255\n"), std::string::npos)
        << "the settings written back are the defaults";
}

// Each read of a settings file, and the numeric-keypad list's one read a load, logs a screenful of
// its problem lines and one line for the rest.
TEST_F(OversizedFilesProgram, AFileOfBadLinesLogsAScreenfulOfThemAndCountsTheRest) {
    std::string junk;
    std::string badList = "Description,Notes,Number,Datarefs,Command,Multiply,Min,Max,Increment,Speech\n";
    for (int i = 0; i < 200; ++i) {
        junk += "JUNK" + std::to_string(i) + " 1\n";
        badList += "not,a,slot,line\n";
    }
    writeText(demoFile("X-Keys_Demo.ini"), junk);
    writeText(demoFile("Tovenal_Demo.csv"), badList);
    ASSERT_EQ(run("frames 5\n"), 0) << output().substr(0, 3000);

    const std::size_t settingsSummaries =
        timesPrinted("[WARNING] " + std::to_string(200 - kShownProblemLines) + " more problem lines in " +
                     demoFile("X-Keys_Demo.ini") + " not shown");
    EXPECT_GE(settingsSummaries, 1u) << output().substr(0, 3000);
    EXPECT_EQ(timesPrinted("unknown setting dropped: JUNK"), settingsSummaries * kShownProblemLines);

    EXPECT_EQ(timesPrinted("[ERROR] Invalid number of columns at line "), kShownProblemLines);
    EXPECT_EQ(timesPrinted("[ERROR] " + std::to_string(200 - kShownProblemLines) + " more problem lines in " +
                           demoFile("Tovenal_Demo.csv") + " not shown"),
              1u)
        << output().substr(0, 3000);
}

} // namespace
