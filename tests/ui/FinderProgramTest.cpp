// The whole road as a user sees it: Tovenal.xpl in the xpsim program on the sample aircraft, with
// lines of the test's own in X-Plane's DataRefs.txt and Commands.txt, worked through the plugin
// menu and the mouse.
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramPicture.h"
#include "tests/ui/ProgramRoot.h"

namespace fs = std::filesystem;

namespace {

// The finder window's title, quoted so that the scenario reads it as one name despite its spaces;
// every window, mouse and screenshot line below names the finder with it.
const char* const kFinder = "\"Command - Dataref Finder\"";

// Each test gets its own temporary X-Plane folder made from the sample, with the test's lines
// added to the simulator's lists. run writes a scenario, starts xpsim on it and keeps all its
// output in out for the assertions.
class FinderProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        // Appended, so the sample's own lines stay listed. The fields are tab-separated: name,
        // type, writable flag, units and description. The third line's description marks it
        // deprecated, and the filter test expects it not to be shown.
        std::ofstream(root + "Resources/plugins/DataRefs.txt", std::ios::app)
            << "test/E2E/Writable_Value\tfloat\ty\tunits\tA writable value\n"
               "test/E2E/Shown_Value\tint\tn\tunits\tA read-only value\n"
               "test/E2E/Old_Value\tint\ty\tunits\tDEPRECATED - DO NOT USE: test/E2E/Writable_Value\n";
        // The one command that the finder's "e2e/try" filter narrows the list to, and that its Try
        // button runs.
        std::ofstream(root + "Resources/plugins/Commands.txt", std::ios::app) << "test/E2E/Try_Me\tTry it\n";
    }

    // Removes the whole temporary folder, with the screenshot and out.txt in it.
    void TearDown() override { xpsim::removeFolder(root); }

    // Returns xpsim's exit code, or -1 when it did not exit normally, for example when a signal
    // killed it.
    int run(const std::string& scenario) {
        std::ofstream(root + "test.scenario") << scenario;
        // Standard output and error both go to out.txt, which is read back whole into out even
        // when the run fails, so an assertion can print it.
        const std::string command = std::string("'") + XPSIM_PROGRAM + "' --root '" + root + "' --plugin '" +
                                    TOVENAL_XPL + "' --aircraft Aircraft/Demo/Demo.acf --scenario '" + root +
                                    "test.scenario' >'" + root + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(root + "out.txt");
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // WIFEXITED and WEXITSTATUS decode the POSIX wait status that std::system returns.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Returns the lines of the last run's output that begin with start, in their order, so a test
    // compares them as a list.
    std::vector<std::string> linesStartingWith(const std::string& start) const {
        std::vector<std::string> found;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            // rfind starting at position 0 can match only at the very start, so this is a prefix
            // test.
            if (line.rfind(start, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    // A click of the left button at a point of the finder, and the frames that see it.
    static std::string clickFinder(int x, int y) {
        // Coordinates are in the window's own pixels. The press, one frame, the release and then
        // two frames make the plugin see the press and the release on separate frames, and draw
        // what they did.
        const std::string at = std::string(kFinder) + " " + std::to_string(x) + " " + std::to_string(y);
        return "mouse-window " + at + " down\nframes 1\nmouse-window " + at + " up\nframes 2\n";
    }

    // The finder opened; commands matching "e2e/try" listed and the first one tried; then datarefs
    // matching "e2e/" listed, and the window saved as SHOT.
    static std::string tryACommandThenListDatarefs(const std::string& shot) {
        // The point 100,59 is clicked before each typed filter. The 20 frames after each typing
        // leave time for the text to be entered and the list redrawn before the next click or the
        // screenshot.
        return "frames 2\nmenu \"Plugins/Tovenal/Command - Dataref Finder\"\nframes 2\n" + clickFinder(115, 35) +
               clickFinder(100, 59) + "type e2e/try\nframes 20\n" + clickFinder(57, 115) + clickFinder(180, 35) +
               clickFinder(100, 59) + "type e2e/\nframes 20\n" + "screenshot-window " + kFinder + " " + shot + "\n";
    }

    // Ends with a separator, since file names are appended to it directly.
    std::string root;
    // The whole output of the last run.
    std::string out;
};

// Takes ProgramPicture's constructors unchanged; width and count come from it.
struct FinderPicture : ProgramPicture {
    using ProgramPicture::ProgramPicture;
};

// Counts light pixels, whose channels add up to more than 450 (200+150+120=470 counts), and also
// the strong green of writable names.
bool isText(int r, int g, int b) {
    return r + g + b > 450 || (g > 180 && r < 60 && b < 60);
}

// Only the strong green: (40, 200, 30) counts, while (40, 170, 30) does not.
bool isGreen(int r, int g, int b) {
    return g > 180 && r < 60 && b < 60;
}

// A window line reports the named window, with "none" after it when that window is not open, so
// each pair of checks below proves that the window opened.
TEST_F(FinderProgram, TheMenuListsItsItemsAndOpensTheFinderSettingsAndAbout) {
    ASSERT_EQ(run("frames 2\nmenus\nmenu \"Plugins/Tovenal/Command - Dataref Finder\"\nframes 2\n"
                  "window " +
                  std::string(kFinder) +
                  "\n"
                  "menu Plugins/Tovenal/Settings\nmenu Plugins/Tovenal/Settings\nframes 2\n"
                  "menu Plugins/Tovenal/About\nframes 3\nwindow About\n"),
              0)
        << out;
    // Plugins/Tovenal itself matches the prefix, so it heads the list; the rest must come in the
    // menu's order.
    const std::vector<std::string> expected = {
        "menu-item Plugins/Tovenal",
        "menu-item Plugins/Tovenal/Open Any Closed Virtual Devices",
        "menu-item Plugins/Tovenal/Reload Configuration Files",
        "menu-item Plugins/Tovenal/Reload Images From Image Files",
        "menu-item Plugins/Tovenal/X-Touch Mini Configuration",
        "menu-item Plugins/Tovenal/Tovenal Configuration Editor",
        "menu-item Plugins/Tovenal/Stream Deck Configuration Editor",
        "menu-item Plugins/Tovenal/Command - Dataref Finder",
        "menu-item Plugins/Tovenal/Settings",
        "menu-item Plugins/Tovenal/About",
    };
    EXPECT_EQ(linesStartingWith("menu-item Plugins/Tovenal"), expected);
    EXPECT_NE(out.find("window \"Command - Dataref Finder\""), std::string::npos) << out;
    EXPECT_EQ(out.find("window \"Command - Dataref Finder\" none"), std::string::npos) << out;
    EXPECT_NE(out.find("window \"About\""), std::string::npos) << out;
    EXPECT_EQ(out.find("window \"About\" none"), std::string::npos) << out;
}

TEST_F(FinderProgram, AMenuPathThatCannotBeClickedIsAnErrorWithItsLine) {
    EXPECT_NE(run("frames 1\nmenu \"Plugins/Tovenal/No Such Item\"\n"), 0);
    EXPECT_NE(out.find("line 2: no menu item Plugins/Tovenal/No Such Item"), std::string::npos) << out;
    EXPECT_NE(run("frames 1\nmenu Plugins/Tovenal\n"), 0) << "a submenu is no item to click";
}

TEST_F(FinderProgram, TypingPartOfANameLeavesOnlyTheMatchingDatarefsAndTryRunsACommand) {
    const std::string shot = root + "finder.png";
    ASSERT_EQ(run(tryACommandThenListDatarefs(shot)),
              0)
        << out;
    // Exactly one line means Try ran the command once and nothing else ran it.
    EXPECT_EQ(linesStartingWith("command test/E2E/Try_Me"),
              std::vector<std::string>{"command test/E2E/Try_Me once"})
        << out;
    const FinderPicture picture(shot);
    // A width of 1030 shows that the screenshot was saved at the size the row boxes below assume.
    ASSERT_EQ(picture.width, 1030) << shot;
    // Two rows in name order, the writable one green; the deprecated one and all others are missing.
    EXPECT_GT(picture.count(100, 155, 600, 177, isText), 50);
    // Rows are 22 pixels tall: the first, 155–177, holds the read-only test/E2E/Shown_Value, which
    // sorts before Writable_Value.
    EXPECT_EQ(picture.count(100, 155, 600, 177, isGreen), 0) << "the read-only row is not green";
    EXPECT_GT(picture.count(100, 179, 600, 201, isGreen), 50);
    // Everything below the second row, across the list's width, must be empty of text.
    EXPECT_EQ(picture.count(12, 204, 980, 560, isText), 0) << "no third row";
}

// The dataref browser's last-run lists, each a link to a file gone (on a disk no longer there):
// the finder lists X-Plane's Commands.txt and DataRefs.txt instead, as when there are none.
TEST_F(FinderProgram, LastRunListsThatCannotBeReadGiveWayToXPlanesOwn) {
    // Output/preferences of the temporary root, where the links are made.
    const std::string preferences = root + "Output/preferences/";
    fs::create_directories(preferences);
    for (const char* list : {"drt_last_run_commandrefs.txt", "drt_last_run_datarefs.txt"}) {
        // The links point into root/offline, which nothing creates, so reading through them fails.
        fs::create_symlink(root + "offline/" + list, preferences + list);
    }
    const std::string shot = root + "finder.png";
    ASSERT_EQ(run(tryACommandThenListDatarefs(shot)),
              0)
        << out;
    EXPECT_EQ(linesStartingWith("command test/E2E/Try_Me"),
              std::vector<std::string>{"command test/E2E/Try_Me once"})
        << out;
    // This log line shows that the finder fell back to X-Plane's own lists.
    EXPECT_NE(out.find("Tovenal: Retrieving Command and Dataref lists from X-Plane commands.txt and "
                       "datarefs.txt\n"),
              std::string::npos)
        << out;
    const FinderPicture picture(shot);
    ASSERT_EQ(picture.width, 1030) << shot;
    // The same two rows as before, so the lines that SetUp added to X-Plane's files were read.
    EXPECT_GT(picture.count(100, 155, 600, 177, isText), 50) << "the read-only dataref's row";
    EXPECT_GT(picture.count(100, 179, 600, 201, isGreen), 50) << "the writable dataref's row";
}

} // namespace
