// The Stream Deck configuration file both ways, its loads, saves and appends.
#include "plugin/config/AircraftConfiguration.h"
#include "tests/config/FullStreamDeckConfiguration.h"
#include "tests/config/StreamDeckFixture.h"

#include <sys/stat.h>

namespace {

using nlohmann::json;

using StreamDeckFileTest = StreamDeckFixture;

// A full document saved to disk and loaded into a fresh SDConfiguration gives back the same text,
// and the loaded document counts as saved until it is edited.
TEST_F(StreamDeckFileTest, AFullDocumentSavesAndLoadsBackToTheSameText) {
    // Registers an image so the image references of the full document have something to match.
    const std::string imageKey = registerTestImage();
    fillFullStreamDeckConfiguration(*document, imageKey);
    // Every reference must match, giving an empty result, before the save is tried.
    ASSERT_EQ(document->matchImageReferences(), "");
    ASSERT_TRUE(document->save(path("full.json"), false)) << host->logText();
    // The comparison form lacks the Last Saved Date that the file on disk holds, while both hold
    // the Images member.
    const std::string saved = document->toJsonText(true);
    // After a save the saved text equals the comparison text, which is what lets the document
    // count as having no unsaved changes.
    EXPECT_EQ(document->lastSavedText, document->comparisonText());
    EXPECT_NE(readFile(path("full.json")).find("\"Last Saved Date\""), std::string::npos);
    EXPECT_EQ(saved.find("Last Saved Date"), std::string::npos);
    EXPECT_NE(saved.find("\"Images\""), std::string::npos);

    SDConfiguration loaded;
    host->clearLog();
    // Loading into a fresh document shows that the file alone carries everything.
    ASSERT_TRUE(loaded.load(path("full.json"))) << host->logText();
    EXPECT_TRUE(sameText(loaded.toJsonText(true), saved));
    EXPECT_EQ(loaded.lastSavedText, loaded.comparisonText());
    // findKey returns the slot of a key by name and -1 when none has it; key 511, the last slot,
    // is found at 511.
    EXPECT_EQ(loaded.findKey("P_key 0"), -1);
    EXPECT_EQ(loaded.findKey("key 511"), 511);
    EXPECT_EQ(loaded.multiEncoders[2].encoders.size(), 3u);
    // Fingerprints stay empty after a load and are made by updateFingerprints: 32 characters each,
    // differing between keys 3 and 4.
    EXPECT_TRUE(loaded.keys[3].fingerprint.empty()) << "made only where definitions are compared";
    EXPECT_TRUE(loaded.multiEncoders[2].fingerprint.empty());
    EXPECT_TRUE(loaded.expressiveCommands.back().fingerprint.empty());
    loaded.updateFingerprints();
    EXPECT_EQ(loaded.keys[3].fingerprint.size(), 32u);
    EXPECT_EQ(loaded.multiEncoders[2].fingerprint.size(), 32u);
    EXPECT_EQ(loaded.expressiveCommands.back().fingerprint.size(), 32u);
    EXPECT_NE(loaded.keys[4].fingerprint, loaded.keys[3].fingerprint);
    // The image reference is read back by name.
    EXPECT_EQ(loaded.keys[3].backgrounds.items[0].imageReference.Name, "dot.png");

    // One edited field is enough for hasUnsavedChanges.
    loaded.keys[100].comments = "edited";
    EXPECT_TRUE(loaded.hasUnsavedChanges());
}

// An empty document writes six members. The json object keeps its keys sorted, so the iteration
// below yields them in alphabetical order rather than in the order they were written.
TEST_F(StreamDeckFileTest, AnEmptyDocumentWritesOnlyTheFixedMembers) {
    json written = document->toJson(false);
    std::vector<std::string> names;
    for (auto member = written.begin(); member != written.end(); ++member)
        names.push_back(member.key());
    EXPECT_EQ(names, (std::vector<std::string>{"Comments", "Json Version", "Last Saved Date", "Prefix",
                                               "Tovenal Version", "Vistrel Configuration"}));
}

// Keys are written only when they carry a name or comments, so a key with only a tag is left out.
// Written keys are numbered 0, 1 and on in slot order, with the slot kept as Key Index.
TEST_F(StreamDeckFileTest, KeysAreNumberedByTheirRunningCountAndPrefixOrTagAloneIsNotWritten) {
    document->keys[3].name = "three";
    document->keys[10].comments = "ten";
    document->keys[20].tag = "tag only";
    const json written = document->toJson(true);
    ASSERT_EQ(written["Keys"].size(), 2u);
    EXPECT_EQ(written["Keys"]["0"]["Key Index"], 3);
    EXPECT_EQ(written["Keys"]["1"]["Key Index"], 10);
}

// Building the JSON also changes the document: an encoder driven by a dataref loses its clockwise
// command, whose name, handle and mode go back to empty, null and continuous.
TEST_F(StreamDeckFileTest, SavingAnEncoderThatTurnsADatarefEmptiesItsRotationCommands) {
    SDEncoder& encoder = document->multiEncoders[0].encoders[0];
    encoder.clockwiseCommand = KeyCommand(XPLMFindCommand("test/command"), "test/command", kModeSingle);
    encoder.useEncoderDataref = true;
    document->toJson(true);
    EXPECT_EQ(encoder.clockwiseCommand.name, "");
    EXPECT_EQ(encoder.clockwiseCommand.handle, nullptr);
    EXPECT_EQ(encoder.clockwiseCommand.mode, kModeContinuous);
}

// One small file per edge of the reader, with what the load must say and keep.
struct SdEdgeCase {
    // Also the parameter's name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    const char* fileText;
    // Whether loadStreamDeckText must report success; a load that only warned still reports
    // failure.
    bool loads;
    const char* expectedLine; // a whole log line ("" for none); "%s" stands for the path
    // Runs on the fixture's document after the load to check what was kept.
    void (*check)(SDConfiguration& document);
};

// For cases where only the log matters.
void sdCheckNothing(SDConfiguration&) {}

void sdCheckNoKeys(SDConfiguration& document) {
    // Every skipped or refused key left the document without content.
    EXPECT_FALSE(document.hasContent());
}

void sdCheckPrefixReadWithoutKeys(SDConfiguration& document) {
    EXPECT_EQ(document.prefix, "P") << "read after the member skipped";
    EXPECT_EQ(document.keys[0].name, "");
}

// The key read before the failing entry stays, and the load stops at that entry.
void sdCheckFirstKeyOnly(SDConfiguration& document) {
    EXPECT_EQ(document.keys[0].name, "first");
    EXPECT_EQ(document.keys[1].name, "");
}

// The entry after the gap was still read, into the slot its Key Index names.
void sdCheckLaterEntryRead(SDConfiguration& document) {
    EXPECT_EQ(document.keys[4].name, "after the gap");
}

// Picks the clockwise or counterclockwise command of one encoder of multi-encoder 0.
KeyCommand& sdRotation(SDConfiguration& document, int encoder, bool clockwise) {
    SDEncoder& e = document.multiEncoders[0].encoders[static_cast<std::size_t>(encoder)];
    return clockwise ? e.clockwiseCommand : e.counterclockwiseCommand;
}

// Without a Json Version, a Single rotation mode becomes Continuous while Repeat stays.
void sdCheckSingleBecameContinuous(SDConfiguration& document) {
    EXPECT_EQ(sdRotation(document, 0, true).mode, kModeContinuous);
    EXPECT_EQ(sdRotation(document, 0, false).mode, kModeRepeat);
}

// With Json Version 2 the Single mode is kept.
void sdCheckSingleKept(SDConfiguration& document) {
    EXPECT_EQ(sdRotation(document, 0, true).mode, kModeSingle);
}

// A two-character BASE64 payload gives an empty layout text and uuid, while the next entry's
// four-character payload is read; both entries count.
void sdCheckShortLayoutEmpty(SDConfiguration& document) {
    const SDConditionalLayouts& layouts = document.multiEncoders[0].encoders[0].layouts;
    ASSERT_EQ(layouts.itemCount(), 2);
    EXPECT_EQ(layouts.items[0].layoutText, "");
    EXPECT_EQ(layouts.items[0].uuid, "");
    EXPECT_EQ(layouts.items[1].layoutText, "abc");
}

// Reset Time is cut toward zero, so 2.9 gives 2, and held to the int range, so 1e30 gives INT_MAX
// and -99999999999 gives INT_MIN.
void sdCheckResetTimes(SDConfiguration& document) {
    EXPECT_EQ(document.multiEncoders[0].resetTime, 2);
    EXPECT_EQ(document.multiEncoders[1].resetTime, INT_MAX);
    EXPECT_EQ(document.multiEncoders[2].resetTime, INT_MIN);
}

// The older form: its Name becomes the function name, its one Logic Dataref serves both the
// encoder and its tap key, its single Layout becomes one always-true layout, and its Touch Tap
// Commands give one conditional command.
void sdCheckOlderEncoder(SDConfiguration& document) {
    const SDEncoder& encoder = document.multiEncoders[0].encoders[0];
    EXPECT_EQ(encoder.functionName, "old");
    EXPECT_EQ(encoder.encoderLogicDataref.getName(), "test/int");
    EXPECT_EQ(encoder.touchTapKey.logicDataref.getName(), "test/int");
    ASSERT_EQ(encoder.layouts.itemCount(), 1);
    EXPECT_EQ(encoder.layouts.items[0].layoutText, "abc");
    EXPECT_EQ(encoder.layouts.items[0].logicTest.type, LogicTest::kAlwaysTrue);
    EXPECT_EQ(encoder.touchTapKey.conditionalCommands.itemCount(), 1);
}

void sdCheckKeptBeforeBadComments(SDConfiguration& document) {
    EXPECT_EQ(document.keys[0].name, "first") << "what was read before stays";
}

// Each case gives the file text, whether the load reports success, the log line it must write, and
// what must be left in the document. Key indexes outside 0 to 511 are skipped quietly, while a
// member of the wrong type ends the load or is skipped with a warning, depending on the member.
const SdEdgeCase kSdEdgeCases[] = {
    {"KeyIndexOutOfRangeIsSkipped",
     R"({"Comments": "", "Keys": {"0": {"Key Index": 512, "Key": {"Name": "a", "Comments": ""}},
                                 "1": {"Key Index": -1, "Key": {"Name": "b", "Comments": ""}},
                                 "2": {"Key Index": 1e300, "Key": {"Name": "c", "Comments": ""}}}})",
     true, "", sdCheckNoKeys},
    {"NoKeyIndexEndsTheLoad",
     R"({"Comments": "", "Keys": {"0": {"Key Index": 0, "Key": {"Name": "first", "Comments": ""}},
                                 "1": {"Key": {"Name": "second", "Comments": ""}}}})",
     false, "[ERROR] Unexpected error Reading Tovenal Configuration: %s (\"Key Index\" is missing)",
     sdCheckFirstKeyOnly},
    {"AKeyIndexThatIsNoNumberEndsTheLoad",
     R"({"Comments": "", "Keys": {"0": {"Key Index": true, "Key": {"Name": "x", "Comments": ""}}}})", false,
     "[ERROR] Unexpected error Reading Tovenal Configuration: %s (\"Key Index\" is true or false where a "
     "number "
     "belongs)",
     sdCheckNoKeys},
    {"AMissingListEntryIsSkippedWithAWarning",
     R"({"Comments": "", "Keys": {"0": {"Key Index": 0, "Key": {"Name": "first", "Comments": ""}},
                                 "2": {"Key Index": 4, "Key": {"Name": "after the gap", "Comments": ""}}}})",
     false, "[WARNING] Missing entry 1 of \"Keys\"", sdCheckLaterEntryRead},
    {"AKeyWithoutNameIsAnError",
     R"({"Comments": "", "Keys": {"0": {"Key Index": 7, "Key": {"Comments": ""}}}})", false,
     "Unexpected error reading Stream Deck Device Configuration ", sdCheckNothing},
    {"NoJsonVersionTurnsSingleRotationsIntoContinuous",
     R"({"Comments": "", "MultiEncoders": {"0": {"Encoder Index": 0, "Encoder": {"Name": "d", "Comments": "",
        "Reset Time": 0, "SingleEncoders": {
          "0": {"Function Name": "", "Comments": "", "Use Encoder Dataref": false, "Encoder Dataref Reverse": false,
                "Clockwise Command": {"Name": "", "Mode": "Single"}, "Counterclockwise Command": {"Name": "", "Mode": "Repeat"}}}}}}})",
     true, "", sdCheckSingleBecameContinuous},
    {"JsonVersion2KeepsSingleRotations",
     R"({"Json Version": 2, "Comments": "", "MultiEncoders": {"0": {"Encoder Index": 0, "Encoder": {"Name": "d",
        "Comments": "", "Reset Time": 0, "SingleEncoders": {"0": {"Function Name": "", "Comments": "",
        "Use Encoder Dataref": false, "Encoder Dataref Reverse": false,
        "Clockwise Command": {"Name": "", "Mode": "Single"}}}}}}})",
     true, "", sdCheckSingleKept},
    {"ALayoutOfTwoCharactersComesBackEmpty",
     R"({"Json Version": 2, "Comments": "", "MultiEncoders": {"0": {"Encoder Index": 0, "Encoder": {"Name": "d",
        "Comments": "", "Reset Time": 0, "SingleEncoders": {"0": {"Function Name": "", "Comments": "",
        "Use Encoder Dataref": false, "Encoder Dataref Reverse": false, "Tap Touch": {"Name": "", "Comments": "",
        "Layouts": {"0": {"BASE64": "YW"}, "1": {"BASE64": "YWJj"}}}}}}}}})",
     true, "", sdCheckShortLayoutEmpty},
    {"ALayoutThatDoesNotDecodeIsAnError",
     R"({"Json Version": 2, "Comments": "", "MultiEncoders": {"0": {"Encoder Index": 0, "Encoder": {"Name": "d",
        "Comments": "", "Reset Time": 0, "SingleEncoders": {"0": {"Function Name": "", "Comments": "",
        "Use Encoder Dataref": false, "Encoder Dataref Reverse": false, "Tap Touch": {"Name": "", "Comments": "",
        "Layouts": {"0": {"BASE64": "not base64!"}}}}}}}}})",
     false, "Error in encoder definition 0:", sdCheckNothing},
    {"ResetTimeIsCutAndSaturated",
     R"({"Comments": "", "MultiEncoders": {
        "0": {"Encoder Index": 0, "Encoder": {"Name": "a", "Comments": "", "Reset Time": 2.9}},
        "1": {"Encoder Index": 1, "Encoder": {"Name": "b", "Comments": "", "Reset Time": 1e30}},
        "2": {"Encoder Index": 2, "Encoder": {"Name": "c", "Comments": "", "Reset Time": -99999999999}}}})",
     true, "", sdCheckResetTimes},
    {"AResetTimeThatIsNoNumberIsAnError",
     R"({"Comments": "", "MultiEncoders": {"0": {"Encoder Index": 0, "Encoder": {"Name": "a", "Comments": "",
        "Reset Time": "5"}}}})",
     false, "Unexpected error reading Stream Deck Device Configuration ", sdCheckNothing},
    {"TheOlderEncoderFormIsRead",
     R"({"Json Version": 2, "Comments": "", "MultiEncoders": {"0": {"Encoder Index": 0, "Encoder": {"Name": "d",
        "Comments": "", "Reset Time": 0, "SingleEncoders": {"0": {"Name": "old", "Comments": "",
        "Logic Dataref": {"Dataref Name": "test/int", "Dataref Index": 0, "Min": "", "Max": "",
                          "Increment Amount": "", "Increment Mode": "None"}, "Use Encoder Dataref": false,
        "Encoder Dataref Reverse": false, "Layout": "YWJj",
        "Touch Tap Commands": {"0": {"Command Set": {}}}}}}}}})",
     true, "", sdCheckOlderEncoder},
    {"MissingRootCommentsEndTheLoad",
     R"({"Keys": {"0": {"Key Index": 0, "Key": {"Name": "first", "Comments": ""}}}})", false,
     "[ERROR] Unexpected error Reading Tovenal Configuration: %s (\"Comments\" is missing)",
     sdCheckKeptBeforeBadComments},
    {"KeysThatAreAnArrayAreSkipped", R"({"Comments": "", "Keys": [{"Key Index": 0}], "Prefix": "P"})", false,
     "[WARNING] \"Keys\" is an array where an object belongs: skipped", sdCheckPrefixReadWithoutKeys},
    {"EncodersThatAreTextAreSkipped", R"({"Comments": "", "MultiEncoders": "dials", "Prefix": "P"})", false,
     "[WARNING] \"MultiEncoders\" is text where an object belongs: skipped", sdCheckPrefixReadWithoutKeys},
    {"CommentsThatAreAnObjectEndTheLoad", R"({"Comments": {"Text": ""}})", false,
     "[ERROR] Unexpected error Reading Tovenal Configuration: %s (\"Comments\" is an object where text "
     "belongs)",
     sdCheckNothing},
    {"ARootThatIsAnArrayEndsTheLoad", R"([{"Comments": ""}])", false,
     "[ERROR] Unexpected error Reading Tovenal Configuration: %s (the file holds an array where an object "
     "belongs)",
     sdCheckNothing},
    {"NotJsonEndsTheLoad", "{ not json", false,
     "[ERROR] Unexpected error Reading Tovenal Configuration: %s (the JSON breaks at line 1, column 4)",
     sdCheckNoKeys},
};

// Shares the fixture's document and helpers, with one edge case per instance.
class StreamDeckEdgeTest : public StreamDeckFixture, public ::testing::WithParamInterface<SdEdgeCase> {};

TEST_P(StreamDeckEdgeTest, LoadsAndReports) {
    const SdEdgeCase& edge = GetParam();
    // Reported success must match the case; the log is shown on failure.
    EXPECT_EQ(loadStreamDeckText(edge.fileText), edge.loads) << host->logText();
    std::string expected = edge.expectedLine;
    // Only the first %s is replaced; no case holds two.
    const std::size_t placeholder = expected.find("%s");
    if (placeholder != std::string::npos)
        expected.replace(placeholder, 2, path("sd.json"));
    // An empty expected line means the whole log must be empty, so a clean load may write nothing
    // at all.
    if (expected.empty()) {
        EXPECT_EQ(host->logText(), "");
    } else {
        // Appending the newline makes the expected text the end of a log line, not just any
        // substring.
        EXPECT_NE(host->logText().find(expected + "\n"), std::string::npos) << host->logText();
    }
    // Every failed load, even one that only warned, opens one log window with this title.
    if (!edge.loads) {
        EXPECT_EQ(logWindows, std::vector<std::string>{"Error(s) in the Stream Deck configuration files"});
    }
    edge.check(*document);
}

INSTANTIATE_TEST_SUITE_P(Files, StreamDeckEdgeTest, ::testing::ValuesIn(kSdEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A load of a missing file fails, says so in the log and in a window, and leaves the document's
// keys alone; only filePath takes the new path.
TEST_F(StreamDeckFileTest, AMissingFileLeavesTheDocumentAndSaysSo) {
    document->keys[0].name = "kept";
    host->clearLog();
    EXPECT_FALSE(document->load(path("missing.json")));
    EXPECT_TRUE(
        logHas("[ERROR] Tovenal Stream Deck Configuration: " + path("missing.json") + " does not exist"));
    EXPECT_EQ(logWindows,
              std::vector<std::string>{"Error(s) in the Tovenal Stream Deck configuration files"});
    EXPECT_EQ(document->keys[0].name, "kept");
    EXPECT_EQ(document->filePath, path("missing.json"));
}

// Refused by the read, which names the path and why; it exists, so it is not called missing.
TEST_F(StreamDeckFileTest, APipeInPlaceOfTheFileIsRefusedWithOneLine) {
    document->keys[0].name = "kept";
    // A zero return means the named pipe now sits at the path.
    ASSERT_EQ(mkfifo(path("pipe.json").c_str(), 0644), 0);
    host->clearLog();
    EXPECT_FALSE(document->load(path("pipe.json")));
    // The whole log is this one line.
    EXPECT_EQ(logLines(), std::vector<std::string>{"[ERROR] Not a regular file, not read: " + path("pipe.json")});
    EXPECT_EQ(logWindows,
              std::vector<std::string>{"Error(s) in the Tovenal Stream Deck configuration files"});
    EXPECT_EQ(document->keys[0].name, "kept");
}

// The load restores the log capture setting it found: off before gives off after, and on before
// stays on after a failing load.
TEST_F(StreamDeckFileTest, ALoadLeavesTheLogCaptureAsItFoundIt) {
    ASSERT_TRUE(loadStreamDeckFile({{"Comments", ""}}));
    EXPECT_EQ(getLogCapture(), 0);

    setLogCapture(1);
    // Text that is not JSON fails while capture is on.
    EXPECT_FALSE(loadStreamDeckText("broken"));
    EXPECT_NE(getLogCapture(), 0) << "the sources after it are still captured";
    // A message logged after the load still lands among the captured lines.
    logMessage("[ERROR] a later source");
    const std::vector<std::string> captured = getCapturedLogLines();
    ASSERT_FALSE(captured.empty());
    EXPECT_NE(captured.back().find("a later source"), std::string::npos);
}

// loadForCurrentAircraft tries the aircraft file, then the plugin's default file; with neither, it
// empties the document and still reports success.
TEST_F(StreamDeckFileTest, TheAircraftFileElseTheDefaultElseAnEmptyDocument) {
    const std::string aircraftFile = path("Tovenal-SD_Demo.json");
    const std::string defaultFile = pluginFolder() + "Tovenal-SD.json";
    std::filesystem::remove(aircraftFile);
    std::filesystem::remove(defaultFile);
    // Set beforehand to show that the empty fallback leaves the flag as it was.
    document->loadedFromDefault = true;
    document->keys[0].name = "old";
    EXPECT_TRUE(document->loadForCurrentAircraft());
    EXPECT_FALSE(document->hasContent());
    EXPECT_TRUE(document->loadedFromDefault) << "left as it was";

    // With only a default file, that file is read and marked as coming from the default.
    writePluginFile("Tovenal-SD.json", json{{"Comments", "default"}}.dump());
    EXPECT_TRUE(document->loadForCurrentAircraft());
    EXPECT_EQ(document->comments, "default");
    EXPECT_TRUE(document->loadedFromDefault);

    // The aircraft file, once present, wins over the default and sets both paths to it.
    writeFile("Tovenal-SD_Demo.json", json{{"Comments", "aircraft"}}.dump());
    EXPECT_TRUE(document->loadForCurrentAircraft());
    EXPECT_EQ(document->comments, "aircraft");
    EXPECT_FALSE(document->loadedFromDefault);
    EXPECT_EQ(document->aircraftFilePath, aircraftFile);
    EXPECT_EQ(document->filePath, aircraftFile);
}

// save with an empty path writes the current aircraft's file and clears loadedFromDefault;
// saveAsDefault writes the plugin's default file and leaves the aircraft path alone.
TEST_F(StreamDeckFileTest, SaveWithoutPathWritesTheAircraftFileAndSaveAsDefaultThePluginOne) {
    document->loadedFromDefault = true;
    document->keys[0].name = "saved";
    ASSERT_TRUE(document->save("", false));
    EXPECT_FALSE(document->loadedFromDefault);
    EXPECT_EQ(document->aircraftFilePath, path("Tovenal-SD_Demo.json"));
    EXPECT_NE(readFile(path("Tovenal-SD_Demo.json")).find("\"saved\""), std::string::npos);

    ASSERT_TRUE(document->saveAsDefault());
    EXPECT_NE(readFile(pluginFolder() + "Tovenal-SD.json").find("\"saved\""), std::string::npos);
    EXPECT_EQ(document->aircraftFilePath, path("Tovenal-SD_Demo.json"));
}

// An auto-save of an empty document fails and creates no folder; with content it makes the
// AutoSave folder and one copy there, leaving aircraftFilePath unchanged.
TEST_F(StreamDeckFileTest, AutoSaveWritesADatedCopyIntoACreatedFolderOnlyWithContent) {
    document->aircraftFilePath = "/x/Tovenal-SD_Demo.json";
    EXPECT_FALSE(document->save("", true)) << "an empty document makes no copy";
    EXPECT_FALSE(std::filesystem::exists(pluginFolder() + "AutoSave"));

    // One named multi-encoder is enough content.
    document->multiEncoders[5].name = "dial";
    ASSERT_TRUE(document->save("", true)) << host->logText();
    const std::set<std::string> copies = folderEntries(pluginFolder() + "AutoSave/");
    ASSERT_EQ(copies.size(), 1u);
    const std::string copy = *copies.begin();
    // The copy's name ends with the aircraft path, its slashes turned to underscores, after one
    // more underscore: 24 characters for /x/Tovenal-SD_Demo.json.
    EXPECT_EQ(copy.substr(copy.size() - 24), "__x_Tovenal-SD_Demo.json");
    // The part before that tail is exactly 17 characters, the length of the date and time stamp
    // form in the literal.
    EXPECT_EQ(copy.size(), std::string("2024-05-03_140509").size() + 24);
    EXPECT_EQ(document->aircraftFilePath, "/x/Tovenal-SD_Demo.json");
}

// Where a save cannot write: the old file and the saved text stay, the error line names the path.
struct SdUnwritableCase {
    // Also the parameter's name suffix.
    const char* name;
    bool readOnly;
    bool fullDisk;
    // The cause expected in parentheses at the end of the error line.
    const char* cause;
};

class StreamDeckUnwritableTest : public StreamDeckFixture,
                                 public ::testing::WithParamInterface<SdUnwritableCase> {};

TEST_P(StreamDeckUnwritableTest, AFailedSaveKeepsTheOldFileAndTheSavedText) {
    const std::string target = writeFile("target.json", "old content");
    // Leaves only the owner's read permission, so opening the file for writing is refused.
    if (GetParam().readOnly)
        std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    // Kept to check that a failed save does not move the saved baseline.
    const std::string savedBefore = document->lastSavedText;
    document->keys[0].name = "unsaved edit";
    host->clearLog();

    bool written = true;
    // The full-disk case caps the file size at 64 so the write ends with file too large.
    runWithFileSizeLimit(GetParam().fullDisk, 64, [&] { written = document->save(target, false); });

    EXPECT_FALSE(written);
    EXPECT_TRUE(logHas("[ERROR] Unable to write Tovenal Stream Deck Configuration: " + target + " (" +
                       GetParam().cause + ")"))
        << host->logText();
    // The target keeps its old content, and the edit stays unsaved.
    EXPECT_EQ(readFile(target), "old content");
    EXPECT_EQ(document->lastSavedText, savedBefore);
    EXPECT_TRUE(document->hasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(Places, StreamDeckUnwritableTest,
                         ::testing::Values(SdUnwritableCase{"ReadOnlyFile", true, false, "the file is read-only"},
                                           SdUnwritableCase{"FullDisk", false, true, "file too large"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of keys named by the list, in slots from 0 on, with one multi-encoder and one
// expressive command.
std::string sdAppendFileText(const std::vector<std::string>& keyNames, const std::string& comments) {
    json file;
    file["Json Version"] = 2;
    file["Comments"] = comments;
    for (std::size_t i = 0; i < keyNames.size(); ++i) {
        json& entry = file["Keys"][std::to_string(i)];
        entry["Key Index"] = i;
        entry["Key"] = {{"Name", keyNames[i]}, {"Comments", keyNames[i].empty() ? "unnamed" : ""}};
    }
    file["MultiEncoders"]["0"] = {{"Encoder Index", 0},
                                  {"Encoder", {{"Name", "dial"}, {"Comments", ""}, {"Reset Time", 0}}}};
    file["Expressive Commands"]["0"] = {{"Name", "appended"}, {"Expression", "1"}};
    // Indented by four spaces.
    return file.dump(4);
}

// A key whose name the document already holds replaces it in its own slot, new keys take the free
// slots in order, and the document comments are joined.
TEST_F(StreamDeckFileTest, AppendReplacesByNameAndFillsFreeSlots) {
    document->keys[0].name = "own";
    document->keys[1].name = "shared";
    document->keys[1].comments = "before";
    document->comments = "mine.";
    // Rebuilds the name lookup after the direct edits above, so append sees the existing names.
    document->rebuildNameMaps();
    writeFile("append.json", sdAppendFileText({"shared", "new", ""}, "theirs."));

    // append returns false whenever it has something to report, here one replaced key.
    EXPECT_FALSE(document->append(path("append.json")));

    EXPECT_EQ(document->keys[0].name, "own");
    EXPECT_EQ(document->keys[1].comments, "") << "replaced at its own index";
    EXPECT_EQ(document->keys[2].name, "new");
    EXPECT_EQ(document->keys[3].comments, "unnamed") << "an unnamed key takes the next free slot";
    EXPECT_EQ(document->findMultiEncoder("dial"), 0);
    EXPECT_EQ(document->comments, "mine.theirs.");
    // All findings come in one Append Results box, one line each.
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Append Results");
    EXPECT_EQ(shown[0].text, "[WARNING]Existing Key: shared was replaced\n");
    EXPECT_TRUE(document->hasUnsavedChanges());

    // The same file again: shared, new and dial now all exist and are reported replaced, the
    // unnamed key takes slot 4, and the expressive command is added a second time rather than
    // replaced.
    EXPECT_FALSE(document->append(path("append.json")));
    EXPECT_EQ(document->comments, "mine.theirs.theirs.");
    EXPECT_EQ(document->expressiveCommands.size(), 2u);
    EXPECT_EQ(document->keys[4].comments, "unnamed");
    const std::vector<MessageBoxRequest> second = takeBoxes();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, "[WARNING]Existing Key: shared was replaced\n"
                              "[WARNING]Existing Key: new was replaced\n"
                              "[WARNING]Existing Encoder: dial was replaced\n");
}

// 510 named keys leave slots 510 and 511 free, so the third appended key has nowhere to go and is
// reported as an error.
TEST_F(StreamDeckFileTest, AppendReportsTheKeysThatFindNoRoom) {
    for (int i = 0; i < 510; ++i)
        document->keys[static_cast<std::size_t>(i)].name = "own " + std::to_string(i);
    document->rebuildNameMaps();
    writeFile("append.json", sdAppendFileText({"a", "b", "c"}, ""));

    EXPECT_FALSE(document->append(path("append.json")));

    EXPECT_EQ(document->keys[510].name, "a");
    EXPECT_EQ(document->keys[511].name, "b");
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "[ERROR]No room to append key: c\n");
}

// Within one file a repeated name replaces the key appended just before it, so both land in slot 0
// and slot 1 stays empty.
TEST_F(StreamDeckFileTest, TheSecondOfTwoKeysOfOneNameReplacesTheFirstAppended) {
    writeFile("append.json", sdAppendFileText({"twin", "twin"}, ""));
    EXPECT_FALSE(document->append(path("append.json")));
    EXPECT_EQ(document->findKey("twin"), 0);
    EXPECT_FALSE(document->keys[1].hasContent());
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "[WARNING]Existing Key: twin was replaced\n");
}

// A clean append returns true and shows no box.
TEST_F(StreamDeckFileTest, AnAppendWithNothingToReportShowsNoBox) {
    writeFile("append.json", sdAppendFileText({"fresh"}, ""));
    EXPECT_TRUE(document->append(path("append.json")));
    EXPECT_TRUE(takeBoxes().empty());
}

} // namespace
