/*
 * Tests of the X-Touch Mini configuration file, run on the plugin fixture's loaded configuration
 * and its aircraft file for device 0. Content is taken from the fixture with toJson, changed, and
 * read through fromJson, which returns the reader's messages as text, empty when nothing was
 * wrong. Saves go through the manager or the device, and each save updates the device's
 * lastSavedText and currentFilePath. Message boxes are either gathered by the fixture or captured
 * through setMessageBoxOpener, so a test can check their text and answer them. Several steps run
 * frames after an action because boxes and windows appear only after frames have run.
 */
#include "XTouchPluginFixture.h"

#include "tests/TemporaryFolder.h"

#include "plugin/base/Logging.h"
#include "plugin/base/TextFile.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/xtouch/XTouchWidget.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using nlohmann::json;

// The X-Touch configuration file on the edge-case fixture: names, reader messages, both older
// forms, saving, AutoSave copies and import with undo.
class XTouchConfigurationFileTest : public XTouchPluginFixture {
  protected:
    // The fixture's content object, to be changed by a test.
    json fixtureContent() { return configuration().toJson(); }

    // Reads into a configuration the caller keeps, so the test can check its fields afterward.
    // Only the messages are returned.
    static std::string readInto(XTouchConfiguration& target, const json& content) {
        return target.fromJson(content);
    }

    // Reads into a new default configuration, so the fixture's loaded configuration stays as it is
    // and only the messages count.
    static std::string readFresh(const json& content) {
        XTouchConfiguration fresh;
        return fresh.fromJson(content);
    }

    // The result of readTextFile is not checked, so a missing or unreadable file shows up as a
    // failed comparison on its text.
    static std::string fileText(const std::string& path) {
        std::string text;
        readTextFile(path, text);
        return text;
    }

    // Creates the parent folders first, so a test can write into a folder that does not exist yet.
    // The ASSERT inside this void helper ends only the helper, not the test.
    void writeFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(writeTextFileWhole(path, text));
    }

    // Puts the content under the top-level key the reader looks for, indented by four, with the
    // final newline a save also writes.
    static std::string wrapped(const json& content) {
        return json{{"X-TOUCH-MINI CONFIGURATION", content}}.dump(4) + "\n";
    }
};

TEST_F(XTouchConfigurationFileTest, ASaveWritesTheWholeFileAndReadsBackTheSame) {
    const std::string before = configuration().toText();
    EXPECT_EQ(device().lastSavedText, before) << "a loaded configuration has no unsaved changes";
    // With the file removed, everything parsed below can only come from this save.
    std::filesystem::remove(aircraftFile(0));
    manager().saveAll(false);
    const json written = json::parse(fileText(aircraftFile(0)));
    const json& content = written.at("X-TOUCH-MINI CONFIGURATION");
    EXPECT_EQ(content.at("Tovenal Version").at("Major"), 1);
    EXPECT_EQ(fileText(aircraftFile(0)).back(), '\n');
    ASSERT_TRUE(manager().loadAll());
    EXPECT_EQ(configuration().toText(), before);
    EXPECT_EQ(configuration().dualEncoders[3].encoders[2].ClockwiseCommandName,
              "sim/flight_controls/landing_gear_up");
}

// A reader case: `change` spoils the fixture content in one way, and expectedLines must appear in
// this order, with other messages allowed in between.
struct XTouchReaderCase {
    const char* what;
    std::function<void(json&)> change;
    std::vector<std::string> expectedLines; // in order, among the messages
};

TEST_F(XTouchConfigurationFileTest, ReaderMessagesNameEachProblemAndReadingGoesOn) {
    const std::vector<XTouchReaderCase> cases = {
        {"no JSON VERSION: the older dual-encoder form",
         [](json& c) { c["DUAL_ENCODERS"]["DUAL_ENCODER 3"].erase("JSON VERSION"); },
         {"[ERROR] Reading DUAL_ENCODER 3", "[ERROR] Missing PRIMARY ENCODER Property",
          "[ERROR] Missing SECONDARY ENCODER Property"}},
        {"an unknown short-press command",
         [](json& c) { c["BUTTONS"]["BUTTON 8"]["SHORT_PRESS_COMMANDS"]["0"]["Command Name"] = "no/such"; },
         {"[ERROR] Reading BUTTON 8", "[ERROR] Invalid Command: no/such",
          "[ERROR] Invalid short Press Command: no/such"}},
        {"a button without Logic Test",
         [](json& c) { c["BUTTONS"]["BUTTON 5"].erase("Logic Test"); },
         {"[ERROR] Reading BUTTON 5", "[ERROR] Button Logic Test property is missing"}},
        {"a slider without Name",
         [](json& c) { c["SLIDERS"]["SLIDER 0"].erase("Name"); },
         {"[ERROR] Reading SLIDER 0", "[ERROR] Missing Name Property"}},
        {"a bad Button Mode",
         [](json& c) { c["DUAL_ENCODERS"]["DUAL_ENCODER 1"]["Button Mode"] = "Sideways"; },
         {"[ERROR] Reading DUAL_ENCODER 1", "[ERROR] Invalid Dual Encoder Button Mode"}},
        {"a missing button", [](json& c) { c["BUTTONS"].erase("BUTTON 47"); }, {"[ERROR] Reading BUTTON 47"}},
        {"BUTTONS as an array",
         [](json& c) { c["BUTTONS"] = json::array(); },
         {"[ERROR] Unexpected error while Reading X-Touch Mini configuration"}},
    };
    // Each case starts from the untouched fixture content, so one case's change never carries into
    // the next.
    for (const XTouchReaderCase& c : cases) {
        json content = fixtureContent();
        c.change(content);
        const std::string messages = readFresh(content);
        size_t from = 0;
        for (const std::string& line : c.expectedLines) {
            const size_t at = messages.find(line + "\n", from);
            EXPECT_NE(at, std::string::npos) << c.what << ": " << line << "\nin\n" << messages;
            // After a match the search resumes past that line, which enforces the order. On a miss
            // `from` stays where it was, so the remaining lines are still checked. For example, if
            // the first line is missing, the second is searched from the same place.
            from = at == std::string::npos ? from : at + line.size();
        }
    }
    // An exact comparison: one missing Logic Test yields just these two lines, with nothing from
    // any other entry.
    json content = fixtureContent();
    content["BUTTONS"]["BUTTON 5"].erase("Logic Test");
    EXPECT_EQ(readFresh(content), "[ERROR] Reading BUTTON 5\n[ERROR] Button Logic Test property is missing\n")
        << "only that button's whole result";
    // The unchanged content reads with no message at all, which gives each case above a clean
    // baseline.
    EXPECT_EQ(readFresh(fixtureContent()), "");
}

// Both older forms in one read: a button with single command names in place of
// SHORT_PRESS_COMMANDS, and a flat ENCODERS object in place of DUAL_ENCODERS.
TEST_F(XTouchConfigurationFileTest, BothOlderFormsAreRead) {
    json content = fixtureContent();
    json& button = content["BUTTONS"]["BUTTON 11"];
    button.erase("SHORT_PRESS_COMMANDS");
    button["Command Name"] = "sim/flight_controls/flaps_up";
    button["Long Press Command Name"] = "sim/flight_controls/flaps_down";
    button["Long Press System Command"] = false;
    json encoders = json::object();
    // All 16 flat encoders get the same content, copied from the first encoder of DUAL_ENCODER 1.
    for (int i = 0; i < 16; ++i) {
        encoders["ENCODER " + std::to_string(i)] =
            content["DUAL_ENCODERS"]["DUAL_ENCODER 1"]["ENCODERS"]["0"];
    }
    content.erase("DUAL_ENCODERS");
    content["ENCODERS"] = encoders;
    XTouchConfiguration read;
    EXPECT_EQ(readInto(read, content), "");
    ASSERT_EQ(read.buttons[11].shortPressCommands.size(), 1u);
    EXPECT_EQ(read.buttons[11].shortPressCommands[0].CommandName, "sim/flight_controls/flaps_up");
    EXPECT_NE(read.buttons[11].shortPressCommands[0].command, nullptr);
    ASSERT_EQ(read.buttons[11].longPressCommands.size(), 1u);
    EXPECT_NE(read.buttons[11].longPressCommands[0].command, nullptr);
    EXPECT_EQ(read.dualEncoders[7].name, "Heading") << "named by its encoder 0";
    EXPECT_EQ(read.dualEncoders[7].encoders.size(), 2u);
    EXPECT_NE(read.dualEncoders[7].encoders[0].clockwiseCommand, nullptr);
    EXPECT_FALSE(read.dualEncoders[7].encoders[1].hasContent());
}

// Unparsable JSON fails the reload, and the message names the break position. The defaults stay,
// and lastSavedText equals them, so nothing counts as an unsaved change. Well-formed JSON without
// the top-level key also fails the reload.
TEST_F(XTouchConfigurationFileTest, BadFilesAreReportedAndKeepTheDefaults) {
    writeFile(aircraftFile(0), "{ not json");
    EXPECT_FALSE(device().reloadConfiguration());
    EXPECT_TRUE(logged("[ERROR] Unexpected error Reading X-Touch Mini Configuration: " + aircraftFile(0) +
                       " (the JSON breaks at line 1, column 4)"));
    EXPECT_TRUE(configuration().buttons[8].shortPressCommands.empty()) << "the defaults";
    EXPECT_EQ(configuration().dualEncoders[3].encoders.size(), 2u);
    EXPECT_EQ(device().lastSavedText, configuration().toText()) << "nothing counts as changed";
    writeFile(aircraftFile(0), "{\"SOMETHING ELSE\": {}}\n");
    EXPECT_FALSE(device().reloadConfiguration());
    EXPECT_TRUE(loggedContaining("[ERROR] Unable to find X-TOUCH-MINI CONFIGURATION property"));
}

// The editor saves what changed when it closes: over a broken but repairable file, only once the
// user agreed.
TEST_F(XTouchConfigurationFileTest, ABrokenFileIsKeptByteForByteUntilTheUserAgreesToReplaceIt) {
    // Boxes are captured rather than shown, so the test can read them and answer Ok by calling the
    // callback.
    std::vector<MessageBoxRequest> boxes;
    setMessageBoxOpener([&boxes](const MessageBoxRequest& box) { boxes.push_back(box); });
    // Well-formed up to "BUTTONS": and then cut off, so the load fails.
    const std::string broken = "{\n    \"X-TOUCH-MINI CONFIGURATION\": {\n        \"BUTTONS\": \n";
    writeFile(aircraftFile(0), broken);
    EXPECT_FALSE(device().reloadConfiguration());
    // An edit after the failed load gives the editor's close something to save.
    configuration().buttons[3].name = "edited after the load";

    showXTouchEditor();
    host->runFrames(2);
    XTouchWidget::closeAndDestroy();
    host->runFrames(2);
    // The close asks before writing, so the broken file still holds its exact bytes.
    EXPECT_EQ(fileText(aircraftFile(0)), broken);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_NE(boxes[0].text.find(aircraftFile(0)), std::string::npos) << boxes[0].text;
    ASSERT_NE(boxes[0].callback, nullptr) << "Cancel and Ok";

    // Answering Ok writes the current configuration over the broken file, and that file then
    // loads.
    boxes[0].callback(); // Ok
    EXPECT_NE(fileText(aircraftFile(0)), broken);
    EXPECT_TRUE(device().reloadConfiguration()) << "the file the user agreed to";
    boxes.clear();
    manager().saveAll(false);
    host->runFrames(2);
    // Once a file has loaded, a save writes it without asking.
    EXPECT_TRUE(boxes.empty()) << "a file that loaded is saved at once";
}

TEST_F(XTouchConfigurationFileTest, ANewerFileWarnsOnce) {
    json content = fixtureContent();
    // A major version of 9 makes the file count as newer. The expected text shows Beta 0 as
    // "Final", followed by the Tag.
    content["Tovenal Version"] = {{"Major", 9}, {"Minor", 0}, {"Point", 0}, {"Beta", 0}, {"Tag", "x"}};
    writeFile(aircraftFile(0), wrapped(content));
    EXPECT_TRUE(device().reloadConfiguration());
    host->runFrames(2);
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_NE(
        messageBoxes[0].find("Warning: The X-Touch configuration file: " + aircraftFile(0) +
                             "\n\nwas saved with a newer version of Tovenal.\n\nYou may need to upgrade to "
                             "Tovenal version 9.0.0 Final x or above"),
        std::string::npos)
        << messageBoxes[0];
}

TEST_F(XTouchConfigurationFileTest, AnUnwritableTargetIsReportedAndTheLastSavedTextStays) {
    const std::string saved = device().lastSavedText;
    configuration().buttons[3].OnSpeech = "changed";
    std::filesystem::remove(aircraftFile(0));
    // A folder at the file's path makes the write fail.
    std::filesystem::create_directories(aircraftFile(0)); // a folder where the file should be
    device().save(false);
    const std::string error =
        "[ERROR] Unable to write X-Touch Mini Configuration: " + aircraftFile(0) + " (not a plain file)";
    EXPECT_TRUE(logged(error));
    host->runFrames(2);
    EXPECT_EQ(messageBoxes, std::vector<std::string>{"Error Saving Configuration: " + error})
        << "the box the other editors' Saves show";
    // A failed save leaves lastSavedText alone, so the change still counts as unsaved.
    EXPECT_EQ(device().lastSavedText, saved);
    std::filesystem::remove(aircraftFile(0));
    device().save(false);
    // With the folder gone, the same save succeeds and lastSavedText follows the configuration.
    EXPECT_EQ(device().lastSavedText, configuration().toText());
}

TEST_F(XTouchConfigurationFileTest, SaveAsDefaultMovesTheCurrentPathUntilTheNextSave) {
    const std::string defaultFile = getPluginDirectory() + "X-Touch-0.json";
    // Saving as default writes X-Touch-0.json in the plugin folder and points currentFilePath
    // there, until the next plain save points it back at the aircraft's file.
    manager().saveAll(true);
    EXPECT_EQ(device().currentFilePath, defaultFile);
    EXPECT_TRUE(fileExists(defaultFile));
    manager().saveAll(false);
    EXPECT_EQ(device().currentFilePath, aircraftFile(0));
}

TEST_F(XTouchConfigurationFileTest, AnAutoSaveCopyGoesToADatedFileInACreatedFolder) {
    const std::string folder = getPluginDirectory() + "AutoSave/";
    std::filesystem::remove_all(folder);
    // The AutoSave pass copies only when this flag is set, and it clears the flag afterward, as
    // the last check shows.
    xtouchEditorUsed = true;
    host->planeLoaded(); // another aircraft load runs the AutoSave pass first
    host->runSeconds(2);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    ASSERT_EQ(names.size(), 1u);
    std::string flattened = aircraftFile(0);
    for (char& c : flattened) {
        c = c == '/' || c == ':' || c == '\\' ? '_' : c;
    }
    // After a 17-character prefix, the copy's name is an underscore followed by the aircraft
    // file's path with '/', ':' and '\\' each turned into '_'.
    EXPECT_EQ(names[0].substr(17), "_" + flattened) << names[0];
    // The copy holds the whole configuration: all 48 buttons.
    EXPECT_EQ(json::parse(fileText(folder + names[0])).at("X-TOUCH-MINI CONFIGURATION").at("BUTTONS").size(),
              48u);
    EXPECT_FALSE(xtouchEditorUsed);
}

// The plugin fills its AutoSave folder on its own: as a link to a folder outside X-Plane's folder
// it gets no copy, and what is there keeps its bytes.
TEST_F(XTouchConfigurationFileTest, AnAutoSaveFolderLinkedOutsideTheXPlaneFolderGetsNoCopy) {
    const TemporaryFolder outsideFolder("xtouch-autosave-outside");
    const std::string outside = outsideFolder.path() + "/";
    writeFile(outside + "keep.txt", "the user's own\n");
    const std::string link = getPluginDirectory() + "AutoSave";
    std::filesystem::remove_all(link);
    std::filesystem::create_directory_symlink(outside, link);
    host->clearLog();
    // The pass refuses a folder linked outside the X-Plane folder, logs why, and writes nothing
    // there.
    device().autoSaveOnUnload();
    EXPECT_NE(host->logText().find("[ERROR] Not written: " + link +
                                   " is a link to a folder outside the X-Plane folder\n"),
              std::string::npos)
        << host->logText();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(outside)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(fileText(outside + "keep.txt"), "the user's own\n");
    // Removing the link leaves the outside folder to its TemporaryFolder.
    std::filesystem::remove(link);
}

TEST_F(XTouchConfigurationFileTest, AnImportCanBeUndoneOnce) {
    const std::string original = configuration().toText();
    const TemporaryFolder folder("xtouch-import");
    const std::string other = folder.file("import.json");
    XTouchConfiguration imported;
    imported.buttons[2].OnSpeech = "imported";
    writeFile(other, wrapped(imported.toJson()));
    // The import changes the configuration but not the save target. It counts as unsaved until it
    // is undone.
    EXPECT_TRUE(device().importConfiguration(other));
    EXPECT_EQ(configuration().buttons[2].OnSpeech, "imported");
    EXPECT_EQ(device().currentFilePath, aircraftFile(0)) << "a save still goes to the aircraft's file";
    EXPECT_TRUE(device().hasUnsavedChanges()) << "the import is a change the editor's close saves";
    device().undoImport();
    EXPECT_EQ(configuration().toText(), original);
    EXPECT_FALSE(device().hasUnsavedChanges()) << "what the file holds again";
    // The undo spends its copy, so the second undo below leaves the configuration unchanged.
    EXPECT_EQ(device().undoCopy, nullptr);
    device().undoImport();
    EXPECT_EQ(configuration().toText(), original) << "one step only";
}

// An X-Touch Mini file that does not read: its lines join the other sources' in the error window,
// at the first load and at Reload Configuration Files.
class XTouchBrokenFileTest : public XTouchConfigurationFileTest {
  protected:
    // Writes unparsable JSON to the aircraft file. The first test asserts the error as already
    // logged, so the fixture's first load reads this file.
    void prepare() override { std::ofstream(aircraftFile(0)) << "{ not json"; }

    // True only while the error window is open and some captured log line contains the text.
    bool errorWindowShows(const std::string& text) const {
        if (host->findWindow(kErrorWindow) == nullptr) {
            return false;
        }
        const std::vector<std::string> lines = getCapturedLogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    static constexpr const char* kErrorWindow = "Error(s) in the Tovenal configuration files";
};

TEST_F(XTouchBrokenFileTest, ItsLinesReachTheErrorWindowAtTheFirstLoadAndAtAReload) {
    const std::string line = "[ERROR] Unexpected error Reading X-Touch Mini Configuration: " + aircraftFile(0);
    ASSERT_TRUE(loggedContaining(line));
    EXPECT_TRUE(errorWindowShows(line)) << "the first load";
    // The window is closed and confirmed gone, so the check after the reload sees a window that
    // the reload opened again.
    host->closeWindow(host->findWindow(kErrorWindow));
    host->runFrames(2);
    ASSERT_EQ(host->findWindow(kErrorWindow), nullptr);

    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrames(2);
    EXPECT_TRUE(errorWindowShows(line)) << "the reload";
}

} // namespace
