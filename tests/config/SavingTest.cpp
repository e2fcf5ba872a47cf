// Saving keypad configurations: whole-file writes, Save As, AutoSave copies and the unsaved-change
// check before another aircraft loads.
#include "plugin/base/PluginSettings.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/AircraftConfiguration.h"
#include "plugin/config/ConfigurationFiles.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/config/SettingsFiles.h"
#include "plugin/streamdeck/SDConfiguration.h"
#include "tests/TemporaryFolder.h"
#include "tests/config/FileOperationsFixture.h"

#include <unistd.h>

#include <algorithm>

namespace {

using nlohmann::json;

const std::string kStreamDeckWarningStart =
    "You had made changes to the previous aircraft's Stream Deck configuration.";

class SavingTest : public FileOperationsFixture {
  protected:
    void SetUp() override {
        FileOperationsFixture::SetUp();
        // AUTO_SAVE starts on for every test here, so the tests of the off case must set it false
        // themselves.
        GlobalSettings().autoSave = true;
    }

    void TearDown() override {
        keypadEditorUsed = false;
        streamDeckEditorUsed = false;
        xtouchEditorUsed = false;
        // Empty hooks drop the lambdas installed by EditedConfigurationsTest, which capture a
        // fixture that is about to be destroyed; the three editor flags are globals and are reset
        // for the same reason, so no test sees another's state.
        setEditedConfigurationHooks({});
        FileOperationsFixture::TearDown();
    }

    // The current configuration read from a file with two named keys.
    void loadTwoKeys(const std::string& name = "saved.json") {
        // The log text is printed on failure so that a parse error shows its cause. An ASSERT
        // inside a void helper only returns from the helper, so the calling test goes on after a
        // failed load.
        ASSERT_TRUE(loadDocument(namedKeysDocument("Panel", {"one", "two"}), name)) << host->logText();
    }

    // Tests remove this folder to start with no copies, and look in it to count what a save wrote.
    std::string autoSaveFolder() const { return pluginFolder() + "AutoSave/"; }

    // The single AutoSave copy written, "" when there is none.
    std::string onlyAutoSaveCopy() const {
        // folderEntries gives bare names, so the folder is put back in front. Zero copies, or two
        // or more, give the empty string, and the callers' empty() checks then fail.
        const std::set<std::string> copies = folderEntries(autoSaveFolder());
        return copies.size() == 1 ? autoSaveFolder() + *copies.begin() : std::string();
    }
};

// The snapshot used to detect changes leaves out the "Last Saved Date" field that the written file
// carries. Reloading the file just saved therefore gives an equal snapshot and shows no change.
TEST_F(SavingTest, SaveWritesTheDatedFileAndTakesItsTextWithoutTheDateAsSnapshot) {
    loadTwoKeys();
    // Key (0,0,1) is the second of the two named keys; renaming it makes the current text differ
    // from the snapshot.
    getCurrentKey(0, 0, 1)->Name = "edited";
    EXPECT_TRUE(hasUnsavedChanges(configuration()));

    EXPECT_EQ(saveConfiguration(configuration()), "");
    EXPECT_FALSE(hasUnsavedChanges(configuration()));
    const std::string saved = readFile(path("saved.json"));
    EXPECT_NE(saved.find("\"Last Saved Date\": \""), std::string::npos);
    EXPECT_NE(saved.find("edited"), std::string::npos);
    EXPECT_EQ(configuration().snapshot.find("Last Saved Date"), std::string::npos);
    // The save wrote in place under the same name in the aircraft folder.
    EXPECT_EQ(folderEntries(path("")).count("saved.json"), 1u);

    const std::string snapshot = configuration().snapshot;
    // Reloading rebuilds the snapshot from the written file; it matches the old one only if the
    // date is left out on both sides.
    ASSERT_TRUE(loadKeyPadConfiguration(configuration()));
    EXPECT_TRUE(sameText(configuration().snapshot, snapshot));
}

TEST_F(SavingTest, AnEditIsAChangeAndSavingWithoutAPathIsRefused) {
    loadTwoKeys();
    EXPECT_FALSE(hasUnsavedChanges(configuration()));
    // Even an empty formula counts as a change, because it alters the configuration's text.
    configuration().formulas.items.emplace_back();
    EXPECT_TRUE(hasUnsavedChanges(configuration()));

    // An empty path makes Save return its error text, and the change stays pending.
    configuration().setPath("");
    EXPECT_EQ(saveConfiguration(configuration()), "File path is empty");
    EXPECT_TRUE(hasUnsavedChanges(configuration()));
}

// Until the first load reads it, configuration 0 stands in for the aircraft's file: Save, Save As
// onto another configuration, an AutoSave copy and the check before the load write nothing, each
// says why, and what was typed into it goes with a line and no box.
TEST_F(SavingTest, AConfigurationNotReadYetIsNeverWritten) {
    // Both files hold plain text, not configuration JSON, so any write to them would show in the
    // checks below.
    const std::string own = writeFile("saved.json", "the aircraft's own");
    const std::string other = writeFile("other.json", "another configuration");
    configuration().setPath(own);
    // From here every write path must refuse until the first read happens, which it never does in
    // this test.
    awaitFirstLoad(configuration());
    getCurrentKey(0, 0, 0)->Name = "typed while loading";
    // rfind(prefix, 0) == 0 checks that the returned message starts with the prefix naming the
    // refused path.
    EXPECT_EQ(saveConfiguration(configuration()).rfind("[WARNING] Not written: " + own + "; ", 0), 0u);
    EXPECT_FALSE(saveCurrentConfiguration(""));
    EXPECT_FALSE(saveCurrentConfiguration(other)) << "refused: the caller changes nothing else";
    EXPECT_EQ(manager->getConfigurationCount(), 1) << "Save As opened no copy";
    EXPECT_EQ(autoSaveConfiguration(configuration()).rfind("[WARNING] Not written: ", 0), 0u);
    keypadEditorUsed = true;
    // The drop check runs with keypadEditorUsed set, so it must report the typed edit as dropped
    // rather than copy it.
    autoSaveEditedConfigurations(ConfigurationDrop::AircraftChange);
    EXPECT_EQ(readFile(own), "the aircraft's own");
    EXPECT_EQ(readFile(other), "another configuration");
    EXPECT_TRUE(folderEntries(autoSaveFolder()).empty());
    // Refusals before the first read go to the log only, never to a box.
    EXPECT_TRUE(takeBoxes().empty());
    const std::vector<std::string> lines = logLines();
    // Counting, rather than finding one line, catches a refusal that is logged twice or not at
    // all.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("[WARNING] Not written: ") != std::string::npos &&
                                       line.find("has not been read from its file yet") != std::string::npos;
                            }),
              4);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&own](const std::string& line) {
                                return line.find(
                                           "[WARNING] The unsaved changes of the keypad configuration " +
                                           own + " were dropped: they were made before it was read") !=
                                       std::string::npos;
                            }),
              1);
}

// The Stream Deck editor's Clear asks for a copy first: refused before the load, its line names the
// file the copy is of.
TEST_F(SavingTest, ARefusedStreamDeckCopyNamesItsFile) {
    // The comment typed while it waits for its first load gives a copy something to hold, so a
    // refusal is the only reason nothing is written.
    SDConfiguration streamDeck;
    streamDeck.awaitFirstLoad();
    streamDeck.comments = "typed while loading";
    // The log is cleared so that the check below sees only the lines of this save.
    host->clearLog();
    // An empty path with true asks for the AutoSave copy, which the expected line below names as
    // "the AutoSave copy of" the aircraft's file.
    EXPECT_FALSE(streamDeck.save(std::string(), true));
    // An empty aircraft path would let the search below match a line that names no file, so it is
    // ruled out first.
    ASSERT_FALSE(getAircraftStreamDeckFilePath().empty());
    EXPECT_NE(host->logText().find("[WARNING] Not written: the AutoSave copy of " +
                                   getAircraftStreamDeckFilePath() +
                                   "; the Stream Deck configuration has not been read"),
              std::string::npos)
        << host->logText();
}

// Places a save cannot write to, whatever the rights of the user running the tests.
struct UnwritableCase {
    // This is used as the suffix of each instance's test name, through the lambda given at
    // instantiation.
    const char* name;
    // Prepares the aircraft folder; returns the target path.
    std::string (*prepare)(const std::string& folder);
    bool limitFileSize; // a full disk: writes beyond 64 bytes fail
    const char* cause;  // as the error ends it
};

std::string parentIsAFile(const std::string& folder) {
    // A regular file named plain becomes the parent of the target, so nothing can be created under
    // it.
    std::ofstream(folder + "plain") << "a file, not a folder";
    return folder + "plain/target.json";
}

std::string targetIsAFolder(const std::string& folder) {
    // The target name is taken by a folder that is not empty.
    std::filesystem::create_directories(folder + "target.json/inside");
    return folder + "target.json";
}

std::string existingFile(const std::string& folder) {
    // This is used with the file size limit: the old content must survive a write that fails
    // partway.
    std::ofstream(folder + "target.json") << "old content";
    return folder + "target.json";
}

// One byte past the file system's 255 for a name.
std::string nameTooLong(const std::string& folder) {
    return folder + std::string(251, 'n') + ".json";
}

std::string readOnlyFile(const std::string& folder) {
    std::ofstream(folder + "target.json") << "old content";
    // Every write bit is cleared; the save must fail and the old content must stay.
    std::filesystem::permissions(folder + "target.json", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
    return folder + "target.json";
}

// Parameterised over UnwritableCase on top of SavingTest's folders and AUTO_SAVE setting.
class UnwritableTest : public SavingTest, public ::testing::WithParamInterface<UnwritableCase> {
  protected:
    // The save with the file size limit (and its signal ignored) in force, when the case asks.
    void saveCurrent() {
        // The 64-byte limit applies only when limitFileSize is set, so only the FullDisk case runs
        // its save under it.
        runWithFileSizeLimit(GetParam().limitFileSize, 64, [] { saveCurrentConfiguration(std::string()); });
    }
};

// The test loads, points the path at the prepared target and edits. After one save it expects a
// single logged error mirrored in a single box, the change still pending, the folder listing
// unchanged and the old content intact.
TEST_P(UnwritableTest, AFailedSaveIsReportedLeavesTheOldFileAndStaysChanged) {
    loadTwoKeys();
    const std::string folder = path("");
    const std::string target = GetParam().prepare(folder);
    const std::set<std::string> entriesBefore = folderEntries(folder);
    // Targets that are not readable files have no old content; the content check at the end runs
    // only if the target exists as a file.
    const std::string oldContent = fileExists(target) ? readFile(target) : std::string();
    configuration().setPath(target);
    getCurrentKey(0, 0, 0)->Name = "unsaved edit";
    // The log is cleared so that logHas sees only this save's lines.
    host->clearLog();

    saveCurrent();

    // The message is a fixed prefix, then the target path, then the case's cause in parentheses.
    const std::string error =
        "[ERROR] Unable to write Tovenal Configuration: " + target + " (" + GetParam().cause + ")";
    EXPECT_TRUE(logHas(error)) << host->logText();
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error Saving Configuration");
    EXPECT_EQ(shown[0].text, error);
    EXPECT_TRUE(hasUnsavedChanges(configuration()));
    // Equal entry sets show that the failed write left no extra entry, such as a temporary file,
    // in the folder.
    EXPECT_EQ(folderEntries(folder), entriesBefore) << "no temporary file stays behind";
    if (fileExists(target)) {
        EXPECT_EQ(readFile(target), oldContent);
    }
}

// The lambda names each instance after its case, for example
// Places/UnwritableTest.AFailedSaveIsReportedLeavesTheOldFileAndStaysChanged/FullDisk.
INSTANTIATE_TEST_SUITE_P(
    Places, UnwritableTest,
    ::testing::Values(UnwritableCase{"ParentIsAFile", parentIsAFile, false,
                                     "a part of the path is not a folder"},
                      UnwritableCase{"TargetIsAFolder", targetIsAFolder, false, "not a plain file"},
                      UnwritableCase{"FullDisk", existingFile, true, "file too large"},
                      UnwritableCase{"NameTooLong", nameTooLong, false, "name too long"},
                      UnwritableCase{"ReadOnlyFile", readOnlyFile, false, "the file is read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

// Saving through a symbolic link writes the file it points to and keeps the link a link. The
// linked file keeps mode 0600 instead of being replaced by a new file.
TEST_F(SavingTest, ASaveThroughALinkWritesTheLinkedFileAndKeepsItsMode) {
    loadTwoKeys();
    const std::string real = path("real.json");
    std::ofstream(real) << "old content";
    // 0600 allows owner read and write only; any change to the mode after the save would fail the
    // check below.
    std::filesystem::permissions(real, std::filesystem::perms(0600));
    std::filesystem::create_symlink(real, path("link.json"));
    configuration().setPath(path("link.json"));
    getCurrentKey(0, 0, 0)->Name = "saved through the link";

    saveCurrentConfiguration(std::string());

    EXPECT_TRUE(std::filesystem::is_symlink(path("link.json")));
    EXPECT_NE(readFile(real).find("saved through the link"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0600));
    EXPECT_FALSE(hasUnsavedChanges(configuration()));
}

// The byte 0xFF on its own is not valid UTF-8. The save then returns the generic unexpected-error
// message, leaves the old file as it was and keeps the change pending.
TEST_F(SavingTest, TextThatIsNotUtf8FailsTheSaveAndKeepsTheOldFile) {
    loadTwoKeys();
    const std::string before = readFile(path("saved.json"));
    getCurrentKey(0, 0, 0)->Name = "bad \xff byte";
    host->clearLog();

    const std::string error = saveConfiguration(configuration());
    EXPECT_EQ(error, "[ERROR] Unexpected error Saving  Tovenal Configuration: " + path("saved.json"));
    EXPECT_TRUE(logHas(error));
    EXPECT_EQ(readFile(path("saved.json")), before);
    EXPECT_TRUE(hasUnsavedChanges(configuration()));
}

// Save As from configuration 0 leaves 0 on its own file with the edit still in memory. It adds
// configuration 1 for the copy, makes it current, and writes a settings file next to the copy with
// the same stem and .ini.
TEST_F(SavingTest, SaveAsFromConfigurationZeroGoesOnWithACopyAndItsOwnSettingsFile) {
    loadTwoKeys("X-Keys_Demo.json");
    const std::string mainFile = readFile(path("X-Keys_Demo.json"));
    getCurrentKey(0, 0, 0)->Name = "renamed";

    saveCurrentConfiguration(path("copy.json"));
    ASSERT_EQ(manager->getConfigurationCount(), 2);
    EXPECT_EQ(manager->getCurrentIndex(), 1);
    EXPECT_EQ(manager->getConfiguration(0)->filePath, path("X-Keys_Demo.json"));
    // The edit stays in configuration 0 in memory but is not written to its file, as the unchanged
    // main file shows below.
    EXPECT_EQ(manager->getConfiguration(0)->unit(0).key(0, 0).Name, "renamed");
    EXPECT_EQ(configuration().filePath, path("copy.json"));
    // Both the path and the opened path move to the copy.
    EXPECT_EQ(configuration().openedPath, path("copy.json"));
    EXPECT_NE(readFile(path("copy.json")).find("renamed"), std::string::npos);
    EXPECT_TRUE(fileExists(path("copy.ini")));
    EXPECT_EQ(readFile(path("X-Keys_Demo.json")), mainFile);
    EXPECT_TRUE(takeBoxes().empty());

    // From another configuration, Save As adds none.
    saveCurrentConfiguration(path("again.json"));
    EXPECT_EQ(manager->getConfigurationCount(), 2);
    EXPECT_EQ(configuration().filePath, path("again.json"));
}

// Switching writes the outgoing configuration's settings to its .ini and reads the incoming one's.
// Traced: LOAD_DELAY 7 is set on first, the switch to 1 writes 7 to first.ini, second starts at 0
// and second.ini gets 0, and switching back reads 7 again.
TEST_F(SavingTest, SwitchingConfigurationSwapsTheSettingsFiles) {
    configuration().setPath(path("first.json"));
    ReadSettings(std::string());
    manager->addConfiguration().setPath(path("second.json"));
    GlobalSettings().loadDelay = 7;
    switchToConfiguration(1);
    EXPECT_NE(readFile(path("first.ini")).find("LOAD_DELAY 7\n"), std::string::npos);
    EXPECT_EQ(GlobalSettings().loadDelay, 0) << "the second configuration has no settings yet";
    EXPECT_NE(readFile(path("second.ini")).find("LOAD_DELAY 0\n"), std::string::npos);
    switchToConfiguration(0);
    EXPECT_EQ(GlobalSettings().loadDelay, 7);
}

// With two configurations, indexes below 0 and at or past the count of 2 leave the current index
// as it was.
TEST_F(SavingTest, SwitchingConfigurationIgnoresIndexesOutsideTheList) {
    manager->addConfiguration();
    switchToConfiguration(1);
    for (int index : {-1, -100, 2, 50}) {
        switchToConfiguration(index);
        EXPECT_EQ(manager->getCurrentIndex(), 1) << index;
    }
    switchToConfiguration(0);
    EXPECT_EQ(manager->getCurrentIndex(), 0);
}

// openedPath is the input; in expected, a '*' marks where the digest goes.
struct AutoSaveNameCase {
    std::string openedPath;
    std::string expected;
};

class AutoSaveNameTest : public ::testing::TestWithParam<AutoSaveNameCase> {};

// The name is the stamp, '_' and the path with '/', '\\' and ':' each turned into '_'. For
// example, "C:\\A\\B.json" becomes "C__A_B.json".
TEST_P(AutoSaveNameTest, FlattensTheOpenedPathAfterTheTimeStamp) {
    const std::string name = autoSaveFileName("2024-05-03_140509", GetParam().openedPath);
    // Whatever the path, the name stays within the 255-byte limit.
    EXPECT_LE(name.size(), 255u);
    if (GetParam().expected.find('*') == std::string::npos) {
        EXPECT_EQ(name, GetParam().expected);
    } else { // '*' stands for the eight digits of the path's digest
        const std::size_t star = GetParam().expected.find('*');
        EXPECT_EQ(name.substr(0, star), GetParam().expected.substr(0, star));
        // After the star there must be exactly eight lowercase hex characters, followed by
        // something that is not hex, which is the '_' of the expected text.
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", star), star + 8) << name;
        EXPECT_EQ(name.substr(star + 8), GetParam().expected.substr(star + 1));
    }
}

// Names of 255 bytes at most keep the end of the path; different paths keep different names.
TEST(AutoSaveLongNameTest, PathsThatEndAlikeGetNamesApart) {
    // A tail of over 300 bytes forces the cut. The two paths differ only at the front, which the
    // cut drops, so only the digest keeps their names apart.
    const std::string tail = "/Aircraft/" + std::string(300, 'x') + "/X-Keys_Long.json";
    const std::string first = autoSaveFileName("2024-05-03_140509", "/first" + tail);
    const std::string second = autoSaveFileName("2024-05-03_140509", "/second" + tail);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, autoSaveFileName("2024-05-03_140509", "/first" + tail))
        << "the same path, the same name";
    for (const std::string& name : {first, second}) {
        EXPECT_EQ(name.size(), 255u);
        // "_X-Keys_Long.json" is the last 17 bytes, so the file name survives the cut whole.
        EXPECT_EQ(name.substr(name.size() - 17), "_X-Keys_Long.json");
    }
    // A cut never splits a character: a name of two-byte letters starts its kept end on a letter.
    std::string letters;
    for (int i = 0; i < 200; ++i) {
        // 200 copies of a two-byte letter make a 400-byte name, over the limit; a cut at an odd
        // byte offset would split a letter.
        letters += "\xC3\xA9";
    }
    const std::string cut = autoSaveFileName("2024-05-03_140509", letters + ".json");
    EXPECT_LE(cut.size(), 255u);
    // Offset 27 is the 17-byte stamp, '_', 8 digest characters and '_'; the kept end must start on
    // a whole letter there.
    EXPECT_EQ(cut.substr(27, 2), "\xC3\xA9") << "after the stamp, the digest and '_'";
}

// The worked lengths: "/" plus 236 'a' gives 17+1+1+236 = 255 bytes and fits whole. With 237 'a'
// it would be 256, so the digest form 17+1+8+1+228 = 255 keeps the last 228 bytes. An empty path
// gives just the stamp and '_'.
INSTANTIATE_TEST_SUITE_P(
    Paths, AutoSaveNameTest,
    ::testing::Values(
        AutoSaveNameCase{"C:\\A\\B.json", "2024-05-03_140509_C__A_B.json"},
        AutoSaveNameCase{"/x/Aircraft/Demo/X-Keys_Demo.json",
                         "2024-05-03_140509__x_Aircraft_Demo_X-Keys_Demo.json"},
        AutoSaveNameCase{"", "2024-05-03_140509_"},
        AutoSaveNameCase{"/" + std::string(236, 'a'), "2024-05-03_140509__" + std::string(236, 'a')},
        AutoSaveNameCase{"/" + std::string(237, 'a'), "2024-05-03_140509_*_" + std::string(228, 'a')},
        AutoSaveNameCase{std::string(2500, 'a'), "2024-05-03_140509_*_" + std::string(228, 'a')}));

// The copy's name must start with a stamp taken between two getTimeStamp readings and end like
// autoSaveFileName with an empty stamp. The configuration's path, file and pending change must
// stay as they were.
TEST_F(SavingTest, AutoSaveCreatesItsFolderAndWritesADatedCopyLeavingTheConfigurationAsItWas) {
    std::filesystem::remove_all(autoSaveFolder());
    loadTwoKeys();
    getCurrentKey(0, 0, 0)->Name = "edited";
    const std::string before = getTimeStamp();

    EXPECT_EQ(autoSaveConfiguration(configuration()), "");
    const std::string copy = onlyAutoSaveCopy();
    ASSERT_FALSE(copy.empty());
    const std::string name = copy.substr(autoSaveFolder().size());
    // The stamp has fixed width, like "2024-05-03_140509", so string order follows time order for
    // the two comparisons.
    const std::string stamp = name.substr(0, before.size());
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, getTimeStamp());
    // With an empty stamp, autoSaveFileName gives only the part after the stamp, starting with its
    // '_'.
    EXPECT_EQ(name.substr(stamp.size()), autoSaveFileName("", path("saved.json")));
    EXPECT_NE(readFile(copy).find("edited"), std::string::npos);

    EXPECT_EQ(configuration().filePath, path("saved.json"));
    EXPECT_EQ(readFile(path("saved.json")).find("edited"), std::string::npos);
    EXPECT_TRUE(hasUnsavedChanges(configuration())) << "a copy elsewhere does not save the configuration";
}

// Copies made within one second (an edit's copy at a reload, then another as the plugin stops)
// each keep their own file: a later copy never replaces the one holding the edit.
TEST_F(SavingTest, AutoSaveCopiesOfOneSecondEachKeepTheirOwnFile) {
    std::filesystem::remove_all(autoSaveFolder());
    loadTwoKeys();
    // Three different edits are copied back to back; each must end up in some file, whatever names
    // the copies get.
    for (const char* name : {"first", "second", "third"}) {
        getCurrentKey(0, 0, 0)->Name = name;
        EXPECT_EQ(autoSaveConfiguration(configuration()), "");
    }
    std::set<std::string> names;
    for (const std::string& entry : folderEntries(autoSaveFolder())) {
        const std::string text = readFile(autoSaveFolder() + entry);
        for (const char* name : {"first", "second", "third"}) {
            // Searching for the name in quotes matches the key's name value and not the same
            // letters elsewhere in the text.
            if (text.find(std::string("\"") + name + "\"") != std::string::npos) {
                names.insert(name);
            }
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"first", "second", "third"}));
}

// A configuration deep in folders of long names: its copies of one second are written, each
// under a name the file system takes, none replacing another.
TEST_F(SavingTest, AutoSaveCopiesOfALongPathInOneSecondAreWrittenApart) {
    std::filesystem::remove_all(autoSaveFolder());
    // Two folder names of 200 bytes put the path over 400 bytes, so each copy's name goes through
    // the digest cut.
    const std::string folders = std::string(200, 'd') + "/" + std::string(200, 'e') + "/";
    std::filesystem::create_directories(path(folders));
    loadTwoKeys(folders + "saved.json");
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_EQ(autoSaveConfiguration(configuration()), "");
    }
    const std::set<std::string> copies = folderEntries(autoSaveFolder());
    EXPECT_EQ(copies.size(), 3u);
    for (const std::string& copy : copies) {
        EXPECT_LE(copy.size(), 255u);
        // "_saved.json" is the last 11 bytes, so the file name survives the cut.
        EXPECT_EQ(copy.substr(copy.size() - 11), "_saved.json") << copy;
    }
}

TEST_F(SavingTest, AutoSaveWithoutKeysWritesNothing) {
    // A document with no keys still loads, and its AutoSave returns no error and writes nothing.
    ASSERT_TRUE(loadDocument(namedKeysDocument("Empty", {})));
    EXPECT_EQ(autoSaveConfiguration(configuration()), "");
    EXPECT_TRUE(folderEntries(autoSaveFolder()).empty());
}

TEST_F(SavingTest, AnAutoSaveFolderThatCannotBeMadeIsReportedWithItsCause) {
    std::filesystem::remove_all(autoSaveFolder());
    // A regular file named AutoSave keeps the folder from being created; the error names the
    // folder and the cause.
    writePluginFile("AutoSave", "a file where the folder belongs");
    loadTwoKeys();
    host->clearLog();
    const std::string error = autoSaveConfiguration(configuration());
    EXPECT_EQ(error, "[ERROR] Unable to create the AutoSave folder: " + autoSaveFolder() +
                         " (a part of the path is not a folder)");
    EXPECT_TRUE(logHas(error));
}

// The plugin fills its AutoSave folder on its own: as a link it may lead within X-Plane's folder,
// never outside it (the folder's files there keep their bytes), for keypad and Stream Deck copies.
TEST_F(SavingTest, AnAutoSaveFolderLinkedOutsideTheXPlaneFolderGetsNoCopies) {
    // The outside folder holds a file of the user's, and AutoSave becomes a directory link to it.
    const TemporaryFolder outsideFolder("tovenal-autosave-outside");
    const std::string outside = outsideFolder.path() + "/";
    std::ofstream(outside + "keep.txt") << "the user's own\n";
    std::filesystem::remove_all(autoSaveFolder());
    std::filesystem::create_directory_symlink(outside, pluginFolder() + "AutoSave");
    loadTwoKeys();
    SDConfiguration streamDeck;
    streamDeck.aircraftFilePath = path("Tovenal-SD_Demo.json");
    streamDeck.multiEncoders[0].name = "dial";
    host->clearLog();

    const std::string refused = "[ERROR] Not written: " + pluginFolder() +
                                "AutoSave is a link to a folder outside the X-Plane folder";
    EXPECT_EQ(autoSaveConfiguration(configuration()), refused);
    EXPECT_FALSE(streamDeck.save("", true));
    // The keypad copy and the SDConfiguration copy are each refused with the same line, logged
    // once each and nothing else.
    EXPECT_EQ(logLines(), (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(folderEntries(outside), std::set<std::string>{"keep.txt"});
    EXPECT_EQ(readFile(outside + "keep.txt"), "the user's own\n");
    std::filesystem::remove_all(outside);

    // Linked within X-Plane's folder, the copies go where the link leads.
    std::filesystem::remove(pluginFolder() + "AutoSave");
    std::filesystem::create_directories(pluginFolder() + "Copies");
    std::filesystem::create_directory_symlink(pluginFolder() + "Copies", pluginFolder() + "AutoSave");
    EXPECT_EQ(autoSaveConfiguration(configuration()), "");
    EXPECT_TRUE(streamDeck.save("", true)) << host->logText();
    EXPECT_EQ(folderEntries(pluginFolder() + "Copies").size(), 2u);
}

// The unsaved-change check: the box tells where the changes went only when they went there.
TEST_F(SavingTest, ChangedConfigurationsGetACopyAndABoxSayingWhere) {
    loadTwoKeys();
    EXPECT_EQ(autoSaveIfChanged(configuration()), "");
    EXPECT_TRUE(takeBoxes().empty()) << "unchanged: a copy without a box";
    EXPECT_FALSE(onlyAutoSaveCopy().empty());
    std::filesystem::remove_all(autoSaveFolder());

    getCurrentKey(0, 0, 0)->Name = "edited";
    EXPECT_EQ(autoSaveIfChanged(configuration()), "");
    std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Warning");
    EXPECT_EQ(shown[0].text, "The file " + path("saved.json") +
                                 "\n\nhad unsaved data. The changes were saved to a dated file in the "
                                 "Tovenal/AutoSave folder.");

    std::filesystem::remove_all(autoSaveFolder());
    writePluginFile("AutoSave", "a file where the folder belongs");
    const std::string error = autoSaveIfChanged(configuration());
    EXPECT_FALSE(error.empty());
    shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error Saving Configuration");
    EXPECT_EQ(shown[0].text, error);
}

TEST_F(SavingTest, ChangesThatLeaveNoKeysGetNoBoxClaimingACopy) {
    loadTwoKeys();
    // Resetting both keys is a change, but it leaves no keys, so no copy is written and no box
    // claims one.
    getCurrentKey(0, 0, 0)->reset();
    getCurrentKey(0, 0, 1)->reset();
    EXPECT_EQ(autoSaveIfChanged(configuration()), "");
    EXPECT_TRUE(takeBoxes().empty());
    EXPECT_TRUE(folderEntries(autoSaveFolder()).empty());
}

// The check before another aircraft loads, by editor flag and AUTO_SAVE.
class EditedConfigurationsTest : public SavingTest {
  protected:
    // The hooks stand in for the SDConfiguration and xtouch parts. Their counters show which
    // copies the drop check asked for, and streamDeckChanged controls what it is told about
    // SDConfiguration changes. Configuration 0 is loaded and edited before every test.
    void SetUp() override {
        SavingTest::SetUp();
        EditedConfigurationHooks hooks;
        hooks.streamDeckChanged = [this] { return streamDeckChanged; };
        hooks.autoSaveStreamDeck = [this] {
            ++streamDeckCopies;
            // The hook reports the SDConfiguration copy as written.
            return true;
        };
        hooks.autoSaveXTouchDevices = [this] { ++xtouchCopies; };
        setEditedConfigurationHooks(hooks);
        loadTwoKeys();
        getCurrentKey(0, 0, 0)->Name = "edited";
    }

    // A configuration as File > New leaves it, holding configuration 0's keys, unedited.
    static KeyPadConfiguration& addFileLessCopy() {
        KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
        KeyPadConfiguration& made = manager.addConfiguration();
        // The new entry copies configuration 0 and loses its path. Taking its snapshot from its
        // own text makes it count as unedited until a test changes it.
        made = *manager.getConfiguration(0);
        made.setPath(std::string());
        made.snapshot = keyPadConfigurationText(made);
        return made;
    }

    bool streamDeckChanged = false;
    int streamDeckCopies = 0;
    int xtouchCopies = 0;
};

// With AUTO_SAVE on, the keypad copy is written and the xtouch hook runs once. The SDConfiguration
// hook is not called because streamDeckEditorUsed is false. The flags that were used are cleared,
// and one Warning box reports the keypad copy.
TEST_F(EditedConfigurationsTest, WithAutoSaveOnTheUsedEditorsGetCopiesAndTheirFlagsClear) {
    keypadEditorUsed = true;
    xtouchEditorUsed = true;
    autoSaveEditedConfigurations(ConfigurationDrop::AircraftChange);
    EXPECT_FALSE(onlyAutoSaveCopy().empty());
    EXPECT_EQ(xtouchCopies, 1);
    EXPECT_EQ(streamDeckCopies, 0);
    EXPECT_FALSE(keypadEditorUsed);
    EXPECT_FALSE(xtouchEditorUsed);
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Warning");

    // Nothing used since: nothing written.
    std::filesystem::remove_all(autoSaveFolder());
    autoSaveEditedConfigurations(ConfigurationDrop::AircraftChange);
    EXPECT_TRUE(folderEntries(autoSaveFolder()).empty());
    EXPECT_EQ(xtouchCopies, 1);
}

TEST_F(EditedConfigurationsTest, WithAutoSaveOffNothingIsWrittenAndTheFlagsStayUntilItIsOn) {
    // With AUTO_SAVE off nothing is written and both flags stay set, so a later drop with
    // AUTO_SAVE on still makes the copies. Two boxes come up, the first about SDConfiguration
    // changes.
    GlobalSettings().autoSave = false;
    keypadEditorUsed = true;
    streamDeckEditorUsed = true;
    streamDeckChanged = true;
    autoSaveEditedConfigurations(ConfigurationDrop::AircraftChange);
    EXPECT_TRUE(folderEntries(autoSaveFolder()).empty());
    EXPECT_EQ(streamDeckCopies, 0);
    EXPECT_TRUE(keypadEditorUsed);
    EXPECT_TRUE(streamDeckEditorUsed);
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Warning");
    EXPECT_EQ(
        shown[0].text.rfind("You had made changes to the previous aircraft's Stream Deck configuration.", 0),
        0u);

    GlobalSettings().autoSave = true;
    streamDeckChanged = false;
    // The SDConfiguration hook now runs although streamDeckChanged is false: the editor flag, not
    // the change check, leads to the copy.
    autoSaveEditedConfigurations(ConfigurationDrop::AircraftChange);
    EXPECT_EQ(streamDeckCopies, 1);
    EXPECT_FALSE(streamDeckEditorUsed);
    EXPECT_FALSE(keypadEditorUsed);
    EXPECT_FALSE(onlyAutoSaveCopy().empty());
}

// With AUTO_SAVE off, what goes unsaved at each drop is told: the keypad's configuration 0 and the
// X-Touch Minis' at an aircraft change in a box; every keypad configuration at the disable, the
// X-Touch Minis' and the Stream Deck's at the stop, in a log line.
struct DroppedCase {
    const char* name;
    ConfigurationDrop drop;
    // These are the expected box texts in order, with any box starting with
    // kStreamDeckWarningStart folded to that prefix.
    std::vector<std::string> boxes;
    // These are the expected warning lines in order, each cut to start at "[WARNING]".
    std::vector<std::string> lines;
};

TEST_F(EditedConfigurationsTest, WithAutoSaveOffWhatGoesUnsavedIsTold) {
    const std::string saved = path("saved.json");
    const auto keypadBox = [](const std::string& file) {
        return "The keypad configuration " + file +
               "\n\nhad unsaved changes. The Auto Save setting is off: they were not saved.";
    };
    const auto line = [](const std::string& what) {
        return "[WARNING] The unsaved changes of the " + what + " were dropped: the Auto Save setting is off";
    };
    // At AircraftChange only configuration 0 is reported, and in boxes. PluginDisable reports
    // every edited keypad configuration in lines but still shows the SDConfiguration box.
    // PluginStop shows no box and logs four lines; untouched is never named.
    const DroppedCase cases[] = {
        {"AircraftChange",
         ConfigurationDrop::AircraftChange,
         {kStreamDeckWarningStart, keypadBox(saved),
          "The X-Touch Mini configuration /x/X-Touch-0_Demo.json\n\nhad unsaved changes. The Auto Save "
          "setting is off: they were not saved."},
         {}},
        {"PluginDisable",
         ConfigurationDrop::PluginDisable,
         {kStreamDeckWarningStart},
         {line("keypad configuration " + saved), line("keypad configuration New")}},
        {"PluginStop",
         ConfigurationDrop::PluginStop,
         {},
         {line("keypad configuration " + saved), line("keypad configuration New"),
          line("X-Touch Mini configuration /x/X-Touch-0_Demo.json"),
          line("Stream Deck configuration /x/Tovenal-SD_Demo.json")}},
    };
    EditedConfigurationHooks hooks;
    hooks.streamDeckChanged = [] { return true; };
    hooks.streamDeckFile = [] { return std::string("/x/Tovenal-SD_Demo.json"); };
    hooks.unsavedXTouchFiles = [] { return std::vector<std::string>{"/x/X-Touch-0_Demo.json"}; };
    setEditedConfigurationHooks(hooks);
    GlobalSettings().autoSave = false;
    KeyPadConfiguration& made = addFileLessCopy();
    KeyPadConfiguration& untouched = addFileLessCopy();
    // Each case re-arms all three flags, edits configuration 0 again and resets both copies'
    // snapshots, so every drop starts from the same state.
    for (const DroppedCase& c : cases) {
        keypadEditorUsed = true;
        xtouchEditorUsed = true;
        streamDeckEditorUsed = true;
        getCurrentKey(0, 0, 0)->Name = std::string("edited before ") + c.name;
        // "older" differs from any configuration text, so made counts as edited.
        made.snapshot = "older";
        untouched.snapshot = keyPadConfigurationText(untouched);
        host->clearLog();
        autoSaveEditedConfigurations(c.drop);
        std::vector<std::string> texts;
        for (const MessageBoxRequest& box : takeBoxes()) {
            // Only the start of the SDConfiguration box is pinned, so its text is folded to the
            // prefix before comparing.
            texts.push_back(box.text.rfind(kStreamDeckWarningStart, 0) == 0 ? kStreamDeckWarningStart
                                                                            : box.text);
        }
        EXPECT_EQ(texts, c.boxes) << c.name;
        std::vector<std::string> warnings;
        for (const std::string& logged : logLines()) {
            const size_t start = logged.find("[WARNING]");
            if (start != std::string::npos) {
                // The line is cut from "[WARNING]" to its last character that is not a newline;
                // for example, "x: [WARNING] a\n" becomes "[WARNING] a".
                warnings.push_back(logged.substr(start, logged.find_last_not_of('\n') + 1 - start));
            }
        }
        EXPECT_EQ(warnings, c.lines) << c.name;
        EXPECT_TRUE(folderEntries(autoSaveFolder()).empty()) << c.name;
        // Only AircraftChange clears keypadEditorUsed; the xtouch and SDConfiguration flags stay
        // set after every drop while AUTO_SAVE is off.
        EXPECT_EQ(keypadEditorUsed, c.drop == ConfigurationDrop::AircraftChange) << c.name;
        EXPECT_TRUE(xtouchEditorUsed && streamDeckEditorUsed) << c.name;
    }
}

// At the disable every open keypad configuration with unsaved edits gets its copy, named after
// its file, or after "New" for one made by File > New.
TEST_F(EditedConfigurationsTest, AtTheDisableEveryEditedKeypadConfigurationGetsItsCopy) {
    // made is edited and gets a copy, while the second file-less configuration stays unedited and
    // gets none. Edited configuration 0 makes the second copy.
    KeyPadConfiguration& made = addFileLessCopy();
    made.unit(0).key(0, 0).Name = "new key";
    addFileLessCopy();
    keypadEditorUsed = true;
    autoSaveEditedConfigurations(ConfigurationDrop::PluginDisable);
    const std::set<std::string> copies = folderEntries(autoSaveFolder());
    ASSERT_EQ(copies.size(), 2u);
    const auto named = [&copies](const std::string& part) {
        return std::count_if(copies.begin(), copies.end(), [&part](const std::string& name) {
            return name.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(named("_New.json"), 1);
    EXPECT_EQ(named("saved.json"), 1);
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 2u);
    // The second box is made's, which follows configuration 0 in order and, having no file, is
    // named New.
    EXPECT_EQ(shown[1].text.rfind("The file New\n\nhad unsaved data.", 0), 0u);
}

} // namespace
