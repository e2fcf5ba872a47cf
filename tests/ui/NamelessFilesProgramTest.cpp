// Tovenal.xpl in the xpsim program where a file has no name yet: X-Plane before it loads its first
// aircraft, and a File > New configuration. Nothing is written outside X-Plane's folder, a file
// that was never there to write says nothing, and what the pilot edits with no aircraft loaded is
// kept as any other edit is.
#include "xpsim/TemporaryRoot.h"

#include "tests/TemporaryFolder.h"
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kKeypadEditor = "\"Tovenal Configuration Editor\"";
const std::string kBatteryKey = "xkeys press 0 0\nuntil command sim/electrical/battery_1_toggle once\n"
                                "xkeys release 0 0\nframes 2\n";

class NamelessFilesProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
    }

    void TearDown() override { xpsim::removeFolder(root); }

    // The exit status; `aircraft` "" starts X-Plane with none loaded.
    int run(const std::string& scenario, const std::string& aircraft, const std::string& wrapper = "") {
        const int status = runXpsimProgram(root, scenario, aircraft, wrapper, out());
        std::ifstream in(out());
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return status;
    }

    std::size_t timesPrinted(const std::string& text) const {
        std::size_t count = 0;
        for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
            ++count;
        }
        return count;
    }

    // Run as root, the program runs as nobody, who then owns X-Plane's folder: a file named at the
    // root of the file system can then only fail, never be written. "" where no other user is
    // needed; false where none can be had.
    bool userWhoCannotWriteTheRoot(std::string& wrapper) const {
        if (::geteuid() != 0) {
            return true;
        }
        if (std::system("command -v setpriv >/dev/null") != 0) {
            return false;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (::lchown(entry.path().c_str(), 65534, 65534) != 0) {
                return false;
            }
        }
        wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        return ::chown(root.c_str(), 65534, 65534) == 0;
    }

    // Outside X-Plane's folder, which the tests look through, in a folder of the test's own.
    std::string out() const { return outputFolder.file("out.txt"); }
    std::string pluginFile(const std::string& name) const {
        return root + "Resources/plugins/Tovenal/" + name;
    }

    bool printed(const std::string& text) const { return output.find(text) != std::string::npos; }

    // The AutoSave folder's file names.
    std::vector<std::string> autoSaveCopies() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(pluginFile("AutoSave"), error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    const TemporaryFolder outputFolder{"tovenal-nameless-output"};
    std::string root;
    std::string output;
};

// X-Plane starts the plugin before any aircraft is loaded: no file is named after the aircraft
// that is not there (which put X-Keys_.json and its settings at the root of the file system), one
// line says so, and the aircraft loaded later reads its own files.
TEST_F(NamelessFilesProgram, WithNoAircraftLoadedNoAircraftFileIsTouchedUntilOneIs) {
    std::string wrapper;
    if (!userWhoCannotWriteTheRoot(wrapper)) {
        GTEST_SKIP() << "no setpriv to run the program as a user who cannot write the root folder";
    }
    // The program's user cannot write there, and the files may be another program's: a try shows
    // in what the program says, never in the folder.
    const std::vector<std::string> atTheRoot = {"/X-Keys_.json", "/X-Keys_.ini", "/Tovenal_.ini"};
    ASSERT_EQ(run("xkeys add XK-80\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n"
                  "command QNT/Tovenal/Reload_Configuration\nuntil QNT/Tovenal/ConfigLoadCounter = 4 60\n"
                  "aircraft Aircraft/Demo/Demo.acf\nuntil QNT/Tovenal/ConfigLoadCounter = 6 60\n" +
                      kBatteryKey,
                  "", wrapper),
              0)
        << output;
    for (const std::string& file : atTheRoot) {
        EXPECT_EQ(output.find(" " + file), std::string::npos) << file << "\n" << output;
    }
    EXPECT_EQ(timesPrinted("Tovenal: No aircraft loaded: no aircraft configuration file is read or written "
                           "until one is\n"),
              1u)
        << output;
    EXPECT_EQ(output.find("Unable to create"), std::string::npos) << output;
    EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
}

// A File > New configuration has no file yet, so no settings file either: nothing failed at the
// enable, at a reload while it is current, or at the disable, and nothing is said.
TEST_F(NamelessFilesProgram, AConfigurationWithoutAFileWritesNoSettingsAndSaysNothingOfIt) {
    const std::string fileNew = clickInWindow(kKeypadEditor, 20, 10) + clickInWindow(kKeypadEditor, 22, 35);
    const std::string reenabled =
        "disable-plugin Tovenal\nenable-plugin Tovenal\nuntil-new-log Tovenal_Demo.csv\n";
    ASSERT_EQ(run("xkeys add XK-80\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n" + reenabled +
                      "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n" + fileNew +
                      "command QNT/Tovenal/Reload_Configuration\nframes 2\n" + reenabled + kBatteryKey,
                  "Aircraft/Demo/Demo.acf"),
              0)
        << output;
    // The start, the enable, the reload and the enable again each read the aircraft's files.
    EXPECT_EQ(timesPrinted("Tovenal: Reading " + root + "Aircraft/Demo/Tovenal_Demo.csv\n"), 4u) << output;
    EXPECT_EQ(output.find("Unable to create"), std::string::npos) << output;
    EXPECT_EQ(output.find("no file name"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(root + "Resources/plugins/Tovenal/Tovenal.ini"));
    EXPECT_TRUE(fs::exists(root + "Aircraft/Demo/X-Keys_Demo.ini"));
}

// An editor used while no aircraft is loaded, on the plugin's default file of its kind.
struct NoAircraftEdit {
    const char* name;
    const char* defaultFile; // laid into the plugin's folder from the sample aircraft's
    const char* sample;
    std::string devices;
    std::string edit;
};

const std::vector<NoAircraftEdit>& noAircraftEdits() {
    static const std::vector<NoAircraftEdit> cases = {
        {"Keypad", "X-Keys.json", "X-Keys_Demo.json", "xkeys add XK-80\n", kOpenKeypad + kKeypadKeyNamed},
        {"StreamDeck", "Tovenal-SD.json", "Tovenal-SD_Demo.json", "", kOpenStreamDeck + kStreamDeckComment},
        {"XTouch", "X-Touch-0.json", "X-Touch-0_Demo.json", "xtouch add\n", kOpenXTouch + kXTouchButtonNamed},
    };
    return cases;
}

const std::string kNoAircraftLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kThenAnAircraft =
    "aircraft Aircraft/Demo/Demo.acf\nuntil QNT/Tovenal/ConfigLoadCounter = 4 60\n"
    "frames 5\nwindow Warning\n";

class NoAircraftEditProgram : public NamelessFilesProgram, public testing::WithParamInterface<size_t> {
  protected:
    void SetUp() override {
        NamelessFilesProgram::SetUp();
        const NoAircraftEdit& editor = noAircraftEdits()[GetParam()];
        fs::copy_file(root + "Aircraft/Demo/" + editor.sample, pluginFile(editor.defaultFile));
    }

    int runEdit() {
        const NoAircraftEdit& editor = noAircraftEdits()[GetParam()];
        return run(editor.devices + kNoAircraftLoad + editor.edit + kThenAnAircraft, "");
    }
};

// The edit goes to a dated copy named for what it is, and the box that says so tells the truth.
TEST_P(NoAircraftEditProgram, AnEditMadeWithNoAircraftLoadedIsKeptWhenTheFirstAircraftLoads) {
    const NoAircraftEdit& editor = noAircraftEdits()[GetParam()];
    ASSERT_EQ(runEdit(), 0) << output;
    ASSERT_TRUE(printed("aircraft Aircraft/Demo/Demo.acf loaded")) << output;
    const std::string suffix = std::string("_No-Aircraft_") + editor.defaultFile;
    int kept = 0;
    for (const std::string& name : autoSaveCopies()) {
        const bool named = name.size() > suffix.size() &&
                           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        kept +=
            named && readWholeFile(pluginFile("AutoSave/" + name)).find("Mine") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(kept, 1) << "one copy, named ..." << suffix << ", holds the edit\n" << output;
    EXPECT_FALSE(printed("window \"Warning\" none")) << "the box tells of the copy\n" << output;
    EXPECT_FALSE(printed("[ERROR]")) << output;
}

// Where no copy can be made (an AutoSave folder that cannot be made), no box promises one and a
// line says the edits were dropped.
TEST_P(NoAircraftEditProgram, AnEditNoCopyCanKeepIsSaidToBeDroppedAndNoBoxPromisesACopy) {
    std::ofstream(pluginFile("AutoSave")) << "a file where the folder belongs\n";
    ASSERT_EQ(runEdit(), 0) << output;
    EXPECT_TRUE(printed("window \"Warning\" none")) << output;
    EXPECT_TRUE(printed("[WARNING] The unsaved changes of the ")) << output;
    EXPECT_TRUE(printed(" were dropped: no AutoSave copy was written\n")) << output;
}

INSTANTIATE_TEST_SUITE_P(Editors, NoAircraftEditProgram, testing::Range(size_t{0}, noAircraftEdits().size()),
                         [](const auto& info) { return std::string(noAircraftEdits()[info.param].name); });

// The X-Touch Mini editor closed with no aircraft loaded has no aircraft file to save to: no error,
// and the copy made when the aircraft loads carries its configuration's name.
TEST_F(NamelessFilesProgram, TheXTouchEditorClosedWithNoAircraftSaysNoErrorAndWritesNoNamelessCopy) {
    ASSERT_EQ(run("xtouch add\n" + kNoAircraftLoad + kOpenXTouch + kXTouchToggle + kThenAnAircraft, ""), 0)
        << output;
    EXPECT_FALSE(printed("[ERROR]")) << output;
    EXPECT_FALSE(printed("no file name")) << output;
    const std::vector<std::string> copies = autoSaveCopies();
    EXPECT_FALSE(copies.empty()) << output;
    const std::regex named(R"(\d{4}-\d{2}-\d{2}_\d{6}(-\d+)?_.+\.json)");
    for (const std::string& name : copies) {
        EXPECT_TRUE(std::regex_match(name, named)) << name;
    }
}

// The Stream Deck editor's Save with no aircraft loaded has no file to write: a line says so, with
// no error and no box.
TEST_F(NamelessFilesProgram, TheStreamDeckSaveWithNoAircraftSaysThereIsNoFile) {
    ASSERT_EQ(run(kNoAircraftLoad + kOpenStreamDeck + kStreamDeckSave + "window Error\n", ""), 0) << output;
    EXPECT_TRUE(printed("[WARNING] Not saved: no aircraft is loaded, so the Stream Deck configuration has no "
                        "aircraft file to be saved to"))
        << output;
    EXPECT_TRUE(printed("window \"Error\" none")) << output;
    EXPECT_FALSE(printed("[ERROR]")) << output;
}

} // namespace
