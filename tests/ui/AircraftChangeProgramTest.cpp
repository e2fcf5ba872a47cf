// Another aircraft loaded while the editors still hold the first one's configurations (they stay
// until the reload, which waits the load delay): whatever the pilot does in that time reads and
// writes the first aircraft's files, and the new aircraft's files stay byte for byte as they were.
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace acfs = std::filesystem;

const char* const kSettingsWindow = "\"Tovenal Settings\"";

// The aircraft's files first load after the start's own load delay; each load counts twice.
const std::string kFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kToOther = "aircraft Aircraft/Other/Other.acf\n";
// Printed with 2 while the first aircraft's configurations are still the ones loaded.
const std::string kBeforeReload = "get QNT/Tovenal/ConfigLoadCounter\n";
const std::string kReloaded = "until QNT/Tovenal/ConfigLoadCounter = 4 60\nframes 5\n";

// The editors' other items.
const std::string kStreamDeckRevert =
    clickInWindow(kStreamDeckWindow, 933, 10) + clickInWindow(kStreamDeckWindow, 362, 308);
const std::string kStreamDeckVistrelTab = clickInWindow(kStreamDeckWindow, 508, 38);
const std::string kStreamDeckLoadVistrel = clickInWindow(kStreamDeckWindow, 80, 62);
const std::string kStreamDeckExtractVistrel = clickInWindow(kStreamDeckWindow, 430, 62);

const std::string kKeypadVistrelTab = clickInWindow(kKeypadWindow, 645, 38);
const std::string kKeypadLoadVistrel = clickInWindow(kKeypadWindow, 80, 62);
const std::string kKeypadExtractVistrel = clickInWindow(kKeypadWindow, 460, 62);

const std::string kXTouchEdited = kOpenXTouch + kXTouchButtonNamed;
const std::string kXTouchSave = clickInWindow(kXTouchWindow, 992, 66);
// The editor's close box, in X-Plane's screen coordinates: the editor opens at 398 815 1523 265.
const std::string kXTouchCloseBox = "mouse 1510 828 down\nframes 1\nmouse 1510 828 up\nframes 5\n";
// Sent in the frame the aircraft loaded in, before any frame could begin the reload.
const std::string kXTouchToggleAtOnce = "command QNT/Tovenal/Toggle_XTouch_Editor\n";
const std::string kOpenSettings = "menu \"Plugins/Tovenal/Settings\"\nframes 3\n";
const std::string kDisableXTouch =
    clickInWindow(kSettingsWindow, 273, 42) + clickInWindow(kSettingsWindow, 18, 66);

// The editors' file dialogs: the File menus' items (Open, Save As, Append; Append, Selected Append)
// and the X-Touch Mini editor's Import.
const std::string kKeypadFileMenu = clickInWindow(kKeypadWindow, 15, 10);
const std::string kStreamDeckFileMenu = clickInWindow(kStreamDeckWindow, 20, 10);
const std::string kXTouchImport = clickInWindow(kXTouchWindow, 940, 66);
const std::string kFileSelector = "window \"File Selector\"\n";
const std::string kReloadCommand = "command QNT/Tovenal/Reload_Configuration\nframes 5\n";

// The sample's camera file holds these views; the new aircraft's holds others.
const char* const kDemoCamera = "Overhead Panel";
const char* const kOtherCamera = "OtherCam";

struct WayIn {
    const char* name;
    int loadDelay;
    std::string opened;  // after the first load: what the pilot opened and edited
    std::string action;  // after the aircraft change, before the reload
    const char* written; // the first aircraft's file the action writes
    const char* holds;   // ... which then holds this
    const char* lacks;   // ... and not this ("" for nothing)
};

const std::vector<WayIn>& waysIn() {
    static const std::vector<WayIn> cases = {
        {"StreamDeckSave", 3, kOpenStreamDeck + kStreamDeckComment, kStreamDeckSave, "Tovenal-SD_Demo.json",
         "Mine", ""},
        {"StreamDeckRevertThenSave", 3, kOpenStreamDeck + kStreamDeckComment,
         kStreamDeckRevert + kStreamDeckSave, "Tovenal-SD_Demo.json", "demo aircraft", "Mine"},
        {"StreamDeckExtractVistrel", 3, kOpenStreamDeck + kStreamDeckVistrelTab + kStreamDeckLoadVistrel,
         kStreamDeckExtractVistrel, "Tovenal_Vistrel_Demo.csv", kDemoCamera, ""},
        {"StreamDeckLoadVistrelThenSave", 3, kOpenStreamDeck + kStreamDeckVistrelTab,
         kStreamDeckLoadVistrel + kStreamDeckSave, "Tovenal-SD_Demo.json", kDemoCamera, kOtherCamera},
        {"KeypadExtractVistrel", 3, kOpenKeypad + kKeypadVistrelTab + kKeypadLoadVistrel,
         kKeypadExtractVistrel, "Tovenal_Vistrel_Demo.csv", kDemoCamera, ""},
        {"KeypadLoadVistrelThenSave", 3, kOpenKeypad + kKeypadVistrelTab, kKeypadLoadVistrel + kKeypadSave,
         "X-Keys_Demo.json", kDemoCamera, kOtherCamera},
        {"XTouchSave", 3, kXTouchEdited, kXTouchSave, "X-Touch-0_Demo.json", "Mine", ""},
        {"XTouchCloseBox", 3, kXTouchEdited, kXTouchCloseBox, "X-Touch-0_Demo.json", "Mine", ""},
        {"XTouchToggleCommand", 3, kXTouchEdited, kXTouchToggle, "X-Touch-0_Demo.json", "Mine", ""},
        {"XTouchDisabledInSettings", 3, kXTouchEdited + kOpenSettings, kDisableXTouch, "X-Touch-0_Demo.json",
         "Mine", ""},
        {"XTouchToggleCommandWithoutDelay", 0, kXTouchEdited, kXTouchToggleAtOnce, "X-Touch-0_Demo.json",
         "Mine", ""},
    };
    return cases;
}

class AircraftChangeProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        xpsim::addBareAircraft(root, "Other");
        std::string theirs = readWholeFile(demoFile("Tovenal-SD_Demo.json"));
        theirs.replace(theirs.find("demo aircraft"), 4, "their");
        writeWholeFile(otherFile("Tovenal-SD_Other.json"), theirs);
        writeWholeFile(otherFile("X-Keys_Other.json"), readWholeFile(demoFile("X-Keys_Demo.json")));
        writeWholeFile(otherFile("X-Touch-0_Other.json"), readWholeFile(demoFile("X-Touch-0_Demo.json")));
        writeWholeFile(otherFile("Vistrel_Other.csv"),
                       std::string("Category,Name,View ID\nTheirs,") + kOtherCamera + ",1\n");
        writeWholeFile(otherFile("Tovenal_Vistrel_Other.csv"), "their own export\n");
        writeWholeFile(otherFile("X-Keys_Other.ini"),
                       "TEXT_COLOR_RGB 0 255 0\nBACKGROUND_COLOR_RGB 255 255 0\n");
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string demoFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }
    std::string otherFile(const std::string& name) const { return root + "Aircraft/Other/" + name; }

    // The new aircraft waits the same delay, so that the action comes before its reload.
    void setDemoSettings(int loadDelay) const {
        writeWholeFile(demoFile("X-Keys_Demo.ini"),
                       "LOAD_DELAY " + std::to_string(loadDelay) +
                           "\nTEXT_COLOR_RGB 255 0 0\nBACKGROUND_COLOR_RGB 0 0 255\n");
        writeWholeFile(otherFile("X-Keys_Other.ini"),
                       "LOAD_DELAY " + std::to_string(loadDelay) +
                           "\nTEXT_COLOR_RGB 0 255 0\nBACKGROUND_COLOR_RGB 255 255 0\n");
    }

    // The new aircraft's files but its settings, which the plugin writes once it reads them.
    std::map<std::string, std::string> otherFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : acfs::directory_iterator(root + "Aircraft/Other")) {
            if (entry.path().extension() != ".ini") {
                files[entry.path().filename().string()] = readWholeFile(entry.path().string());
            }
        }
        return files;
    }

    int run(const std::string& scenario) {
        const int status = runXpsimOnDemo(root, scenario);
        out = readWholeFile(root + "out.txt");
        return status;
    }

    bool printed(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }

    // The AutoSave copies named after the new aircraft's files that hold the text.
    int otherCopiesHolding(const std::string& text) const {
        int copies = 0;
        std::error_code error;
        for (const auto& entry :
             acfs::directory_iterator(root + "Resources/plugins/Tovenal/AutoSave", error)) {
            const std::string name = entry.path().filename().string();
            copies += name.find("_Other.") != std::string::npos &&
                              readWholeFile(entry.path().string()).find(text) != std::string::npos
                          ? 1
                          : 0;
        }
        return copies;
    }

    std::string root;
    std::string out;
};

class AircraftChangeWayIn : public AircraftChangeProgram, public testing::WithParamInterface<size_t> {};

TEST_P(AircraftChangeWayIn, WritesOnlyTheFirstAircraftsFilesBeforeTheReload) {
    const WayIn& way = waysIn()[GetParam()];
    setDemoSettings(way.loadDelay);
    const std::map<std::string, std::string> before = otherFiles();
    const std::string devices = "xtouch add\n";
    ASSERT_EQ(run(devices + kFirstLoad + way.opened + kToOther + way.action + kBeforeReload + kReloaded), 0)
        << out;
    ASSERT_TRUE(printed("aircraft Aircraft/Other/Other.acf loaded")) << out;
    ASSERT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 2")) << "the action came before the reload\n" << out;
    const std::map<std::string, std::string> after = otherFiles();
    for (const auto& [name, text] : before) {
        EXPECT_TRUE(after.count(name) == 1 && after.at(name) == text) << name << ", byte for byte";
    }
    EXPECT_EQ(after.size(), before.size()) << "no file of the new aircraft's made";
    const std::string written = readWholeFile(demoFile(way.written));
    EXPECT_NE(written.find(way.holds), std::string::npos) << way.written << "\n" << written;
    if (*way.lacks != '\0') {
        EXPECT_EQ(written.find(way.lacks), std::string::npos) << way.written;
    }
    EXPECT_EQ(otherCopiesHolding(way.holds), 0) << "no AutoSave copy named after the new aircraft holds it";
}

INSTANTIATE_TEST_SUITE_P(WaysIn, AircraftChangeWayIn, testing::Range(size_t{0}, waysIn().size()),
                         [](const auto& info) { return std::string(waysIn()[info.param].name); });

// The Settings window left open across the change shows the new aircraft's colours once its
// configurations loaded, and its Save writes those into the new aircraft's settings.
TEST_F(AircraftChangeProgram, TheSettingsWindowFollowsTheReloadAndSavesTheNewAircraftsOwnColours) {
    setDemoSettings(3);
    ASSERT_EQ(run(kFirstLoad + kOpenSettings + kToOther + kReloaded +
                  clickInWindow(kSettingsWindow, 660, 470) + "window " + kSettingsWindow + "\n"),
              0)
        << out;
    ASSERT_TRUE(printed("window " + std::string(kSettingsWindow) + " none")) << "Save closed it\n" << out;
    const std::string other = readWholeFile(otherFile("X-Keys_Other.ini"));
    EXPECT_NE(other.find("TEXT_COLOR_RGB 0 255 0\n"), std::string::npos) << other;
    EXPECT_NE(other.find("BACKGROUND_COLOR_RGB 255 255 0\n"), std::string::npos) << other;
    const std::string demo = readWholeFile(demoFile("X-Keys_Demo.ini"));
    EXPECT_NE(demo.find("TEXT_COLOR_RGB 255 0 0\n"), std::string::npos) << demo;
    EXPECT_NE(demo.find("BACKGROUND_COLOR_RGB 0 0 255\n"), std::string::npos) << demo;
}

// Each aircraft's settings file holds its own LED brightness: once the new aircraft's
// configurations are read, its brightness is in force, and what the pilot sets then goes into its
// file, never into the first aircraft's.
TEST_F(AircraftChangeProgram, TheReloadReadsTheNewAircraftsSettingsAndWritesThemOnlyThere) {
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LED_BRIGHTNESS 77\n");
    writeWholeFile(otherFile("X-Keys_Other.ini"), "LED_BRIGHTNESS 33\n");
    const std::string brightness = "get QNT/Tovenal/LedBrightness\n";
    ASSERT_EQ(run(kFirstLoad + brightness + kToOther + kReloaded + brightness +
                  "set QNT/Tovenal/LedBrightness 44\n"),
              0)
        << out;
    const size_t first = out.find("QNT/Tovenal/LedBrightness = 77\n");
    const size_t then = out.find("QNT/Tovenal/LedBrightness = 33\n");
    EXPECT_TRUE(first != std::string::npos && then != std::string::npos && first < then)
        << "the first aircraft's, then the new one's\n"
        << out;
    const std::string demo = readWholeFile(demoFile("X-Keys_Demo.ini"));
    EXPECT_NE(demo.find("LED_BRIGHTNESS 77\n"), std::string::npos) << demo;
    const std::string other = readWholeFile(otherFile("X-Keys_Other.ini"));
    EXPECT_NE(other.find("LED_BRIGHTNESS 44\n"), std::string::npos) << "written at the quit\n" << other;
}

// The reload after an aircraft change waits the load delay of the aircraft being loaded, read from
// its own settings, not that of the aircraft being left. Times are X-Plane's simulated clock, which
// the frames advance and the plugin's delay counts in.
TEST_F(AircraftChangeProgram, EachAircraftWaitsItsOwnLoadDelay) {
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 0\n");
    writeWholeFile(otherFile("X-Keys_Other.ini"), "LOAD_DELAY 3\n");
    const std::string clock = "get sim/time/total_running_time_sec\n";
    const std::string toDemo = "aircraft Aircraft/Demo/Demo.acf\n";
    ASSERT_EQ(run(kFirstLoad + kToOther + clock + kReloaded + clock + toDemo + clock +
                  "until QNT/Tovenal/ConfigLoadCounter = 6 60\n" + clock),
              0)
        << out;
    std::vector<double> times;
    const std::string name = "sim/time/total_running_time_sec = ";
    for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + 1)) {
        times.push_back(std::stod(out.substr(at + name.size())));
    }
    ASSERT_EQ(times.size(), 4u) << out;
    EXPECT_GE(times[1] - times[0], 3.0) << "into the aircraft with 3 s\n" << out;
    EXPECT_LT(times[3] - times[2], 0.5) << "into the aircraft with none\n" << out;
}

// Disabled with edits nobody saved and Auto Save on: each edited configuration gets its copy, and
// the boxes that would tell of them go with the plugin, so each copy is told in a line of the log.
TEST_F(AircraftChangeProgram, TheDisableTellsOfEachAutoSaveCopyInALine) {
    ASSERT_EQ(run("xtouch add\n" + kFirstLoad + kOpenKeypad + kKeypadKeyNamed + kXTouchEdited +
                  "disable-plugin Tovenal\n"),
              0)
        << out;
    const auto lines = [this](const std::string& text) {
        int count = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(
        lines("[WARNING] The file " + demoFile("X-Keys_Demo.json") +
              " had unsaved data. The changes were saved to a dated file in the Tovenal/AutoSave folder."),
        1)
        << out;
    EXPECT_EQ(lines("[WARNING] The previous X-Touch configuration: " + demoFile("X-Touch-0_Demo.json") +
                    " had unsaved changes. These changes were saved to a dated file in the Tovenal/AutoSave "
                    "folder."),
              1)
        << out;
}

struct OpenFileDialog {
    const char* name;
    std::string opened; // after the first load: the dialog the pilot opened
    std::string reload; // what reads the configurations again while it is open
};

const std::vector<OpenFileDialog>& openFileDialogs() {
    static const std::vector<OpenFileDialog> cases = {
        {"KeypadSaveAs", kOpenKeypad + kKeypadFileMenu + clickInWindow(kKeypadWindow, 60, 88),
         kToOther + kReloaded},
        {"KeypadSaveAsThenReloadCommand",
         kOpenKeypad + kKeypadFileMenu + clickInWindow(kKeypadWindow, 60, 88), kReloadCommand},
        {"KeypadOpen", kOpenKeypad + kKeypadFileMenu + clickInWindow(kKeypadWindow, 60, 51),
         kToOther + kReloaded},
        {"KeypadAppend", kOpenKeypad + kKeypadFileMenu + clickInWindow(kKeypadWindow, 60, 125),
         kToOther + kReloaded},
        {"StreamDeckAppend",
         kOpenStreamDeck + kStreamDeckFileMenu + clickInWindow(kStreamDeckWindow, 40, 107),
         kToOther + kReloaded},
        {"StreamDeckSelectedAppend",
         kOpenStreamDeck + kStreamDeckFileMenu + clickInWindow(kStreamDeckWindow, 40, 125),
         kToOther + kReloaded},
        {"XTouchImport", kXTouchEdited + kXTouchImport, kToOther + kReloaded},
    };
    return cases;
}

class AircraftChangeFileDialog : public AircraftChangeProgram, public testing::WithParamInterface<size_t> {};

// A file the pilot picks after the reload would be written from, or read into, a configuration
// read since (Save As wrote the new aircraft's configuration into the first one's file): every
// editor's file dialog closes when the configurations are read again.
TEST_P(AircraftChangeFileDialog, ClosesWhenTheConfigurationsAreReadAgain) {
    const OpenFileDialog& dialog = openFileDialogs()[GetParam()];
    setDemoSettings(3);
    const std::string demoKeypad = readWholeFile(demoFile("X-Keys_Demo.json"));
    ASSERT_EQ(
        run("xtouch add\n" + kFirstLoad + dialog.opened + kFileSelector + dialog.reload + kFileSelector), 0)
        << out;
    const std::string asked = "window \"File Selector\" ";
    const std::string gone = asked + "none\n";
    const size_t before = out.find(asked);
    const size_t after = out.rfind(asked);
    ASSERT_TRUE(before != std::string::npos && before != after) << out;
    EXPECT_NE(out.compare(before, gone.size(), gone), 0) << "the dialog opened\n" << out;
    EXPECT_EQ(out.compare(after, gone.size(), gone), 0) << "the dialog closed at the reload\n" << out;
    EXPECT_EQ(readWholeFile(demoFile("X-Keys_Demo.json")), demoKeypad);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AircraftChangeFileDialog,
                         testing::Range(size_t{0}, openFileDialogs().size()),
                         [](const auto& info) { return std::string(openFileDialogs()[info.param].name); });

} // namespace
