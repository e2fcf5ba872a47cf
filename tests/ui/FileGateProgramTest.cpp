// Files the pilot changes while X-Plane runs, tried in xpsim on the sample aircraft: nothing the
// pilot did not ask for writes over them, whichever road writes; and what the editors hold is
// saved, kept in a copy or said to be dropped.
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace file_gate_program {

namespace gfs = std::filesystem;

const std::string kLoaded = "until QNT/Tovenal/ConfigLoadCounter = 2 60\nframes 5\n";
const std::string kEnabledLoaded = "until QNT/Tovenal/ConfigLoadCounter = 4 60\nframes 5\n";
const std::string kDuringDelay = "get QNT/Tovenal/ConfigLoadCounter\n";
const std::string kDisableEnable = "disable-plugin Tovenal\nenable-plugin Tovenal\n";
const std::string kSettingsFolder = "Resources/plugins/Tovenal/";

class FileGateProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string demoFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }
    std::string pluginFile(const std::string& name) const { return root + kSettingsFolder + name; }

    int run(const std::string& scenario) {
        const int status = runXpsimOnDemo(root, scenario);
        out = readWholeFile(root + "out.txt");
        return status;
    }

    bool printed(const std::string& text) const { return out.find(text) != std::string::npos; }

    bool holds(const std::string& file, const std::string& text) const {
        return readWholeFile(file).find(text) != std::string::npos;
    }

    // The texts of the AutoSave folder's copies.
    std::vector<std::string> autoSaveCopies() const {
        std::vector<std::string> copies;
        std::error_code error;
        for (const auto& entry : gfs::directory_iterator(pluginFile("AutoSave"), error)) {
            copies.push_back(readWholeFile(entry.path().string()));
        }
        return copies;
    }

    std::string root;
    std::string out;
};

// ---- the settings files edited by hand ----

struct HandEditCase {
    const char* name;
    std::string between; // after the first load: the hand edits are saved, then what reads them
};

const std::string kHandEdits = "move Aircraft/Demo/ini.edited Aircraft/Demo/X-Keys_Demo.ini\n"
                               "move " +
                               kSettingsFolder + "global.edited " + kSettingsFolder + "Tovenal.ini\n";

const std::vector<HandEditCase>& handEditCases() {
    static const std::vector<HandEditCase> cases = {
        {"WhileDisabledThenEnabled",
         "disable-plugin Tovenal\n" + kHandEdits + "enable-plugin Tovenal\n" + kEnabledLoaded},
        {"ThenReloadConfigurationFiles",
         kHandEdits + "command QNT/Tovenal/Reload_Configuration\n" + kEnabledLoaded},
    };
    return cases;
}

class HandEditedSettingsProgram : public FileGateProgram, public testing::WithParamInterface<size_t> {};

// Both settings files edited by hand are read, not written over first: after the load they are in
// force, and what the plugin writes at the quit (the settings it holds) still holds them.
TEST_P(HandEditedSettingsProgram, BothEditsAreInForceAfterTheLoad) {
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 1\n");
    writeWholeFile(demoFile("ini.edited"), "LED_BRIGHTNESS 77\nLOAD_DELAY 2\n");
    writeWholeFile(pluginFile("global.edited"), "AUTO_SAVE 0\nLONG_PRESS_DELAY 777\n");
    ASSERT_EQ(run(kLoaded + handEditCases()[GetParam()].between), 0) << out;
    const std::string aircraftSettings = readWholeFile(demoFile("X-Keys_Demo.ini"));
    const std::string globalSettings = readWholeFile(pluginFile("Tovenal.ini"));
    EXPECT_NE(aircraftSettings.find("LED_BRIGHTNESS 77\n"), std::string::npos) << aircraftSettings;
    EXPECT_NE(aircraftSettings.find("LOAD_DELAY 2\n"), std::string::npos) << aircraftSettings;
    EXPECT_NE(globalSettings.find("AUTO_SAVE 0\n"), std::string::npos) << globalSettings;
    EXPECT_NE(globalSettings.find("LONG_PRESS_DELAY 777\n"), std::string::npos) << globalSettings;
    EXPECT_TRUE(printed("[WARNING] Not written: " + pluginFile("Tovenal.ini") +
                        " was changed on disk after Tovenal last read it; its settings are read from it at "
                        "the next load"))
        << out;
    EXPECT_FALSE(printed("[ERROR]")) << out;
}

INSTANTIATE_TEST_SUITE_P(Roads, HandEditedSettingsProgram, testing::Range(size_t{0}, handEditCases().size()),
                         [](const auto& info) { return std::string(handEditCases()[info.param].name); });

// ---- the on-screen keypads' records in a load delay ----

const char* const kRecord = "VIRTUAL_DEVICE 0 300 900 800 400 1 0 1 255 255 0 0 8 10 0 0 0";
const std::string kKeypadFileItems = clickInWindow(kKeypadWindow, 15, 10);

struct KeypadRoad {
    const char* name;
    std::string opens; // in the delay
    int changes;       // of the configuration, each counted by ConfigLoadCounter as a load counts two
};

const std::vector<KeypadRoad>& keypadRoads() {
    static const std::vector<KeypadRoad> roads = {
        {"OpenAnyClosedVirtualDevices",
         "menu \"Plugins/Tovenal/Open Any Closed Virtual Devices\"\nframes 3\n", 0},
        {"ToggleCommand", "command QNT/Tovenal/Toggle_Virtual_Device_Visability\nframes 3\n", 0},
        {"FileNewThenClose",
         kOpenKeypad + kKeypadFileItems + clickInWindow(kKeypadWindow, 60, 33) + kKeypadFileItems +
             clickInWindow(kKeypadWindow, 60, 161),
         2},
    };
    return roads;
}

// What follows in the delay: a quit, or a settings write (the editor's Activity box).
struct KeypadFollow {
    const char* name;
    bool quits;
};

const KeypadFollow kFollows[] = {{"Quit", true}, {"SettingsWrite", false}};

struct KeypadCase {
    size_t road;
    size_t follow;
    bool enabled; // in an enable's delay, else in the first
};

std::vector<KeypadCase> keypadCases() {
    std::vector<KeypadCase> cases;
    for (bool enabled : {false, true}) {
        for (size_t road = 0; road < keypadRoads().size(); ++road) {
            for (size_t follow = 0; follow < 2; ++follow) {
                cases.push_back({road, follow, enabled});
            }
        }
    }
    return cases;
}

class KeypadRecordProgram : public FileGateProgram, public testing::WithParamInterface<KeypadCase> {};

// The configuration still standing in for the aircraft's file knows no keypad: whatever opens the
// keypads in the delay leaves their records, and the keypad opens after the load where the pilot
// put it.
TEST_P(KeypadRecordProgram, TheRecordStaysThroughTheDelay) {
    const KeypadCase& c = GetParam();
    const KeypadRoad& road = keypadRoads()[c.road];
    // The delay runs on the clock: long enough for the clicks in it on a busy machine.
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 8\n" + std::string(kRecord) + "\n");
    // After the first frame, which reads the settings: what opens the keypads before it changes nothing.
    const std::string before = c.enabled ? kLoaded + kDisableEnable : std::string("frames 3\n");
    const int inDelay = (c.enabled ? 2 : 0) + road.changes;
    const std::string counter = "QNT/Tovenal/ConfigLoadCounter = ";
    // The menu item shows the editor, open or not.
    const std::string activity = "menu \"Plugins/Tovenal/Tovenal Configuration Editor\"\nframes 3\n" +
                                 clickInWindow(kKeypadWindow, 757, 10);
    const std::string after = kFollows[c.follow].quits
                                  ? std::string()
                                  : activity + "until " + counter + std::to_string(inDelay + 2) +
                                        " 60\nframes 5\n" + "window \"Demo Keypad\"\n";
    ASSERT_EQ(run(before + road.opens + kDuringDelay + after), 0) << out;
    ASSERT_TRUE(printed(counter + std::to_string(inDelay) + "\n")) << "in the delay\n" << out;
    if (kFollows[c.follow].quits) {
        EXPECT_TRUE(holds(demoFile("X-Keys_Demo.ini"), "VIRTUAL_DEVICE 0 300 900 800 400"))
            << readWholeFile(demoFile("X-Keys_Demo.ini"));
    } else {
        EXPECT_TRUE(printed("window \"Demo Keypad\" 300 900 800 400 shown")) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, KeypadRecordProgram, testing::ValuesIn(keypadCases()), [](const auto& info) {
    const KeypadCase& c = info.param;
    return std::string(c.enabled ? "EnableDelay" : "FirstDelay") + keypadRoads()[c.road].name +
           kFollows[c.follow].name;
});

const std::string kXTouchImport = clickInWindow(kXTouchWindow, 940, 66);

struct ImportCase {
    const char* name;
    const char* file; // in the aircraft's folder
};

const ImportCase kImports[] = {{"CutShort", "X-Touch-broken.json"},
                               {"AKeypadConfiguration", "X-Touch-keypad.json"}};

class FailedImportProgram : public FileGateProgram, public testing::WithParamInterface<ImportCase> {};

// An Import that fails changes nothing: the close writes nothing, and the quit's AutoSave copy holds
// what the device had, not an empty configuration.
TEST_P(FailedImportProgram, TheCloseLeavesTheDevicesFileByteForByte) {
    const std::string sample = readWholeFile(demoFile("X-Touch-0_Demo.json"));
    writeWholeFile(demoFile("X-Touch-broken.json"), sample.substr(0, 5000));
    writeWholeFile(demoFile("X-Touch-keypad.json"), readWholeFile(demoFile("X-Keys_Demo.json")));
    const std::string nameEnd = std::string(GetParam().file).substr(std::string("X-Touch-").size());
    ASSERT_EQ(run("xtouch add\n" + kLoaded + kOpenXTouch +
                  "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" + kXTouchImport +
                  pickedInFileSelector(nameEnd.substr(0, nameEnd.find('.'))) + kXTouchToggle),
              0)
        << out;
    ASSERT_TRUE(printed(demoFile(GetParam().file))) << "the import's line names the file\n" << out;
    EXPECT_TRUE(readWholeFile(demoFile("X-Touch-0_Demo.json")) == sample) << "byte for byte\n" << out;
    const std::vector<std::string> copies = autoSaveCopies();
    EXPECT_FALSE(copies.empty()) << "the quit copies what the editor used";
    for (const std::string& copy : copies) {
        EXPECT_NE(copy.find("sim/electrical/battery_1_toggle"), std::string::npos) << "no empty copy\n"
                                                                                   << copy;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FailedImportProgram, testing::ValuesIn(kImports),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string kKeypadAppend =
    kOpenKeypad + kKeypadFileItems + clickInWindow(kKeypadWindow, 60, 125) + pickedInFileSelector("Extra");

class AppendProgram : public FileGateProgram {
  protected:
    void SetUp() override {
        FileGateProgram::SetUp();
        // As the plugin writes it: the kind of file is told by its first two lines.
        writeWholeFile(demoFile("X-Keys_Extra.json"),
                       "{\n\"Tovenal Configuration\": {\"Json Version\": 3, \"UNITS\": {\"0\": {\"SHIFT\": "
                       "{\"0\": {\"KEYS\": {\"5\": {\"Name\": \"Appended\"}}}}}}}}\n");
    }
};

const std::string kKeypadDropped = "[WARNING] The unsaved changes of the keypad configuration ";

// An Append left unsaved after the load is an edit as any other: with the Auto Save setting on, a
// reload keeps it in a copy; with it off, a line says it was dropped.
TEST_F(AppendProgram, AfterTheLoadAnUnsavedAppendIsKeptInACopyOrSaidToBeDropped) {
    // The Append counts once, as a change of the configuration; a load counts twice.
    const std::string reload = "command QNT/Tovenal/Reload_Configuration\n"
                               "until QNT/Tovenal/ConfigLoadCounter = 5 60\nframes 5\n";
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 1\n");
    ASSERT_EQ(run(kLoaded + kKeypadAppend + reload + "window \"Warning\"\n"), 0) << out;
    bool copied = false;
    for (const std::string& copy : autoSaveCopies()) {
        copied = copied || copy.find("\"Appended\"") != std::string::npos;
    }
    EXPECT_TRUE(copied) << "Auto Save on\n" << out;
    // A reload copies whatever the keypad holds; only unsaved changes bring the box that says so.
    EXPECT_TRUE(printed("window \"Warning\"") && !printed("window \"Warning\" none")) << out;

    writeWholeFile(pluginFile("Tovenal.ini"), "AUTO_SAVE 0\n");
    ASSERT_EQ(run(kLoaded + kKeypadAppend + reload), 0) << out;
    EXPECT_TRUE(printed(kKeypadDropped + demoFile("X-Keys_Demo.json") +
                        " were dropped: the Auto Save setting is off"))
        << out;
    EXPECT_EQ(readWholeFile(demoFile("X-Keys_Demo.json")).find("\"Appended\""), std::string::npos);
}

// Appended to the configuration standing in for the aircraft's file in the first delay, the keys go
// at the load, said in a line.
TEST_F(AppendProgram, AnAppendInTheFirstDelayIsDroppedAtTheLoadWithItsLine) {
    // The delay runs on the clock, a frame's worth a frame, and the listing on the wall clock: a
    // delay of thousands of frames outlasts the listing on a busy machine.
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 120\n");
    ASSERT_EQ(run(kKeypadAppend + kDuringDelay + "until QNT/Tovenal/ConfigLoadCounter = 3 60\nframes 5\n"), 0)
        << out;
    ASSERT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = 1\n")) << "appended in the delay\n" << out;
    EXPECT_TRUE(printed(kKeypadDropped + demoFile("X-Keys_Demo.json") +
                        " were dropped: they were made before it was read from its file"))
        << out;
}

// ---- edits left across a disable ----

// Edited after the load and left open across a disable with the Auto Save setting off, the X-Touch
// Mini's and the Stream Deck's configurations lose their edits at the enable's load, each in a line
// that says why; their files stay as they were.
TEST_F(FileGateProgram, EditsLeftAcrossADisableAreDroppedAtTheEnablesLoadSayingWhy) {
    writeWholeFile(pluginFile("Tovenal.ini"), "AUTO_SAVE 0\n");
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 1\n");
    const std::string xtouchBefore = readWholeFile(demoFile("X-Touch-0_Demo.json"));
    const std::string streamDeckBefore = readWholeFile(demoFile("Tovenal-SD_Demo.json"));
    ASSERT_EQ(run("xtouch add\n" + kLoaded + kOpenXTouch + kXTouchButtonNamed + kOpenStreamDeck +
                  kStreamDeckComment + kDisableEnable + kEnabledLoaded),
              0)
        << out;
    const std::string why =
        " were dropped: they were not saved before the enable, which reads its file again";
    EXPECT_TRUE(printed("[WARNING] The unsaved changes of the X-Touch Mini configuration " +
                        demoFile("X-Touch-0_Demo.json") + why))
        << out;
    EXPECT_TRUE(printed("[WARNING] The unsaved changes of the Stream Deck configuration " +
                        demoFile("Tovenal-SD_Demo.json") + why))
        << out;
    EXPECT_FALSE(printed("they were made before it was read from its file")) << out;
    EXPECT_EQ(readWholeFile(demoFile("X-Touch-0_Demo.json")), xtouchBefore);
    EXPECT_EQ(readWholeFile(demoFile("Tovenal-SD_Demo.json")), streamDeckBefore);
}

// ---- the pilot's Save and what goes with it ----

const std::string kXTouchSave = clickInWindow(kXTouchWindow, 992, 66);

int timesPrinted(const std::string& out, const std::string& text) {
    int count = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// The X-Touch Mini editor's close over a hand-edited file keeps its changes in a copy, which is no
// save: the Save the pilot clicks afterwards writes what the editor shows.
TEST_F(FileGateProgram, TheXTouchSaveAfterARefusedCloseWritesTheEditorsConfiguration) {
    const std::string file = demoFile("X-Touch-0_Demo.json");
    writeWholeFile(demoFile("xtouch.edited"), readWholeFile(file) + "\n");
    ASSERT_EQ(run("xtouch add\n" + kLoaded + kOpenXTouch + kXTouchButtonNamed +
                  "move Aircraft/Demo/xtouch.edited Aircraft/Demo/X-Touch-0_Demo.json\n" + kXTouchToggle +
                  kOpenXTouch + "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" + kXTouchSave),
              0)
        << out;
    EXPECT_TRUE(
        printed("[WARNING] Not written: " + file +
                " was changed on disk after Tovenal last read it; the changes are kept in an AutoSave "
                "copy: " +
                pluginFile("AutoSave/")))
        << out;
    EXPECT_TRUE(holds(file, "Mine")) << "the pilot's Save\n" << out;
}

struct SaveAsDefaultCase {
    const char* name;
    std::string before; // what the keypad editor holds when the pilot saves
    int itemY;          // of File > Save As Default Configuration
};

// Without a file of its own, File > Save is not in the keypad editor's File menu.
const std::string kKeypadNew = kKeypadFileItems + clickInWindow(kKeypadWindow, 60, 33);

const std::vector<SaveAsDefaultCase>& saveAsDefaultCases() {
    static const std::vector<SaveAsDefaultCase> cases = {
        {"AFileNewConfiguration", kKeypadNew, 89},
        {"ASavedConfigurationOtherThanTheAircrafts",
         kKeypadNew + kKeypadFileItems + clickInWindow(kKeypadWindow, 60, 89), 107},
    };
    return cases;
}

class SaveAsDefaultProgram : public FileGateProgram, public testing::WithParamInterface<size_t> {};

// The pilot asked for the keypad configuration: the settings files the same Save writes beside it
// are the plugin's own, and a hand-edited Tovenal.ini stays, named in one line.
TEST_P(SaveAsDefaultProgram, KeepsAHandEditedGlobalSettingsFileWithOneLine) {
    const SaveAsDefaultCase& c = saveAsDefaultCases()[GetParam()];
    const std::string global = pluginFile("Tovenal.ini");
    const std::string handEdit = "AUTO_SAVE 1\nLONG_PRESS_DELAY 777\n";
    writeWholeFile(pluginFile("global.edited"), handEdit);
    ASSERT_EQ(run(kLoaded + kOpenKeypad + c.before + "move " + kSettingsFolder + "global.edited " +
                  kSettingsFolder + "Tovenal.ini\n" + kKeypadFileItems +
                  clickInWindow(kKeypadWindow, 60, c.itemY)),
              0)
        << out;
    EXPECT_TRUE(gfs::exists(pluginFile("X-Keys.json"))) << "the configuration the pilot asked for\n" << out;
    EXPECT_EQ(readWholeFile(global), handEdit);
    EXPECT_EQ(timesPrinted(out, "[WARNING] Not written: " + global +
                                    " was changed on disk after Tovenal last read it; its settings are read "
                                    "from it at the next load"),
              1)
        << out;
}

INSTANTIATE_TEST_SUITE_P(From, SaveAsDefaultProgram, testing::Range(size_t{0}, saveAsDefaultCases().size()),
                         [](const auto& info) { return std::string(saveAsDefaultCases()[info.param].name); });

// The X-Touch Mini editor stays open and usable while the plugin is disabled: a name typed there,
// with the Auto Save setting on, is in a dated copy after the enable, and its line says why the
// editor lost it.
TEST_F(FileGateProgram, AnXTouchNameTypedWhileDisabledIsInACopyAfterTheEnable) {
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 1\n");
    ASSERT_EQ(run("xtouch add\n" + kLoaded + kOpenXTouch +
                  "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" +
                  "disable-plugin Tovenal\nframes 3\n" + clickInWindow(kXTouchWindow, 420, 98) +
                  typedAndShown("Mine") + "enable-plugin Tovenal\n" + kEnabledLoaded),
              0)
        << out;
    bool copied = false;
    for (const std::string& copy : autoSaveCopies()) {
        copied = copied || copy.find("Mine") != std::string::npos;
    }
    EXPECT_TRUE(copied) << out;
    EXPECT_TRUE(printed(
        "[WARNING] The unsaved changes of the X-Touch Mini configuration " + demoFile("X-Touch-0_Demo.json") +
        " were dropped: they were not saved before the enable, which reads its file again; an "
        "AutoSave copy keeps them"))
        << out;
}

// Edits the disable's copy already holds, the editor left open across the disable and nothing typed
// meanwhile, are not copied a second time at the enable.
TEST_F(FileGateProgram, AnXTouchNameTypedBeforeTheDisableIsCopiedOnce) {
    writeWholeFile(demoFile("X-Keys_Demo.ini"), "LOAD_DELAY 1\n");
    ASSERT_EQ(run("xtouch add\n" + kLoaded + kOpenXTouch +
                  "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" +
                  clickInWindow(kXTouchWindow, 420, 98) + typedAndShown("Mine") +
                  "disable-plugin Tovenal\nframes 3\nenable-plugin Tovenal\n" + kEnabledLoaded),
              0)
        << out;
    size_t copies = 0;
    for (const std::string& copy : autoSaveCopies()) {
        copies += copy.find("Mine") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(copies, 1U) << out;
    EXPECT_TRUE(printed("were dropped: they were not saved before the enable, which reads its file again; an "
                        "AutoSave copy keeps them"))
        << out;
}

} // namespace file_gate_program
