// X-Plane started on the sample aircraft with a load delay: until the first load reads the
// aircraft's files the editors hold empty configurations, and nothing the pilot does with them in
// that time writes over those files. After the load the editors save as ever.
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace lfs = std::filesystem;

const std::string kDuringDelay = "get QNT/Tovenal/ConfigLoadCounter\n";
const std::string kFirstLoadDone = "until QNT/Tovenal/ConfigLoadCounter = 2 60\nframes 5\n";

struct EditorCase {
    const char* name;
    const char* file;   // of the aircraft, which the editor would write
    std::string during; // in the first load delay
    std::string after;  // after the load: an edit and what saves it
    bool refused;       // what was done in the delay asked for a write, refused with a line
};

const std::vector<EditorCase>& editorCases() {
    static const std::vector<EditorCase> cases = {
        {"KeypadSaveAfterAnEdit", "X-Keys_Demo.json", kOpenKeypad + kKeypadKeyNamed + kKeypadSave,
         kKeypadKeyNamed + kKeypadSave, true},
        // Its close writes only what changed: unchanged, nothing at all.
        {"XTouchOpenAndClose", "X-Touch-0_Demo.json", kOpenXTouch + kXTouchToggle,
         kOpenXTouch + kXTouchButtonNamed + kXTouchToggle, false},
        {"StreamDeckSave", "Tovenal-SD_Demo.json", kOpenStreamDeck + kStreamDeckSave,
         kStreamDeckComment + kStreamDeckSave, true},
    };
    return cases;
}

class FirstLoadProgram : public testing::Test, public testing::WithParamInterface<size_t> {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 4\n");
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string demoFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }

    std::map<std::string, std::string> configurationFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : lfs::directory_iterator(root + "Aircraft/Demo")) {
            if (entry.path().extension() == ".json") {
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

    bool printed(const std::string& text) const { return out.find(text) != std::string::npos; }

    std::string root;
    std::string out;
};

TEST_P(FirstLoadProgram, NothingIsWrittenOverTheAircraftsFilesBeforeTheyAreRead) {
    const EditorCase& editor = editorCases()[GetParam()];
    const std::map<std::string, std::string> before = configurationFiles();
    ASSERT_EQ(before.size(), 3u);
    // A box asked for in a frame opens in the next one, before the editor's click is done.
    ASSERT_EQ(run("xkeys add XK-80\nxtouch add\n" + editor.during + "window Error\n" + kDuringDelay +
                  kFirstLoadDone),
              0)
        << out;
    ASSERT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 0\n")) << "the editor was used during the delay\n"
                                                                << out;
    EXPECT_EQ(configurationFiles(), before) << "the three files, byte for byte";
    EXPECT_EQ(printed("[WARNING] Not written: " + demoFile(editor.file) + "; the "), editor.refused) << out;
    EXPECT_FALSE(printed("[ERROR]")) << out;
    EXPECT_TRUE(printed("window \"Error\" none")) << "a refused save is no failure\n" << out;
}

TEST_P(FirstLoadProgram, AfterTheLoadAnEditIsSavedAsEver) {
    const EditorCase& editor = editorCases()[GetParam()];
    ASSERT_EQ(run("xkeys add XK-80\nxtouch add\n" + editor.during + kFirstLoadDone + editor.after), 0) << out;
    const std::string written = readWholeFile(demoFile(editor.file));
    EXPECT_NE(written.find("Mine"), std::string::npos) << editor.file;
    // The rest of the aircraft's configuration is still there: the file was read before it was written.
    EXPECT_GT(written.size(), 10000u) << editor.file;
}

INSTANTIATE_TEST_SUITE_P(Editors, FirstLoadProgram, testing::Range(size_t{0}, editorCases().size()),
                         [](const auto& info) { return std::string(editorCases()[info.param].name); });

const std::string kEnabledLoadDone = "until QNT/Tovenal/ConfigLoadCounter = 4 60\nframes 5\n";
const std::string kKeypadFileItems = clickInWindow(kKeypadWindow, 15, 10);
const std::string kKeypadNew = kKeypadFileItems + clickInWindow(kKeypadWindow, 60, 33);
const std::string kKeypadSaveAsDefault = kKeypadFileItems + clickInWindow(kKeypadWindow, 60, 107);
const std::string kReloadAskedFor = "command QNT/Tovenal/Reload_Configuration\n";
// The next frames would run a reload still asked for.
const std::string kSoonAfter = "frames 3\n" + kDuringDelay;
// A name and a comment the pilot types into the files with a text editor.
const char* const kHandEditedButton = "\"Name\": \"Edited by hand\"";
const char* const kHandEditedComment = "\"Comments\": \"Edited by hand\"";

// The sample's file with one text replaced, as the pilot's text editor would save it.
std::string handEdited(const std::string& text, const std::string& from, const std::string& to) {
    std::string edited = text;
    const size_t at = edited.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? edited : edited.replace(at, from.size(), to);
}

class FilesReadFirstProgram : public FirstLoadProgram {
  protected:
    // Hand edits of the X-Touch Mini's and the Stream Deck's files, beside them, for `move` to save.
    void prepareHandEdits() {
        writeWholeFile(demoFile("xtouch.edited"), handEdited(readWholeFile(demoFile("X-Touch-0_Demo.json")),
                                                             "\"Name\": \"BUTTON-0\"", kHandEditedButton));
        writeWholeFile(demoFile("sd.edited"),
                       handEdited(readWholeFile(demoFile("Tovenal-SD_Demo.json")),
                                  "\"Comments\": \"Stream Deck keys and dials of the demo aircraft\"",
                                  kHandEditedComment));
    }

    bool holds(const char* file, const std::string& text) const {
        return readWholeFile(demoFile(file)).find(text) != std::string::npos;
    }
};

// Disabled, the files edited by hand, enabled again: until the enable's load has read them, the
// X-Touch Mini editor's close and the Stream Deck editor's Save write nothing; the load reads the
// hand edits, and saves after it keep them.
TEST_F(FilesReadFirstProgram, AfterAnEnableNothingIsWrittenOverHandEditsBeforeTheyAreRead) {
    prepareHandEdits();
    const std::string handEdits = "move Aircraft/Demo/xtouch.edited Aircraft/Demo/X-Touch-0_Demo.json\n"
                                  "move Aircraft/Demo/sd.edited Aircraft/Demo/Tovenal-SD_Demo.json\n";
    // Button 8 chosen before the disable, named in the delay: the close would save.
    const std::string chooseButton = "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n";
    const std::string nameButton = clickInWindow(kXTouchWindow, 420, 98) + typedAndShown("Late");
    ASSERT_EQ(run("xkeys add XK-80\nxtouch add\n" + kFirstLoadDone + kOpenXTouch + chooseButton +
                  "disable-plugin Tovenal\n" + handEdits + "enable-plugin Tovenal\n" + nameButton +
                  kXTouchToggle + kOpenStreamDeck + kStreamDeckSave + kOpenKeypad + kKeypadKeyNamed +
                  kKeypadSave + kDuringDelay + kEnabledLoadDone + kStreamDeckSave + kOpenXTouch +
                  kXTouchButtonNamed + kXTouchToggle),
              0)
        << out;
    ASSERT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 2\n")) << "the editors were used in the delay\n"
                                                                << out;
    EXPECT_TRUE(printed("[WARNING] Not written: " + demoFile("X-Touch-0_Demo.json") +
                        "; the X-Touch Mini configuration has not been read"))
        << out;
    EXPECT_TRUE(printed("[WARNING] Not written: " + demoFile("Tovenal-SD_Demo.json") +
                        "; the Stream Deck configuration has not been read"))
        << out;
    // The keypad's lines name its file, not "New".
    EXPECT_TRUE(printed("[WARNING] Not written: " + demoFile("X-Keys_Demo.json") +
                        "; the keypad configuration has not been read"))
        << out;
    EXPECT_TRUE(printed("[WARNING] The unsaved changes of the keypad configuration " +
                        demoFile("X-Keys_Demo.json") +
                        " were dropped: they were made before it was read from its file"))
        << out;
    EXPECT_TRUE(holds("X-Touch-0_Demo.json", kHandEditedButton)) << "the hand edit was read";
    EXPECT_TRUE(holds("X-Touch-0_Demo.json", "Mine")) << "and saved with the later edit";
    EXPECT_TRUE(holds("Tovenal-SD_Demo.json", kHandEditedComment)) << "the hand edit was read";
    EXPECT_FALSE(printed("[ERROR]")) << out;
}

// Disabled and enabled in the first delay: the Stream Deck edits made to the stand-in go once, at
// the disable, named by the aircraft's file; no line promises or misses a copy.
TEST_F(FilesReadFirstProgram, EditsMadeBeforeTheFirstLoadAreDroppedOnceAcrossADisable) {
    ASSERT_EQ(run(kOpenStreamDeck + kStreamDeckComment + kDuringDelay +
                  "disable-plugin Tovenal\nenable-plugin Tovenal\n" + kFirstLoadDone),
              0)
        << out;
    ASSERT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 0\n")) << out;
    const std::string dropped = "[WARNING] The unsaved changes of the Stream Deck configuration ";
    const size_t first = out.find(dropped + demoFile("Tovenal-SD_Demo.json") +
                                  " were dropped: they were made before it was read from its file");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(dropped, first + 1), std::string::npos) << "said once\n" << out;
    EXPECT_FALSE(printed("no AutoSave copy was written")) << out;
}

// Opened and closed with nothing changed, the X-Touch Mini editor leaves a hand edit, made for a
// reload to read, as it is.
TEST_F(FilesReadFirstProgram, TheXTouchEditorClosedUnchangedKeepsAHandEdit) {
    prepareHandEdits();
    const std::string edited = readWholeFile(demoFile("xtouch.edited"));
    ASSERT_EQ(run("xtouch add\n" + kFirstLoadDone +
                  "move Aircraft/Demo/xtouch.edited Aircraft/Demo/X-Touch-0_Demo.json\n" + kOpenXTouch +
                  kXTouchToggle + kOpenXTouch + kXTouchToggle),
              0)
        << out;
    EXPECT_TRUE(readWholeFile(demoFile("X-Touch-0_Demo.json")) == edited) << "byte for byte\n" << out;
}

// File > Save As Default Configuration in the first delay is refused, and changes nothing else:
// the on-screen keypad's record in the aircraft's settings file stays through the quit.
TEST_F(FilesReadFirstProgram, ARefusedSaveAsDefaultKeepsTheOnScreenKeypadsSettings) {
    const std::string record = "VIRTUAL_DEVICE 0 300 900 800 400 1 0 1 255 255 0 0 8 10 0 0 0";
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 4\n" + record + "\n");
    ASSERT_EQ(run(kOpenKeypad + kKeypadSaveAsDefault + kDuringDelay), 0) << out;
    ASSERT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 0\n")) << out;
    ASSERT_TRUE(
        printed("[WARNING] Not written: " + root + "Resources/plugins/Tovenal/X-Keys.json; the keypad"))
        << out;
    EXPECT_TRUE(holds("X-Keys_Demo.ini", record)) << readWholeFile(demoFile("X-Keys_Demo.ini"));
}

// File > New in the first delay makes a configuration without settings of its own: the aircraft's
// LOAD_DELAY still stands, and its files are read after it.
TEST_F(FilesReadFirstProgram, FileNewInTheFirstDelayKeepsTheAircraftsLoadDelay) {
    // The counter counts New's change once, and the load's two.
    ASSERT_EQ(run(kOpenKeypad + kKeypadNew + kSoonAfter + "until QNT/Tovenal/ConfigLoadCounter = 3 60\n"), 0)
        << out;
    EXPECT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 1\n")) << "read before the delay ended\n" << out;
    EXPECT_FALSE(printed("were dropped")) << "New was never edited\n" << out;
}

// With a configuration made by File > New current, the next load still waits the aircraft's
// LOAD_DELAY: New has no settings of its own.
struct NewCurrentCase {
    const char* name;
    std::string change; // after New, in one frame gap
};

const std::vector<NewCurrentCase>& newCurrentCases() {
    static const std::vector<NewCurrentCase> cases = {
        {"AnotherAircraft", "aircraft Aircraft/Other/Other.acf\n"},
        {"EnableAfterADisable", "disable-plugin Tovenal\nenable-plugin Tovenal\n"},
    };
    return cases;
}

class NewCurrentProgram : public FirstLoadProgram {};

TEST_P(NewCurrentProgram, TheNextLoadWaitsTheAircraftsLoadDelay) {
    const NewCurrentCase& next = newCurrentCases()[GetParam()];
    xpsim::addBareAircraft(root, "Other");
    writeWholeFile(root + "Aircraft/Other/X-Keys_Other.ini", "LOAD_DELAY 4\n");
    // The load counts two, New's change one.
    ASSERT_EQ(run(kFirstLoadDone + kOpenKeypad + kKeypadNew + "until QNT/Tovenal/ConfigLoadCounter = 3 60\n" +
                  next.change + kSoonAfter + "until QNT/Tovenal/ConfigLoadCounter = 5 60\n"),
              0)
        << out;
    EXPECT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 3\n"))
        << next.name << ": read before the delay ended\n"
        << out;
}

INSTANTIATE_TEST_SUITE_P(Changes, NewCurrentProgram, testing::Range(size_t{0}, newCurrentCases().size()),
                         [](const auto& info) { return std::string(newCurrentCases()[info.param].name); });

// A reload asked for in the same frame gap as an aircraft change or an enable goes with the load
// delay that follows: the files are read once, after the delay.
struct ReloadCase {
    const char* name;
    std::string change; // after the first load, in one frame gap with the reload command
};

const std::vector<ReloadCase>& reloadCases() {
    static const std::vector<ReloadCase> cases = {
        {"AircraftChangeThenReload", "aircraft Aircraft/Demo/Demo.acf\n" + kReloadAskedFor},
        {"ReloadThenAircraftChange", kReloadAskedFor + "aircraft Aircraft/Demo/Demo.acf\n"},
        {"EnableThenReload", "disable-plugin Tovenal\nenable-plugin Tovenal\n" + kReloadAskedFor},
    };
    return cases;
}

class ReloadInTheGapProgram : public FirstLoadProgram {};

TEST_P(ReloadInTheGapProgram, TheLoadDelayDropsTheReload) {
    const ReloadCase& reload = reloadCases()[GetParam()];
    // A key's command after the load: the frames that ran it would have run a reload still asked for.
    const std::string keyRuns = "xkeys press 0 0\nuntil command sim/electrical/battery_1_toggle once\n"
                                "xkeys release 0 0\n";
    ASSERT_EQ(run("xkeys add XK-80\n" + kFirstLoadDone + reload.change + kSoonAfter + kEnabledLoadDone +
                  keyRuns + kDuringDelay),
              0)
        << out;
    EXPECT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 2\n")) << reload.name << ": read before the delay\n"
                                                                << out;
    EXPECT_FALSE(printed("QNT/Tovenal/ConfigLoadCounter = 6\n")) << reload.name << ": read twice\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Changes, ReloadInTheGapProgram, testing::Range(size_t{0}, reloadCases().size()),
                         [](const auto& info) { return std::string(reloadCases()[info.param].name); });

} // namespace
