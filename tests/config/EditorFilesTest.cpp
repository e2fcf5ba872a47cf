// The keypad editor's file actions, run without a window: New, Close, Clear, Revert, switching the
// active configuration, and the warnings a closed editor shows.
#include "plugin/base/Utilities.h"
#include "plugin/editor/EditorServices.h"
#include "plugin/editor/keypad/KeypadEditorFiles.h"
#include "tests/config/FileOperationsFixture.h"

namespace {

// Before every test the fixture loads a "Main" document whose key 0 reads "main 0". Index 0 is
// therefore that configuration, listed by its test.json path.
class EditorFilesTest : public FileOperationsFixture {
  protected:
    void SetUp() override {
        FileOperationsFixture::SetUp();
        ASSERT_TRUE(loadDocument(namedKeysDocument("Main", {"main 0"})));
    }

    // The returned path lets later tests match the file name that appears in warning text.
    std::string openOther(const std::string& name = "other.json") {
        const std::string file = writeFile(name, namedKeysDocument("Other", {"other 0"}).dump(4));
        openConfiguration(file);
        return file;
    }

    // Key 0 of unit 0 held: its press holds a Continuous command, which the plugin's let-go ends.
    void beginHeldCommand() {
        // The key's default set gets a Continuous command and runs its press into `held`. The
        // journal must then show exactly one begin for test/held.
        KeyPadKey& key = *getCurrentKey(0, 0, 0);
        key.defaultCommandSet.commands.emplace_back(XPLMCreateCommand("test/held", "held"), "test/held",
                                                    kModeContinuous);
        key.defaultCommandSet.execute(kPhasePress, held);
        ASSERT_EQ(countEditorJournal("begin"), 1);
        // The hook releases `held`, so an editor action that calls it before dropping the
        // configuration adds the "end" entry the parameterized test counts.
        EditorServices services;
        services.letGoOfHeldInput = [this] { held.holds.letGo(); };
        setEditorServices(services);
    }

    // Services are reset first because the hook captures this. The direct letGo then ends anything
    // a failing test left held, so the next test starts clean.
    void TearDown() override {
        setEditorServices(EditorServices{});
        held.holds.letGo();
        FileOperationsFixture::TearDown();
    }

    CommandSetPress held;

    // This scans the host's whole journal and counts only test/held entries of the given kind.
    int countEditorJournal(const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal())
            count += entry.command == "test/held" && entry.kind == kind ? 1 : 0;
        return count;
    }
};

// The main file is listed by its path, and the new files get a running number, not a path. The
// second New becomes current at index 2.
TEST_F(EditorFilesTest, NewTwiceListsTwoNewFilesByIndexAndMakesTheLastCurrent) {
    newEditorConfiguration();
    newEditorConfiguration();
    const std::vector<std::string> labels = activeConfigurationLabels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], path("test.json"));
    EXPECT_EQ(labels[1], "New File 1");
    EXPECT_EQ(labels[2], "New File 2");
    EXPECT_EQ(manager->getCurrentIndex(), 2);
}

// Closing the unchanged other file returns true at once. Current falls back to index 0, whose key
// 0 reads "main 0" again.
TEST_F(EditorFilesTest, CloseOfAnUnchangedConfigurationClosesAtOnceAndMakesTheMainOneCurrent) {
    openOther();
    EXPECT_TRUE(closeEditorConfigurationUnlessChanged());
    EXPECT_EQ(manager->getConfigurationCount(), 1);
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "main 0");
}

// With an edit pending, the conditional close returns false and keeps both configurations along
// with the edit. Only the unconditional close removes it.
TEST_F(EditorFilesTest, CloseOfAChangedConfigurationAsksFirstAndKeepsIt) {
    openOther();
    getCurrentKey(0, 0, 0)->Name = "edited";
    EXPECT_FALSE(closeEditorConfigurationUnlessChanged());
    EXPECT_EQ(manager->getConfigurationCount(), 2);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "edited");
    closeEditorConfiguration();
    EXPECT_EQ(manager->getConfigurationCount(), 1);
}

// The main configuration reports true even though it is edited, yet the close still leaves one
// configuration with the edit intact.
TEST_F(EditorFilesTest, TheMainConfigurationIsNeverClosed) {
    getCurrentKey(0, 0, 0)->Name = "edited";
    EXPECT_TRUE(closeEditorConfigurationUnlessChanged());
    closeEditorConfiguration();
    EXPECT_EQ(manager->getConfigurationCount(), 1);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "edited");
}

// -1, 2 (one past the last of two) and 99 are all ignored, so index 0 stays current.
TEST_F(EditorFilesTest, ChoosingAConfigurationMakesItCurrentAndIgnoresIndexesOutsideTheList) {
    openOther();
    chooseEditorConfiguration(0);
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    for (int outside : {-1, 2, 99}) {
        chooseEditorConfiguration(outside);
        EXPECT_EQ(manager->getCurrentIndex(), 0) << outside;
    }
    chooseEditorConfiguration(1);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "other 0");
}

// Revert drops both the edited key and the newly named key 5, and no unsaved change remains.
TEST_F(EditorFilesTest, RevertReadsTheOwnFileAgain) {
    getCurrentKey(0, 0, 0)->Name = "edited";
    getCurrentKey(0, 0, 5)->Name = "added";
    revertEditorConfiguration();
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "main 0");
    EXPECT_EQ(getCurrentKey(0, 0, 5)->Name, "");
    EXPECT_FALSE(hasUnsavedChanges(configuration()));
}

// Clear leaves the path unchanged and adds exactly one entry to the AutoSave folder.
TEST_F(EditorFilesTest, ClearEmptiesTheConfigurationKeepsItsPathAndWritesAnAutoSaveCopy) {
    clearEditorConfiguration();
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "");
    EXPECT_EQ(configuration().filePath, path("test.json"));
    EXPECT_EQ(folderEntries(pluginFolder() + "AutoSave/").size(), 1u);
}

// New has no file yet, so no settings file either, and nothing failed; Save As from the aircraft's
// configuration names the copy before it becomes current, so the copy's settings file is written
// with it.
TEST_F(EditorFilesTest, NewHasNoSettingsFileToFailAndSaveAsWritesTheCopysOwn) {
    // The log is cleared so that only messages from the Save As and the New are searched for the
    // failure text.
    host->clearLog();
    saveCurrentConfiguration(path("copy.json"));
    EXPECT_EQ(host->logText().find("Unable to create"), std::string::npos) << host->logText();
    EXPECT_TRUE(std::filesystem::exists(path("copy.ini")));
    EXPECT_EQ(manager->getCurrentConfiguration().filePath, path("copy.json"));
    newEditorConfiguration();
    EXPECT_EQ(host->logText().find("Unable to create"), std::string::npos) << host->logText();
}

// Every action that replaces or drops a configuration ends the commands its keys began.
struct HeldCommandCase {
    const char* name;
    bool inOtherConfiguration;
    void (*action)();
};

class EditorHeldCommandTest : public EditorFilesTest,
                              public ::testing::WithParamInterface<HeldCommandCase> {};

// The held command is begun on key 0 of whichever configuration is current, so the action must end
// exactly that one.
TEST_P(EditorHeldCommandTest, TheActionLetsGoOfHeldInputFirst) {
    if (GetParam().inOtherConfiguration)
        openOther();
    beginHeldCommand();
    GetParam().action();
    EXPECT_EQ(countEditorJournal("end"), 1);
}

// The name lambda makes each case's name the test's suffix. SwitchAway's captureless lambda
// converts to the plain function pointer the struct holds.
INSTANTIATE_TEST_SUITE_P(Actions, EditorHeldCommandTest,
                         ::testing::Values(HeldCommandCase{"Clear", false, clearEditorConfiguration},
                                           HeldCommandCase{"Revert", false, revertEditorConfiguration},
                                           HeldCommandCase{"Close", true, closeEditorConfiguration},
                                           HeldCommandCase{"SwitchAway", true,
                                                           [] { chooseEditorConfiguration(0); }},
                                           HeldCommandCase{"New", false, newEditorConfiguration}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing changed gives no warnings. After editing the other file and then the main one, two
// warnings appear in list order with main first. The other warning is checked only by its leading
// file line.
TEST_F(EditorFilesTest, AWarningForEachChangedConfigurationAndNoneWithoutChanges) {
    const std::string other = openOther();
    EXPECT_TRUE(unsavedConfigurationWarnings().empty());
    getCurrentKey(0, 0, 0)->Name = "edited other";
    chooseEditorConfiguration(0);
    getCurrentKey(0, 0, 0)->Name = "edited main";
    const std::vector<std::string> warnings = unsavedConfigurationWarnings();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "The file " + path("test.json") +
                  "\n\nHas unsaved data. Reopen the X-Keys configuration editor to save your changes.");
    EXPECT_EQ(warnings[1].rfind("The file " + other + "\n\n", 0), 0u);
}

// Until the load reads it, the window closed with typed changes says the file is still loading:
// a save then would be refused.
TEST_F(EditorFilesTest, AConfigurationNotReadYetIsSaidToBeStillLoading) {
    // The wait on the first load keeps the file unread, so the typed change gets the "still
    // loading" text and no advice to reopen the editor.
    awaitFirstLoad(configuration());
    getCurrentKey(0, 0, 0)->Name = "typed while loading";
    const std::vector<std::string> warnings = unsavedConfigurationWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("The file " + path("test.json") + "\n\nis still loading.", 0), 0u)
        << warnings[0];
    EXPECT_EQ(warnings[0].find("Reopen"), std::string::npos) << warnings[0];
}

// A broken but repairable configuration file survives the editor: no unsaved change is claimed,
// and Save of the empty configuration asks before it replaces the file.
TEST_F(EditorFilesTest, ABrokenFileIsKeptByteForByteUntilTheUserAgreesToReplaceIt) {
    const std::string file = path("test.json");
    const std::string broken = "{\n    \"Tovenal Configuration\": {\n        \"UNITS\": \n";
    writeFile("test.json", broken);
    host->clearLog();
    EXPECT_FALSE(loadKeyPadConfiguration(configuration()));
    EXPECT_TRUE(logHas("[ERROR] Unexpected error Reading Tovenal Configuration: " + file +
                       " (the JSON breaks at line 4, column 1)"))
        << host->logText();
    EXPECT_FALSE(hasUnsavedChanges(configuration()));
    EXPECT_TRUE(unsavedConfigurationWarnings().empty()) << "closing the editor warns of nothing";
    // Any message boxes queued so far are drained, so the count after Save starts from zero.
    takeBoxes();

    saveCurrentConfiguration(std::string());
    std::vector<MessageBoxRequest> asked = takeBoxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Warning");
    EXPECT_NE(asked[0].text.find(file), std::string::npos) << asked[0].text;
    ASSERT_NE(asked[0].callback, nullptr) << "Cancel and Ok";
    EXPECT_EQ(readFile(file), broken) << "nothing written before Ok";

    // Save As to copy.json asks nothing and makes the copy current. That is why main is chosen
    // again before Ok is pressed.
    saveCurrentConfiguration(path("copy.json"));
    EXPECT_TRUE(takeBoxes().empty()) << "Save As never replaces the broken file";
    EXPECT_EQ(readFile(file), broken);

    chooseEditorConfiguration(0);
    asked[0].callback(); // Ok
    EXPECT_NE(readFile(file), broken);
    // Once Ok has written a readable file, the file loads, and a later Save asks nothing.
    EXPECT_TRUE(loadKeyPadConfiguration(configuration()));
    saveCurrentConfiguration(std::string());
    EXPECT_TRUE(takeBoxes().empty()) << "a file that loaded is saved at once";
}

// Save As onto a file that did not load asks as Save does, and Ok keeps its old text first.
TEST_F(EditorFilesTest, SaveAsOntoAFileThatDidNotLoadAsksAndKeepsItsText) {
    const std::string file = path("test.json");
    // This is valid JSON, but its only key differs from the name in the earlier broken file, and
    // the load fails.
    const std::string broken = "{\"Tovenal Configuraton\": {}}";
    writeFile("test.json", broken);
    EXPECT_FALSE(loadKeyPadConfiguration(configuration()));
    // The copy becomes current, so the next Save As targets test.json, a file that did not load.
    // The takeBoxes call drops whatever this step queued.
    saveCurrentConfiguration(path("copy.json"));
    takeBoxes();

    saveCurrentConfiguration(file);
    std::vector<MessageBoxRequest> asked = takeBoxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Warning");
    ASSERT_NE(asked[0].callback, nullptr);
    EXPECT_EQ(readFile(file), broken) << "nothing written before Ok";

    asked[0].callback(); // Ok
    EXPECT_NE(readFile(file), broken);
    // Exactly one AutoSave entry must hold the old broken text byte for byte after Ok.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(getPluginDirectory() + "AutoSave")) {
        kept += readFile(entry.path().string()) == broken ? 1 : 0;
    }
    EXPECT_EQ(kept, 1) << "the old text beside the AutoSave copies";
}

} // namespace
