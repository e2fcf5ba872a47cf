// A configuration file that did not load, saved over from each of the three editors in the xpsim
// program: a "Warning" box asks first whatever the document holds, Cancel keeps the user's bytes,
// and Ok keeps them as a copy in the AutoSave folder before the file is replaced.
#include "tests/ui/ScenarioInput.h"
#include "xpsim/TemporaryRoot.h"
#include "tests/ui/ProgramRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ufs = std::filesystem;

namespace {

const char* const kKeypadEditor = "\"Tovenal Configuration Editor\"";
const char* const kStreamDeckEditor = "\"Stream Deck Configuration Editor\"";
const char* const kXTouchEditor = "\"X-Touch Configuration\"";

// The box is centred on the 1920 x 1080 screen; its three paragraphs put the buttons here.
std::string answerWarning(bool ok) {
    const std::string at = ok ? "950 479" : "905 479";
    return "frames 5\nwindow Warning\nmouse " + at + " down\nframes 1\nmouse " + at + " up\nframes 5\n";
}

// The box opened in front, should another window have come over it since.
std::string answerFrontWarning(bool ok) {
    return "frames 5\nmouse-window Warning 5 5 down\nframes 1\nmouse-window Warning 5 5 up\n" +
           answerWarning(ok);
}

// Button 8 of the first X-Touch Mini pressed: the editor shows it, and its Save.
// Each load of the aircraft's files counts 2: the first load, then the next.
const std::string kFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kSecondLoad = "until QNT/Tovenal/ConfigLoadCounter = 4 60\n";

const std::string kXTouchSelectButton = "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n";

struct EditorCase {
    const char* name;
    const char* file;     // in Aircraft/Demo/
    std::string open;     // the editor opened once the aircraft's files loaded
    std::string edit;     // one name or comment typed
    std::string save;     // what asks to write the file
    std::string editedIn; // a text the written file holds after the edit
};

const std::vector<EditorCase>& editorCases() {
    static const std::vector<EditorCase> cases = {
        {"Keypad", "X-Keys_Demo.json",
         "xkeys add XK-80\n" + kFirstLoad + "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n",
         clickInWindow(kKeypadEditor, 480, 62) + typedAndShown("Mine"), clickInWindow(kKeypadEditor, 932, 10),
         "Mine"},
        {"StreamDeck", "Tovenal-SD_Demo.json",
         kFirstLoad + "command QNT/Tovenal/Toggle_StreamDeck_Editor\nframes 3\n",
         clickInWindow(kStreamDeckEditor, 647, 38) + clickInWindow(kStreamDeckEditor, 300, 150) +
             typedAndShown("Mine"),
         clickInWindow(kStreamDeckEditor, 20, 10) + clickInWindow(kStreamDeckEditor, 40, 33), "Mine"},
        {"XTouchSave", "X-Touch-0_Demo.json",
         "xtouch add\n" + kFirstLoad + "menu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 3\n",
         kXTouchSelectButton + clickInWindow(kXTouchEditor, 420, 98) + typedAndShown("Mine"),
         clickInWindow(kXTouchEditor, 992, 66), "Mine"},
        {"XTouchClose", "X-Touch-0_Demo.json",
         "xtouch add\n" + kFirstLoad + "menu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 3\n",
         kXTouchSelectButton + clickInWindow(kXTouchEditor, 420, 98) + typedAndShown("Mine"),
         "command QNT/Tovenal/Toggle_XTouch_Editor\nframes 3\n", "Mine"},
    };
    return cases;
}

// How the file in the editor's place did not load.
enum class Broken {
    NotJson,
    WrongForm,
    WrongKind,
    PartRead,
    ListCut,
    TooLarge,
    Folder,
    LinkToAMissingFile,
    LinkLoop
};

struct UnloadedCase {
    const char* name;
    Broken broken;
};

// Files whose text can be kept before a save replaces them.
const UnloadedCase kUnloadedCases[] = {
    {"NotJson", Broken::NotJson},
    {"WrongForm", Broken::WrongForm},
    {"WrongKind", Broken::WrongKind},
    {"PartRead", Broken::PartRead},
    {"ListCut", Broken::ListCut},
};

// Files that cannot be read, which no save replaces.
const UnloadedCase kUnreadableCases[] = {
    {"TooLarge", Broken::TooLarge},
    {"Folder", Broken::Folder},
    {"LinkToAMissingFile", Broken::LinkToAMissingFile},
    {"LinkLoop", Broken::LinkLoop},
};

class UnloadedFilesProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string aircraftFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }
    std::string autoSaveFolder() const { return root + "Resources/plugins/Tovenal/AutoSave"; }

    int run(const std::string& scenario) {
        const int status = runXpsimOnDemo(root, scenario);
        out = readWholeFile(root + "out.txt");
        return status;
    }

    bool printed(const std::string& text) const { return out.find(text) != std::string::npos; }
    int timesPrinted(const std::string& line) const {
        int count = 0;
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
            ++count;
        }
        return count;
    }
    bool warningShown() const {
        return printed("window \"Warning\" ") && !printed("window \"Warning\" none");
    }
    // The first look for the box found it open.
    bool warningShownFirst() const {
        const size_t first = out.find("window \"Warning\" ");
        return first != std::string::npos && first != out.find("window \"Warning\" none");
    }

    // The AutoSave copies whose text is exactly this.
    int copiesHolding(const std::string& text) const {
        int copies = 0;
        std::error_code error;
        for (const auto& entry : ufs::directory_iterator(autoSaveFolder(), error)) {
            copies += readWholeFile(entry.path().string()) == text ? 1 : 0;
        }
        return copies;
    }

    // The copies kept of files that did not load.
    int notLoadedCopies() const {
        int copies = 0;
        std::error_code error;
        for (const auto& entry : ufs::directory_iterator(autoSaveFolder(), error)) {
            const std::string name = entry.path().filename().string();
            copies += name.size() > 11 && name.compare(name.size() - 11, 11, ".not-loaded") == 0 ? 1 : 0;
        }
        return copies;
    }

    static std::string sampleFile(const std::string& name) {
        return readWholeFile(xpsim::defaultSamplesFolder() + "/Aircraft/Demo/" + name);
    }

    static void writeFile(const std::string& path, const std::string& text) {
        ufs::remove_all(path);
        writeWholeFile(path, text);
    }

    // Puts the broken file in place; returns its bytes ("" for what cannot be read).
    std::string breakFile(const EditorCase& editor, Broken broken) {
        const std::string path = aircraftFile(editor.file);
        const std::string name = editor.file;
        const bool keypad = name.rfind("X-Keys", 0) == 0;
        const bool streamDeck = name.rfind("Tovenal-SD", 0) == 0;
        ufs::remove(path);
        std::string text;
        switch (broken) {
        case Broken::NotJson:
            text = "{ \"my keys\": [1, 2,\n";
            break;
        case Broken::WrongForm:
            text = keypad       ? R"({"Tovenal Configuraton": {"Configuration Comments": {"0": "mine"}}})"
                   : streamDeck ? R"([{"Comments": "mine"}])"
                                : R"({"X-TOUCH-MINI CONFIGURATON": {"JSON VERSION": 2}})";
            break;
        case Broken::WrongKind:
            text = sampleFile(streamDeck ? "X-Keys_Demo.json" : "Tovenal-SD_Demo.json");
            break;
        case Broken::PartRead:
            text =
                keypad
                    ? R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "Part", "SHIFT": {"0": "keys"}}}}})"
                : streamDeck
                    ? R"({"Keys": {"0": {"Key Index": 0, "Name": "Part"}}, "MultiEncoders": [1, 2]})"
                    : R"({"X-TOUCH-MINI CONFIGURATION": {"JSON VERSION": 2, "DUAL_ENCODERS": {}, "BUTTONS": "mine"}})";
            break;
        case Broken::ListCut: {
            // The sample's file with one list entry beyond the last position a list is read to.
            nlohmann::json document = nlohmann::json::parse(sampleFile(name));
            nlohmann::json& list =
                keypad ? document["Tovenal Configuration"]["FORMULAS"]
                : streamDeck
                    ? document["Keys"]
                    : document["X-TOUCH-MINI CONFIGURATION"]["BUTTONS"]["BUTTON 1"]["SHORT_PRESS_COMMANDS"];
            list["100000"] = {{"Name", "beyond"}};
            text = document.dump(1);
            break;
        }
        case Broken::TooLarge: {
            // Larger than any configuration the plugin reads; sparse, so it costs no disk.
            std::ofstream(path, std::ios::binary) << "{ \"mine\": 1 }";
            ufs::resize_file(path, std::uintmax_t{257} * 1024 * 1024);
            return std::string();
        }
        case Broken::Folder:
            ufs::create_directories(path);
            std::ofstream(path + "/mine.txt") << "the user's\n";
            return std::string();
        case Broken::LinkToAMissingFile:
            ufs::create_symlink(path + ".offline/mine.json", path);
            return std::string();
        case Broken::LinkLoop:
            ufs::create_symlink(path, path);
            return std::string();
        }
        writeWholeFile(path, text);
        return text;
    }

    std::string root;
    std::string out;
};

struct UnloadedSaveCase {
    size_t editor;
    UnloadedCase unloaded;
};

template <size_t N> std::vector<UnloadedSaveCase> unloadedSaveCases(const UnloadedCase (&kinds)[N]) {
    std::vector<UnloadedSaveCase> cases;
    for (size_t editor = 0; editor < editorCases().size(); ++editor) {
        for (const UnloadedCase& unloaded : kinds) {
            cases.push_back({editor, unloaded});
        }
    }
    return cases;
}

std::string unloadedSaveCaseName(const testing::TestParamInfo<UnloadedSaveCase>& info) {
    return std::string(editorCases()[info.param.editor].name) + info.param.unloaded.name;
}

class UnloadedFileSaveProgram : public UnloadedFilesProgram,
                                public testing::WithParamInterface<UnloadedSaveCase> {
  protected:
    const EditorCase& editor() const { return editorCases()[GetParam().editor]; }
    Broken broken() const { return GetParam().unloaded.broken; }
    std::string path() const { return aircraftFile(editor().file); }

    // The file as it was broken: bytes, or for those that cannot be read, what shows them kept.
    void expectKept(const std::string& text) const {
        if (broken() == Broken::Folder) {
            EXPECT_TRUE(ufs::is_directory(path()));
            EXPECT_EQ(readWholeFile(path() + "/mine.txt"), "the user's\n");
        } else if (broken() == Broken::LinkToAMissingFile || broken() == Broken::LinkLoop) {
            ASSERT_TRUE(ufs::is_symlink(path()));
            EXPECT_EQ(ufs::read_symlink(path()).string(),
                      broken() == Broken::LinkLoop ? path() : path() + ".offline/mine.json");
        } else if (broken() == Broken::TooLarge) {
            std::ifstream in(path(), std::ios::binary);
            std::string start(13, '\0');
            in.read(&start[0], 13);
            EXPECT_EQ(start, "{ \"mine\": 1 }");
            EXPECT_EQ(ufs::file_size(path()), std::uintmax_t{257} * 1024 * 1024);
        } else {
            EXPECT_TRUE(readWholeFile(path()) == text) << "the file as it was, byte for byte";
        }
    }
};

// An edit first: the document then holds something and differs from what the load left, which
// is where a save used to go through unasked.
TEST_P(UnloadedFileSaveProgram, CancelKeepsTheFileByteForByte) {
    const std::string text = breakFile(editor(), broken());
    ASSERT_EQ(run(editor().open + editor().edit + editor().save + answerWarning(false) + "window Warning\n"),
              0)
        << out;
    EXPECT_TRUE(warningShownFirst()) << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << "Cancel closed the box\n" << out;
    expectKept(text);
}

TEST_P(UnloadedFileSaveProgram, OkKeepsTheOldTextBesideTheAutoSaveCopiesThenReplacesTheFile) {
    const std::string text = breakFile(editor(), broken());
    ASSERT_EQ(run(editor().open + editor().edit + editor().save + answerWarning(true)), 0) << out;
    EXPECT_TRUE(warningShown()) << out;
    EXPECT_EQ(copiesHolding(text), 1) << out;
    const std::string written = readWholeFile(path());
    EXPECT_NE(written.find(editor().editedIn), std::string::npos) << "the edit was saved\n" << written;
    EXPECT_TRUE(nlohmann::json::accept(written)) << "a whole configuration";
}

INSTANTIATE_TEST_SUITE_P(EditorsAndFiles, UnloadedFileSaveProgram,
                         testing::ValuesIn(unloadedSaveCases(kUnloadedCases)), unloadedSaveCaseName);

// The editor's edit with another text typed.
std::string typing(std::string edit, const std::string& text) {
    const std::string typed = typedAndShown("Mine");
    return edit.replace(edit.find(typed), typed.size(), typedAndShown(text));
}

class ReplacedFileProgram : public UnloadedFilesProgram, public testing::WithParamInterface<size_t> {};

// Once Ok replaced the file, the file is the editor's own: the next Save writes at once, asks
// nothing and keeps no second copy.
TEST_P(ReplacedFileProgram, TheNextSaveWritesWithoutAskingOrCopyingAgain) {
    const EditorCase& editor = editorCases()[GetParam()];
    breakFile(editor, Broken::NotJson);
    ASSERT_EQ(run(editor.open + editor.edit + editor.save + answerWarning(true) +
                  typing(editor.edit, "Again") + editor.save),
              0)
        << out;
    EXPECT_NE(readWholeFile(aircraftFile(editor.file)).find("Again"), std::string::npos) << out;
    EXPECT_EQ(notLoadedCopies(), 1) << out;
}

// The editors whose Save can be clicked again while they stay open.
INSTANTIATE_TEST_SUITE_P(Editors, ReplacedFileProgram, testing::Values(size_t{0}, size_t{1}, size_t{2}),
                         [](const auto& info) { return std::string(editorCases()[info.param].name); });

// A file that cannot be read is named at the load with its cause; a save's box says only that it
// is not replaced, and the file stays as it is.
class UnreadableFileSaveProgram : public UnloadedFileSaveProgram {};

TEST_P(UnreadableFileSaveProgram, TheBoxSaysTheFileIsNotReplacedAndItIsKept) {
    const std::string text = breakFile(editor(), broken());
    ASSERT_EQ(run(editor().open + editor().edit + editor().save + "frames 5\nwindow Warning\n"), 0) << out;
    EXPECT_TRUE(warningShown()) << out;
    EXPECT_TRUE(printed("[ERROR] Not replaced: " + path() + " did not load (")) << out;
    EXPECT_FALSE(printed("did not load and its text could not be kept")) << "no replacement was tried\n"
                                                                         << out;
    EXPECT_EQ(notLoadedCopies(), 0);
    expectKept(text);
}

INSTANTIATE_TEST_SUITE_P(EditorsAndFiles, UnreadableFileSaveProgram,
                         testing::ValuesIn(unloadedSaveCases(kUnreadableCases)), unloadedSaveCaseName);

// Each configuration file and each settings file a folder: each named once per load, none taken
// as absent (the keypad load used to write its configuration over the folder).
TEST_F(UnloadedFilesProgram, FoldersInPlaceOfFilesAreNamedOnceAndNotWrittenOver) {
    const std::vector<std::string> folders = {
        aircraftFile("X-Keys_Demo.json"), aircraftFile("Tovenal-SD_Demo.json"),
        aircraftFile("X-Touch-0_Demo.json"), aircraftFile("X-Keys_Demo.ini"),
        root + "Resources/plugins/Tovenal/Tovenal.ini"};
    for (const std::string& folder : folders) {
        ufs::remove(folder);
        ufs::create_directories(folder);
    }
    ASSERT_EQ(run("xtouch add\n" + kFirstLoad), 0) << out;
    for (const std::string& folder : folders) {
        EXPECT_EQ(timesPrinted("[ERROR] Not a regular file, not read: " + folder + "\n"), 1) << folder << "\n"
                                                                                             << out;
        EXPECT_TRUE(ufs::is_directory(folder));
    }
    EXPECT_FALSE(printed("Unable to write Tovenal Configuration")) << out;
    EXPECT_FALSE(printed("Appending: ")) << "the default file is not loaded in its place\n" << out;
}

// The editors opened in the first frames, before the aircraft's files first load: nothing was
// edited, so no box, and the X-Touch Mini's AutoSave writes a dated copy, not the aircraft's file.
TEST_F(UnloadedFilesProgram, EditorsOpenBeforeTheFirstLoadWarnOfNothingAndAutoSaveOnlyCopies) {
    const std::string xtouchFile = aircraftFile("X-Touch-0_Demo.json");
    const std::string xtouchText = readWholeFile(xtouchFile);
    ASSERT_EQ(run("xtouch add\ncommand QNT/Tovenal/Toggle_StreamDeck_Editor\n"
                  "menu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 1\n" +
                  kFirstLoad + "frames 5\nwindow Warning\n"),
              0)
        << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << out;
    EXPECT_FALSE(printed("You had made changes")) << out;
    EXPECT_TRUE(readWholeFile(xtouchFile) == xtouchText) << "an AutoSave never writes the aircraft's file";
    int copies = 0;
    std::error_code error;
    for (const auto& entry : ufs::directory_iterator(autoSaveFolder(), error)) {
        const std::string name = entry.path().filename().string();
        copies += name.size() > 20 && name.compare(name.size() - 20, 20, "_X-Touch-0_Demo.json") == 0 ? 1 : 0;
    }
    EXPECT_GE(copies, 1) << "the dated copy";
}

// A Save over a file that loaded asks nothing and keeps no copy of it.
class LoadedFileSaveProgram : public UnloadedFilesProgram, public testing::WithParamInterface<size_t> {};

TEST_P(LoadedFileSaveProgram, SavingOverAFileThatLoadedKeepsNoCopyAndSaysNothingOfIt) {
    const EditorCase& editor = editorCases()[GetParam()];
    ASSERT_EQ(run(editor.open + editor.edit + editor.save + "window Warning\n"), 0) << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << out;
    EXPECT_FALSE(printed("did not load")) << out;
    EXPECT_EQ(notLoadedCopies(), 0);
    EXPECT_NE(readWholeFile(aircraftFile(editor.file)).find(editor.editedIn), std::string::npos)
        << "the edit was saved";
}

INSTANTIATE_TEST_SUITE_P(Editors, LoadedFileSaveProgram, testing::Range(size_t{0}, editorCases().size()),
                         [](const auto& info) { return std::string(editorCases()[info.param].name); });

// Lists far longer than a thousand, as the editors build them: the load reads them whole and the
// editor's Save, asking nothing, writes every entry back.
TEST_F(UnloadedFilesProgram, ListsOfMoreThanAThousandEntriesAreSavedWhole) {
    constexpr std::size_t kEntries = 1100;
    nlohmann::json document = nlohmann::json::parse(sampleFile("X-Keys_Demo.json"));
    nlohmann::json& configuration = document["Tovenal Configuration"];
    const nlohmann::json formula = configuration["FORMULAS"]["0"];
    nlohmann::json& commands =
        configuration["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["0"]["Default Command Set"]["Commands"];
    for (std::size_t i = 0; i < kEntries; ++i) {
        nlohmann::json copy = formula;
        const std::string number = std::to_string(i);
        copy["Name"] = "Formula " + number;
        copy["ID"] = std::string(32 - number.size(), 'a') + number;
        configuration["FORMULAS"][number] = copy;
        commands[number] = commands["0"];
    }
    writeFile(aircraftFile("X-Keys_Demo.json"), document.dump(1));
    const EditorCase& keypad = editorCases()[0];
    ASSERT_EQ(run(keypad.open + keypad.edit + keypad.save + "window Warning\n"), 0) << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << out;
    EXPECT_FALSE(printed("were ignored")) << out;
    const nlohmann::json saved =
        nlohmann::json::parse(readWholeFile(aircraftFile("X-Keys_Demo.json")), nullptr, false);
    ASSERT_TRUE(saved.is_object());
    const nlohmann::json& written = saved["Tovenal Configuration"];
    EXPECT_NE(written.dump().find(keypad.editedIn), std::string::npos) << "the edit was saved";
    EXPECT_EQ(written["FORMULAS"].size(), kEntries);
    EXPECT_EQ(written["FORMULAS"][std::to_string(kEntries - 1)]["Name"],
              "Formula " + std::to_string(kEntries - 1));
    EXPECT_EQ(written["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["0"]["Default Command Set"]["Commands"].size(),
              kEntries);
}

// The plugin's default keypad file, read in place of an aircraft file that is missing, did not
// load: "Save As Default Configuration" asks before it replaces it, as for the aircraft's own file.
class DefaultKeypadFileProgram : public UnloadedFilesProgram, public testing::WithParamInterface<bool> {};

TEST_P(DefaultKeypadFileProgram, SaveAsDefaultAsksBeforeReplacingTheDefaultFileThatDidNotLoad) {
    const bool ok = GetParam();
    const std::string defaultFile = root + "Resources/plugins/Tovenal/X-Keys.json";
    const std::string text = "{\n";
    ufs::remove(aircraftFile("X-Keys_Demo.json"));
    writeFile(defaultFile, text);
    const std::string saveAsDefault = clickInWindow(kKeypadEditor, 15, 10) + clickInWindow(kKeypadEditor, 60, 107);
    ASSERT_EQ(run(editorCases()[0].open + saveAsDefault + answerWarning(ok) + "window Warning\n"), 0) << out;
    ASSERT_TRUE(printed("Appending: " + defaultFile)) << out;
    ASSERT_TRUE(printed("[ERROR] Unexpected error Reading Tovenal Configuration: " + defaultFile +
                        " (the JSON breaks at line 2, column 1)"))
        << out;
    EXPECT_TRUE(warningShownFirst()) << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << out;
    if (!ok) {
        EXPECT_TRUE(readWholeFile(defaultFile) == text) << "the default file as it was, byte for byte";
        EXPECT_EQ(notLoadedCopies(), 0);
        return;
    }
    EXPECT_EQ(copiesHolding(text), 1) << out;
    EXPECT_TRUE(nlohmann::json::accept(readWholeFile(defaultFile))) << "a whole configuration";
}

INSTANTIATE_TEST_SUITE_P(Answers, DefaultKeypadFileProgram, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Ok" : "Cancel"); });

const char* const kLegacyKeyFile =
    "Label,Notes,Unit,Shift,Key,Logic Dataref,Scale,Bank 1 Blink,Blue Blink,Red On,Red Blink,Command Test,"
    "Default Commands,True Commands,Default Speech,True Speech,Numeric Dataref,Multiply,Min,Max,Increment,"
    "Numeric Speech,Font,Key Colors,Label Text,Font Colors,Unit Name\n"
    "Starter,,0,,0,,,,,,,,sim/engines/engage_starters,,,,,,,,,,,,,,\n";

// The aircraft's keypad file did not load, then the pilot deleted it: its mark went with it, so the
// reload converts the legacy file and writes the JSON file, and a Save writes without asking.
TEST_F(UnloadedFilesProgram, AKeypadFileDeletedAfterItDidNotLoadIsConvertedAtTheReload) {
    const std::string keypadFile = aircraftFile("X-Keys_Demo.json");
    writeFile(keypadFile, "{ \"my keys\": [1, 2,\n");
    writeFile(aircraftFile("X-Keys_Demo.csv"), kLegacyKeyFile);
    ASSERT_EQ(run(kFirstLoad +
                  "remove Aircraft/Demo/X-Keys_Demo.json\ncommand QNT/Tovenal/Reload_Configuration\n" +
                  kSecondLoad),
              0)
        << out;
    ASSERT_TRUE(printed("removed Aircraft/Demo/X-Keys_Demo.json")) << out;
    EXPECT_FALSE(printed("Not replaced")) << out;
    const std::string written = readWholeFile(keypadFile);
    EXPECT_TRUE(nlohmann::json::accept(written)) << out;
    EXPECT_NE(written.find("sim/engines/engage_starters"), std::string::npos) << "the converted key\n"
                                                                              << written;
}

TEST_F(UnloadedFilesProgram, AKeypadFileDeletedAfterItDidNotLoadIsSavedWithoutAsking) {
    const std::string keypadFile = aircraftFile("X-Keys_Demo.json");
    writeFile(keypadFile, "{ \"my keys\": [1, 2,\n");
    const EditorCase& keypad = editorCases()[0];
    ASSERT_EQ(run(keypad.open + "remove Aircraft/Demo/X-Keys_Demo.json\n" + keypad.edit + keypad.save +
                  "frames 5\nwindow Warning\n"),
              0)
        << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << "no box for a file that is gone\n" << out;
    EXPECT_NE(readWholeFile(keypadFile).find(keypad.editedIn), std::string::npos) << out;
    EXPECT_EQ(notLoadedCopies(), 0);
}

// Save on the Demo aircraft's broken file opens the box; the pilot loads another aircraft whose
// file is broken too, then presses Ok: the document the box asked about is gone, so neither file
// is written.
class AircraftChangeUnderBoxProgram : public UnloadedFilesProgram,
                                      public testing::WithParamInterface<size_t> {};

TEST_P(AircraftChangeUnderBoxProgram, OkAfterAnotherAircraftLoadedWritesNeitherFile) {
    const EditorCase& editor = editorCases()[GetParam()];
    xpsim::addBareAircraft(root, "Other");
    std::string otherName = editor.file;
    otherName.replace(otherName.find("Demo"), 4, "Other");
    const std::string demoFile = aircraftFile(editor.file);
    const std::string otherFile = root + "Aircraft/Other/" + otherName;
    const std::string demoText = "{ \"my keys\": [1, 2,\n";
    const std::string otherText = "{ \"their keys\": [3,\n";
    writeFile(demoFile, demoText);
    writeFile(otherFile, otherText);
    const std::string select = GetParam() == 2 ? kXTouchSelectButton : std::string();
    ASSERT_EQ(run(editor.open + select + editor.save + "frames 5\nwindow Warning\n" +
                  "aircraft Aircraft/Other/Other.acf\n" + kSecondLoad + answerFrontWarning(true) +
                  "window Warning\n"),
              0)
        << out;
    ASSERT_TRUE(warningShownFirst()) << out;
    ASSERT_TRUE(printed("aircraft Aircraft/Other/Other.acf loaded")) << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << out;
    EXPECT_TRUE(readWholeFile(otherFile) == otherText) << "the other aircraft's file, byte for byte\n" << out;
    EXPECT_TRUE(readWholeFile(demoFile) == demoText) << "the file the box named, byte for byte";
    EXPECT_EQ(notLoadedCopies(), 0);
    EXPECT_TRUE(printed("[WARNING] Not saved: " + demoFile)) << out;
}

INSTANTIATE_TEST_SUITE_P(Editors, AircraftChangeUnderBoxProgram,
                         testing::Values(size_t{0}, size_t{1}, size_t{2}),
                         [](const auto& info) { return std::string(editorCases()[info.param].name); });

// Save on the broken file opens the box; the pilot loads the same aircraft again, or reloads the
// configuration files, then presses Ok: the path is the same, but the document the box asked
// about was read anew, so nothing is written.
struct SameAircraftReload {
    const char* name;
    const char* lines;
};

const SameAircraftReload kSameAircraftReloads[] = {
    {"AircraftLoaded", "aircraft Aircraft/Demo/Demo.acf\n"},
    {"ConfigurationReloaded", "command QNT/Tovenal/Reload_Configuration\n"},
};

struct SameAircraftCase {
    size_t editor;
    SameAircraftReload reload;
};

std::vector<SameAircraftCase> sameAircraftCases() {
    std::vector<SameAircraftCase> cases;
    for (size_t editor : {size_t{0}, size_t{1}, size_t{2}}) {
        for (const SameAircraftReload& reload : kSameAircraftReloads) {
            cases.push_back({editor, reload});
        }
    }
    return cases;
}

class SameAircraftUnderBoxProgram : public UnloadedFilesProgram,
                                    public testing::WithParamInterface<SameAircraftCase> {};

TEST_P(SameAircraftUnderBoxProgram, OkAfterTheSameAircraftReloadedWritesNothing) {
    const EditorCase& editor = editorCases()[GetParam().editor];
    const std::string file = aircraftFile(editor.file);
    const std::string text = "{ \"my keys\": [1, 2,\n";
    writeFile(file, text);
    const std::string select = GetParam().editor == 2 ? kXTouchSelectButton : std::string();
    ASSERT_EQ(run(editor.open + select + editor.save + "frames 5\nwindow Warning\n" +
                  GetParam().reload.lines + kSecondLoad + answerFrontWarning(true) + "window Warning\n"),
              0)
        << out;
    ASSERT_TRUE(warningShownFirst()) << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << out;
    EXPECT_TRUE(readWholeFile(file) == text) << "the file the box named, byte for byte\n" << out;
    EXPECT_EQ(notLoadedCopies(), 0);
    EXPECT_TRUE(printed("[WARNING] Not saved: " + file)) << out;
}

INSTANTIATE_TEST_SUITE_P(EditorsAndReloads, SameAircraftUnderBoxProgram, testing::ValuesIn(sameAircraftCases()),
                         [](const auto& info) {
                             return std::string(editorCases()[info.param.editor].name) + info.param.reload.name;
                         });

// Two X-Touch Minis with ids 0 and 2, each with a broken file: a Save opens one box per file, and
// each box's Ok replaces only the file it names.
TEST_F(UnloadedFilesProgram, EachXTouchBoxReplacesOnlyItsOwnDevicesFile) {
    const std::string files[] = {aircraftFile("X-Touch-1_Demo.json"), aircraftFile("X-Touch-3_Demo.json")};
    const std::string texts[] = {"{ \"first\": [1,\n", "{ \"second\": [2,\n"};
    for (int i = 0; i < 2; ++i) {
        writeFile(files[i], texts[i]);
    }
    ASSERT_EQ(run("xtouch add\nxtouch add\nxtouch send 1 F0 40 41 42 51 02 00 00 00 00 00 00 00 F7\n" +
                  kFirstLoad + "menu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 3\n" +
                  kXTouchSelectButton + clickInWindow(kXTouchEditor, 992, 66) + answerFrontWarning(true) +
                  answerFrontWarning(false) + "window Warning\n"),
              0)
        << out;
    for (const std::string& file : files) {
        ASSERT_TRUE(printed("[ERROR] Unexpected error Reading X-Touch Mini Configuration: " + file)) << out;
    }
    EXPECT_TRUE(printed("window \"Warning\" none")) << "Cancel closed the second box\n" << out;
    const bool firstKept = readWholeFile(files[0]) == texts[0];
    const bool secondKept = readWholeFile(files[1]) == texts[1];
    EXPECT_NE(firstKept, secondKept) << "one file replaced, the other byte for byte\n" << out;
    const int replaced = firstKept ? 1 : 0;
    EXPECT_EQ(copiesHolding(texts[replaced]), 1);
    EXPECT_EQ(notLoadedCopies(), 1);
    EXPECT_TRUE(nlohmann::json::accept(readWholeFile(files[replaced])));
}

// A number too large for a double, in each kind of configuration file: the log says what was met.
TEST_F(UnloadedFilesProgram, ANumberTooLargeForADoubleIsNamedInEachReadersError) {
    const std::string files[] = {aircraftFile("X-Keys_Demo.json"), aircraftFile("Tovenal-SD_Demo.json"),
                                 aircraftFile("X-Touch-0_Demo.json")};
    for (const std::string& file : files) {
        writeFile(file, "{\"Tovenal Configuration\": {\"Json Version\": 1e999}}\n");
    }
    ASSERT_EQ(run("xtouch add\n" + kFirstLoad), 0) << out;
    for (const std::string& file : files) {
        EXPECT_TRUE(printed(file + " (number overflow parsing '1e999')")) << file << "\n" << out;
    }
}

} // namespace
