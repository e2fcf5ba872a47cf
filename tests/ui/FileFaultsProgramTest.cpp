// Tovenal.xpl in the xpsim program with files that once made it read for minutes, fail its saves
// or report problems without their cause: each run must end quickly, write what it should and
// say why a file could not be read or written.
#include "tests/TemporaryFolder.h"
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"
#include "tests/ui/ScenarioInput.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each load of the aircraft's files counts 2: the first load, then the next.
const std::string kFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kSecondLoad = "until QNT/Tovenal/ConfigLoadCounter = 4 60\n";

const std::string kLegacyHeader =
    "Label,Notes,Unit,Shift,Key,Logic Dataref,Scale,Bank 1 Blink,Blue Blink,Red On,"
    "Red Blink,Command Test,Default Commands,True Commands,Default Speech,True Speech,"
    "Numeric Dataref,Multiply,Min,Max,Increment,Numeric Speech,Font,Key Colors,"
    "Label Text,Font Colors,Unit Name";

class FileFaultsProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        fs::create_directories(pluginFolder() + "include");
    }

    void TearDown() override {
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        std::error_code error; // a link loop is no folder
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_directory(error) && !entry.is_symlink(error)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
            }
        }
        xpsim::removeFolder(root);
    }

    std::string pluginFolder() const { return root + "Resources/plugins/Tovenal/"; }
    std::string demoFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }

    // The exit status. `wrapper` runs the program (as another user, in a mount namespace); the
    // output goes to a folder of the test's own, made by this process. A run that hangs is ended
    // by the time limit and fails.
    int run(const std::string& scenario, const std::string& aircraft = "Aircraft/Demo/Demo.acf",
            const std::string& wrapper = std::string()) {
        return runXpsimProgram(root, scenario, aircraft, wrapper, out());
    }

    std::string out() const { return outputFolder.file("out.txt"); }
    std::string output() const { return readText(out()); }
    bool printed(const std::string& text) const { return output().find(text) != std::string::npos; }
    std::size_t timesPrinted(const std::string& text) const {
        const std::string all = output();
        std::size_t count = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
            ++count;
        }
        return count;
    }

    static std::string readText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void writeText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string lines(const std::vector<std::string>& all) {
        std::string text;
        for (const std::string& line : all) {
            text += line + "\r\n";
        }
        return text;
    }

    // An aircraft in its own folder with only an old key file, which the first load converts.
    std::string legacyAircraft(const std::string& folder, const std::string& name) {
        const std::string path = root + "Aircraft/" + folder + "/";
        fs::create_directories(path);
        writeText(path + name + ".acf", "acf");
        writeText(path + "X-Keys_" + name + ".csv", lines({kLegacyHeader, "Legacy key,,0,,4"}));
        return path;
    }

    std::vector<std::string> autoSaveCopies() const {
        std::vector<std::string> names;
        if (fs::is_directory(pluginFolder() + "AutoSave")) {
            for (const auto& entry : fs::directory_iterator(pluginFolder() + "AutoSave")) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    const TemporaryFolder outputFolder{"tovenal-file-faults-output"};
    std::string root;
};

// ---- include files of old key files ----

TEST_F(FileFaultsProgram, AnOldKeyFileIncludingItselfIsReadOnceWithAnErrorPerCycle) {
    fs::remove(demoFile("X-Keys_Demo.json"));
    writeText(demoFile("X-Keys_Demo.csv"),
              lines({kLegacyHeader, "Main key,,0,,1", "#INCLUDE loop.csv", "Last key,,0,,5"}));
    writeText(pluginFolder() + "include/loop.csv",
              lines({kLegacyHeader, "Looped key,,0,,2", "#INCLUDE loop.csv", "#INCLUDE loop.csv",
                     "#INCLUDE loop.csv,,,", "After key,,0,,3"}));
    ASSERT_EQ(run("frames 5\n"), 0) << output().substr(0, 3000);

    const std::string loop = pluginFolder() + "include/loop.csv";
    EXPECT_EQ(timesPrinted("Reading " + loop), 1u);
    for (int line : {3, 4, 5}) {
        EXPECT_EQ(timesPrinted("[ERROR] The include file loop.csv at line " + std::to_string(line) + " in " +
                               loop + " is already being read (an include cycle): not read again"),
                  1u)
            << line;
    }
    EXPECT_FALSE(printed("Too many nested")) << output().substr(0, 3000);
    const std::string converted = readText(demoFile("X-Keys_Demo.json"));
    for (const char* name : {"Main key", "Looped key", "After key", "Last key"}) {
        EXPECT_NE(converted.find(std::string("\"") + name + "\""), std::string::npos) << name;
    }
}

// ---- line ends of old files ----

// A spreadsheet's "CSV (Macintosh)" ends every line with a lone carriage return: the key file is
// converted whole and the keypad list binds its slot.
TEST_F(FileFaultsProgram, OldFilesWithLoneCarriageReturnsGiveEveryKeyAndSlot) {
    fs::remove(demoFile("X-Keys_Demo.json"));
    writeText(demoFile("X-Keys_Demo.csv"), kLegacyHeader + "\rFirst key,,0,,1\rSecond key,,0,,2\r");
    writeText(demoFile("Tovenal_Demo.csv"),
              "Description,Notes,Number,Datarefs,Command,Multiply,Min,Max,Increment,Speech\r"
              "Selected altitude,feet,1,sim/cockpit2/autopilot/altitude_dial_ft,,,0,50000,,\r");
    ASSERT_EQ(run(kFirstLoad + "command QNT/Tovenal/Keypad_1\ncommand QNT/Tovenal/Keypad_2\n"
                               "command QNT/Tovenal/Set_Sim_Variable_1\n"
                               "until sim/cockpit2/autopilot/altitude_dial_ft = 12 10\n"),
              0)
        << output().substr(0, 3000);
    const std::string converted = readText(demoFile("X-Keys_Demo.json"));
    EXPECT_NE(converted.find("\"First key\""), std::string::npos) << converted.substr(0, 2000);
    EXPECT_NE(converted.find("\"Second key\""), std::string::npos) << converted.substr(0, 2000);
    EXPECT_FALSE(printed("[ERROR]")) << output().substr(0, 3000);
}

// ---- an old key file appended ----

// File > Append of an old key file whose line for the pilot's Battery key fails: the key keeps its
// name and commands on both layers, while the good line's key is appended.
TEST_F(FileFaultsProgram, AnAppendedLineThatFailsLeavesThePilotsKeyAsItWas) {
    installTestFonts(root);
    writeText(demoFile("X-Keys_Extra.csv"),
              lines({kLegacyHeader, "Broken,,0,Both,0,sim/no/such/dataref", "Appended key,,0,,20"}));
    const std::string battery = nlohmann::json::parse(readText(demoFile("X-Keys_Demo.json")))
                                    ["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["0"]
                                        .dump();
    ASSERT_NE(battery.find("\"Battery\""), std::string::npos) << "the sample's first key";
    ASSERT_EQ(run(kFirstLoad + kOpenKeypad + clickInWindow(kKeypadWindow, 15, 10) +
                  clickInWindow(kKeypadWindow, 60, 125) + pickedInFileSelector("Extra") +
                  "until-log \"sim/no/such/dataref\"\ncommand QNT/Tovenal/Reload_Configuration\n"
                  "until QNT/Tovenal/ConfigLoadCounter = 5 60\nframes 5\n"),
              0)
        << output().substr(0, 3000);

    // The reload keeps the appended configuration in a copy (the stop copies the one read again).
    std::vector<nlohmann::json> appended;
    for (const std::string& copy : autoSaveCopies()) {
        const std::string text = readText(pluginFolder() + "AutoSave/" + copy);
        if (text.find("\"Appended key\"") != std::string::npos) {
            appended.push_back(nlohmann::json::parse(text)["Tovenal Configuration"]["UNITS"]["0"]);
        }
    }
    ASSERT_EQ(appended.size(), 1u) << output().substr(0, 3000);
    const nlohmann::json& keys = appended[0]["SHIFT"]["0"]["KEYS"];
    EXPECT_EQ(keys["0"].dump(), battery);
    EXPECT_EQ(keys["20"]["Name"], "Appended key");
    EXPECT_FALSE(appended[0]["SHIFT"].contains("1")) << "the Both line's other layer";
}

// ---- long names ----

TEST_F(FileFaultsProgram, AnAircraftWithALongNameSavesItsConfigurationSettingsAndAutoSaveCopies) {
    // "X-Keys_" + name + ".json" is 250 bytes, within the file system's 255.
    const std::string name(238, 'L');
    const std::string folder = legacyAircraft("Long", name);
    ASSERT_EQ(
        run(kFirstLoad + "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\nmessage 102 0\n" + kSecondLoad,
            "Aircraft/Long/" + name + ".acf"),
        0)
        << output().substr(0, 3000);

    EXPECT_FALSE(printed("Unable to")) << output().substr(0, 3000);
    EXPECT_NE(readText(folder + "X-Keys_" + name + ".json").find("\"Legacy key\""), std::string::npos)
        << "the converted configuration";
    EXPECT_TRUE(fs::is_regular_file(folder + "X-Keys_" + name + ".ini"));
    // One copy at the reload, one as the plugin stops, likely within one second.
    const std::vector<std::string> copies = autoSaveCopies();
    EXPECT_EQ(copies.size(), 2u);
    for (const std::string& copy : copies) {
        EXPECT_LE(copy.size(), 255u);
        EXPECT_NE(copy.find(name.substr(0, 100) + ".json"), std::string::npos) << copy;
        EXPECT_NE(readText(pluginFolder() + "AutoSave/" + copy).find("\"Legacy key\""), std::string::npos);
    }
    EXPECT_EQ(std::set<std::string>(copies.begin(), copies.end()).size(), copies.size());
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tovenal-"), std::string::npos)
            << "no temporary file stays behind";
    }
}

// ---- the plugin's folder ----

TEST_F(FileFaultsProgram, XPlaneUnderAFolderNamedLikePluginsKeepsThePluginsFilesInItsOwnFolder) {
    const TemporaryFolder outer("tovenal-plugins-parent");
    const std::string xplane = outer.file("xp-plugins/X-Plane 12/");
    fs::create_directories(xplane);
    fs::copy(root, xplane, fs::copy_options::recursive);
    installTestFonts(xplane);
    const std::string plugin = xplane + "Resources/plugins/Tovenal/";
    // The default configuration, which an aircraft without its own takes from the plugin's folder.
    fs::copy_file(demoFile("X-Keys_Demo.json"), plugin + "X-Keys.json");
    const std::string bare = xpsim::addBareAircraft(xplane, "Bare");
    ASSERT_EQ(runXpsimProgram(xplane,
                              kFirstLoad + "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\nmessage 102 0\n" +
                                  kSecondLoad,
                              bare, "", out()),
              0)
        << output().substr(0, 3000);

    EXPECT_FALSE(printed("Unable to determine the plugin directory")) << output().substr(0, 3000);
    EXPECT_FALSE(printed(xplane + "fonts/")) << "fonts looked for outside the plugin's folder\n"
                                             << output().substr(0, 3000);
    EXPECT_TRUE(fs::is_regular_file(plugin + "Tovenal.ini"));
    EXPECT_FALSE(fs::exists(xplane + "Tovenal.ini"));
    EXPECT_FALSE(fs::exists(xplane + "AutoSave"));
    ASSERT_TRUE(fs::is_directory(plugin + "AutoSave"));
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(plugin + "AutoSave")) {
        copies.push_back(readText(entry.path().string()));
    }
    ASSERT_FALSE(copies.empty()) << "no AutoSave copy of the default configuration";
    EXPECT_NE(copies.front().find("\"Battery\""), std::string::npos) << "the default was not what loaded";
}

// ---- what a failed write says ----

TEST_F(FileFaultsProgram, ANameTooLongForTheFileSystemIsTheCauseGiven) {
    // The aircraft file fits in 255 bytes; its settings file "X-Keys_" + name + ".ini" does not.
    const std::string name(250, 'N');
    fs::create_directories(root + "Aircraft/Longer");
    writeText(root + "Aircraft/Longer/" + name + ".acf", "acf");
    fs::copy_file(demoFile("X-Keys_Demo.json"), pluginFolder() + "X-Keys.json");
    ASSERT_EQ(run("frames 5\n", "Aircraft/Longer/" + name + ".acf"), 0) << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] Unable to create " + root + "Aircraft/Longer/X-Keys_" + name +
                        ".ini (name too long)"))
        << output().substr(0, 3000);
}

TEST_F(FileFaultsProgram, AReadOnlyFolderIsThePermissionDenied) {
    const std::string folder = legacyAircraft("Locked", "Locked");
    std::string wrapper;
    if (::geteuid() == 0) {
        // The super-user writes anywhere: the plugin runs as nobody, who owns X-Plane's folder.
        if (std::system("command -v setpriv >/dev/null") != 0) {
            GTEST_SKIP() << "no setpriv to run the program as another user";
        }
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chown(root.c_str(), 65534, 65534), 0);
        wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ASSERT_EQ(run("frames 5\n", "Aircraft/Locked/Locked.acf", wrapper), 0) << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] Unable to write Tovenal Configuration: " + folder +
                        "X-Keys_Locked.json (permission denied)"))
        << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] Unable to create " + folder + "X-Keys_Locked.ini (permission denied)"))
        << output().substr(0, 3000);
}

TEST_F(FileFaultsProgram, AFolderOnAReadOnlyFileSystemSaysSo) {
    const std::string folder = legacyAircraft("Mounted", "Mounted");
    // The aircraft folder mounted read-only onto itself, seen only by the program's processes.
    if (std::system("unshare --mount --propagation private true 2>/dev/null") != 0) {
        GTEST_SKIP() << "no mount namespace to be had";
    }
    const std::string wrapper = "unshare --mount --propagation private sh -c 'mount --bind \"" + folder +
                                "\" \"" + folder + "\" && mount -o remount,bind,ro \"" + folder + "\" \"" +
                                folder + "\" && exec \"$0\" \"$@\"'";
    ASSERT_EQ(run("frames 5\n", "Aircraft/Mounted/Mounted.acf", wrapper), 0) << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] Unable to write Tovenal Configuration: " + folder +
                        "X-Keys_Mounted.json (read-only file system)"))
        << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] Unable to create " + folder + "X-Keys_Mounted.ini (read-only file system)"))
        << output().substr(0, 3000);
}

// ---- what a failed read says ----

TEST_F(FileFaultsProgram, AConfigurationOfTheWrongFormSaysWhatItMet) {
    writeText(demoFile("X-Keys_Demo.json"), R"([{"Tovenal Configuration": {}}])");
    nlohmann::json streamDeck = nlohmann::json::parse(readText(demoFile("Tovenal-SD_Demo.json")));
    streamDeck["Comments"] = {{"Text", "an object"}};
    writeText(demoFile("Tovenal-SD_Demo.json"), streamDeck.dump(4));
    ASSERT_EQ(run("frames 10\n"), 0) << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] Unexpected error Reading Tovenal Configuration: " +
                        demoFile("X-Keys_Demo.json") + " (the file holds an array where an object belongs)"))
        << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] Unexpected error Reading Tovenal Configuration: " +
                        demoFile("Tovenal-SD_Demo.json") + " (\"Comments\" is an object where text belongs)"))
        << output().substr(0, 3000);
}

// ---- messages ----

TEST_F(FileFaultsProgram, StoppingBeforeTheFirstFrameWritesAndReportsNothing) {
    ASSERT_EQ(run("# X-Plane stops at once\n"), 0) << output();
    EXPECT_FALSE(printed("Unable to")) << output();
    EXPECT_TRUE(printed("Tovenal is stopping")) << output();
}

TEST_F(FileFaultsProgram, ProblemsReadInAConfigurationAreLoggedWithoutEmptyLines) {
    for (const char* file : {"X-Keys_Demo.json", "Tovenal-SD_Demo.json"}) {
        std::string text = readText(demoFile(file));
        const std::string command = "sim/electrical/battery_1_toggle";
        ASSERT_NE(text.find(command), std::string::npos) << file;
        text.replace(text.find(command), command.size(), "sim/no/such_command");
        writeText(demoFile(file), text);
    }
    ASSERT_EQ(run("frames 10\n"), 0) << output();
    const std::string all = output();
    for (const std::string& heading : {"[ERROR] Reading Tovenal Configuration: " + demoFile("X-Keys_Demo.json"),
                                       "[ERROR] Reading Stream Deck Configuration: " +
                                           demoFile("Tovenal-SD_Demo.json")}) {
        const std::size_t start = all.find(heading);
        ASSERT_NE(start, std::string::npos) << all;
        const std::size_t end = all.find("Tovenal: ", start + heading.size());
        const std::string block = all.substr(start, end - start);
        EXPECT_NE(block.find("[ERROR] Unable to find command: sim/no/such_command\n"), std::string::npos)
            << block;
        EXPECT_EQ(block.find("\n\n"), std::string::npos) << block;
    }
}

TEST_F(FileFaultsProgram, ASettingsValueBeyondAnyIntegerIsNamedAsWritten) {
    writeText(demoFile("X-Keys_Demo.ini"), "WINDOW_LEFT 99999999999999999999\nWINDOW_TOP -99999999999999999999\n");
    ASSERT_EQ(run("frames 5\n"), 0) << output();
    const std::string prefix = "[WARNING] Settings " + demoFile("X-Keys_Demo.ini") + ": ";
    EXPECT_TRUE(printed(prefix + "WINDOW_LEFT 99999999999999999999 is outside ")) << output();
    EXPECT_TRUE(printed(prefix + "WINDOW_TOP -99999999999999999999 is outside ")) << output();
    EXPECT_FALSE(printed("2147483647 is outside")) << output();
}

// ---- settings files edited by hand ----

// Both settings files as a pilot's text editor leaves them: what each read takes, what the plugin
// writes back at the load, and its one warning line a line at most.
struct SettingsWarning {
    bool global;      // of Tovenal.ini, else of the aircraft's file
    const char* text; // after "[WARNING] Settings PATH: "
};

struct HandEditedSettingsCase {
    const char* name;
    std::string aircraftText;              // X-Keys_Demo.ini
    std::string globalText;                // Tovenal.ini
    std::vector<std::string> written;      // lines the load writes back, either file
    std::vector<SettingsWarning> warnings; // every distinct settings warning line, of both files
};

void PrintTo(const HandEditedSettingsCase& edited, std::ostream* out) {
    *out << edited.name;
}

// A comment of 28 words: read as settings, each word would be a line of its own.
std::string longComment() {
    std::string text = "#";
    for (int word = 0; word < 28; ++word) {
        text += " word" + std::to_string(word);
    }
    return text + "\n";
}

const std::string kByteOrderMark = "\xEF\xBB\xBF";

const HandEditedSettingsCase kHandEditedSettingsCases[] = {
    {"CommentedOutSettings",
     "LED_BRIGHTNESS 200\n# LED_BRIGHTNESS 40\n  #BLINK_FREQUENCY 9\n",
     "LONG_PRESS_DELAY 400\n#LONG_PRESS_DELAY 900\n# SPDSAY_SWITCHES -r 50\n",
     {"LED_BRIGHTNESS 200\n", "BLINK_FREQUENCY 75\n", "LONG_PRESS_DELAY 400\n", "SPDSAY_SWITCHES \n"},
     {}},
    {"ByteOrderMarks",
     kByteOrderMark + "LED_BRIGHTNESS 33\n",
     kByteOrderMark + "LONG_PRESS_DELAY 700\n",
     {"LED_BRIGHTNESS 33\n", "LONG_PRESS_DELAY 700\n"},
     {}},
    {"LongCommentsBeforeValuesOutOfRange",
     longComment() + "LED_BRIGHTNESS 900\n",
     longComment() + "LONG_PRESS_DELAY 99999999\n",
     {"LED_BRIGHTNESS 255\n"},
     {{false, "LED_BRIGHTNESS 900 is outside 0 to 255; 255 is used"},
      {true, "LONG_PRESS_DELAY 99999999 is outside 0 to 60000; 60000 is used"}}},
    {"ALineOfNoSettingsAndValuesThatCannotBeRead",
     "LED_BRIGHTNESS x\n" + longComment().substr(2) + "BLINK_FREQUENCY 900\n",
     "ACTIVITY =0\nAUTO_SAVE 0\n",
     {"LED_BRIGHTNESS 255\n", "BLINK_FREQUENCY 255\n", "ACTIVITY 1\n", "AUTO_SAVE 0\n"},
     {{false, "value that cannot be read, setting unchanged: LED_BRIGHTNESS x"},
      {false, "unknown setting dropped: word0"},
      {false, "BLINK_FREQUENCY 900 is outside 0 to 255; 255 is used"},
      {true, "value that cannot be read, setting unchanged: ACTIVITY =0"}}},
};

class SettingsTextProgram : public FileFaultsProgram,
                            public testing::WithParamInterface<HandEditedSettingsCase> {
  protected:
    // Each read of the files logs its problems again: the lines once each.
    std::set<std::string> settingsWarnings() const {
        std::set<std::string> lines;
        std::istringstream in(output());
        for (std::string line; std::getline(in, line);) {
            if (line.find("[WARNING] Settings ") != std::string::npos) {
                lines.insert(line.substr(line.find("[WARNING] Settings ")));
            }
        }
        return lines;
    }
};

TEST_P(SettingsTextProgram, CommentsAndByteOrderMarksAreSkippedAndEachLineWarnsOnceAtMost) {
    const HandEditedSettingsCase& edited = GetParam();
    const std::string aircraftSettings = demoFile("X-Keys_Demo.ini");
    const std::string globalSettings = pluginFolder() + "Tovenal.ini";
    writeText(aircraftSettings, edited.aircraftText);
    writeText(globalSettings, edited.globalText);
    ASSERT_EQ(run(kFirstLoad), 0) << output();
    const std::string written = readText(aircraftSettings) + readText(globalSettings);
    for (const std::string& line : edited.written) {
        EXPECT_NE(written.find(line), std::string::npos) << line << "in\n" << written;
    }
    std::set<std::string> expected;
    for (const SettingsWarning& warning : edited.warnings) {
        expected.insert("[WARNING] Settings " + (warning.global ? globalSettings : aircraftSettings) + ": " +
                        warning.text);
    }
    EXPECT_EQ(settingsWarnings(), expected) << output();
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsTextProgram, testing::ValuesIn(kHandEditedSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- files that cannot be read ----

struct UnreadableProgramCase {
    const char* name;
    const char* cause;
    bool asAnotherUser; // the super-user reads any file, whatever its mode
};

void PrintTo(const UnreadableProgramCase& unreadable, std::ostream* out) {
    *out << unreadable.name;
}

class UnreadableFilesProgram : public FileFaultsProgram,
                               public testing::WithParamInterface<UnreadableProgramCase> {
  protected:
    // Makes each file unreadable; keeps what is there to compare after the run.
    void breakFiles(const std::vector<std::string>& paths) {
        files = paths;
        for (const std::string& file : files) {
            breakFile(file);
            before.push_back(GetParam().asAnotherUser ? readText(file) : stateOf(file));
        }
    }

    // The scenario's exit status, run as a user without read permission where the case needs one;
    // false with no way to run so.
    bool runAsTheCaseNeeds(const std::string& scenario, int& status) {
        std::string wrapper;
        if (GetParam().asAnotherUser && ::geteuid() == 0) {
            wrapper = anotherUser();
            if (wrapper.empty()) {
                return false;
            }
        }
        status = run(scenario, "Aircraft/Demo/Demo.acf", wrapper);
        return true;
    }

    // Each file named that many times with the case's cause, and as it was.
    void expectNamedAndKept(std::size_t times) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(timesPrinted("[ERROR] Unable to read " + files[i] + " (" + GetParam().cause + ")\n"),
                      times)
                << files[i] << "\n"
                << output().substr(0, 6000);
            if (GetParam().asAnotherUser) {
                EXPECT_EQ(fs::status(files[i]).permissions(), fs::perms::owner_write) << files[i];
                fs::permissions(files[i], fs::perms::owner_read, fs::perm_options::add);
                EXPECT_EQ(readText(files[i]), before[i]) << files[i] << ": byte for byte";
            } else {
                EXPECT_EQ(stateOf(files[i]), before[i]) << files[i];
            }
        }
    }

  private:
    // What the test made at the path: where a link leads, or the bytes of a file.
    static std::string stateOf(const std::string& path) {
        return fs::is_symlink(path) ? "link to " + fs::read_symlink(path).string() : "file " + readText(path);
    }

    void breakFile(const std::string& path) const {
        fs::remove(path);
        const std::string kind = GetParam().name;
        if (kind == "LinkToAMissingFile") {
            fs::create_symlink(path + ".offline/gone", path);
        } else if (kind == "LinkLoop") {
            fs::create_symlink(path, path);
        } else {
            const bool settings = path.size() > 4 && path.compare(path.size() - 4, 4, ".ini") == 0;
            writeText(path, settings ? "LED_BRIGHTNESS 100\nLONG_PRESS_DELAY 900\n" : "{\n");
            fs::permissions(path, fs::perms::owner_write);
        }
    }

    // Runs the program as nobody, who then owns X-Plane's folder; "" without a way to.
    std::string anotherUser() const {
        if (std::system("command -v setpriv >/dev/null") != 0) {
            return std::string();
        }
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (::lchown(entry.path().c_str(), 65534, 65534) != 0) {
                return std::string();
            }
        }
        return ::chown(root.c_str(), 65534, 65534) == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups"
                                                        : std::string();
    }

    std::vector<std::string> files;
    std::vector<std::string> before;
};

const char* const kNoOtherUser = "no setpriv to run the program as a user without read permission";

// Every file the loads read, each made unreadable the same way: two loads name each file once
// each, with its cause, and none is replaced (settings files were replaced by the defaults, and
// configuration files loaded as empty without a word).
TEST_P(UnreadableFilesProgram, EachFileIsNamedOnceALoadWithItsCauseAndKept) {
    breakFiles({demoFile("X-Keys_Demo.json"), demoFile("Tovenal-SD_Demo.json"),
                demoFile("X-Touch-0_Demo.json"), demoFile("X-Keys_Demo.ini"), demoFile("Tovenal_Demo.csv"),
                pluginFolder() + "Tovenal.ini"});
    int status = -1;
    if (!runAsTheCaseNeeds("xtouch add\n" + kFirstLoad + "aircraft Aircraft/Demo/Demo.acf\n" + kSecondLoad,
                           status)) {
        GTEST_SKIP() << kNoOtherUser;
    }
    ASSERT_EQ(status, 0) << output().substr(0, 3000);
    ASSERT_TRUE(printed("aircraft Aircraft/Demo/Demo.acf loaded")) << output().substr(0, 3000);
    expectNamedAndKept(2);
    EXPECT_FALSE(printed("Unable to create")) << output().substr(0, 6000);
}

// The Settings window's Save while the aircraft's settings file cannot be read: the global
// settings reach Tovenal.ini (they were dropped without a word) and the aircraft's file is kept.
TEST_P(UnreadableFilesProgram, TheSettingsWindowsSaveWritesTheGlobalFileAndKeepsTheAircraftsOwn) {
    installTestFonts(root);
    breakFiles({demoFile("X-Keys_Demo.ini")});
    const char* const settings = "\"Tovenal Settings\"";
    const std::string disableXTouch = clickInWindow(settings, 273, 42) + clickInWindow(settings, 18, 66);
    const std::string save = clickInWindow(settings, 660, 470);
    int status = -1;
    if (!runAsTheCaseNeeds(kFirstLoad +
                               "menu \"Plugins/Tovenal/Settings\"\n"
                               "frames 3\n" +
                               disableXTouch + save + "window " + settings + "\n",
                           status)) {
        GTEST_SKIP() << kNoOtherUser;
    }
    ASSERT_EQ(status, 0) << output().substr(0, 3000);
    ASSERT_TRUE(printed("window " + std::string(settings) + " none")) << "Save closed it\n" << output();
    const std::string global = readText(pluginFolder() + "Tovenal.ini");
    EXPECT_NE(global.find("DISABLE_XTOUCH 1\n"), std::string::npos) << global;
    expectNamedAndKept(1);
}

// The plugin's default files, read for an aircraft without files of its own.
TEST_P(UnreadableFilesProgram, DefaultFilesAreNamedWithTheirCauseAndKept) {
    std::vector<std::string> defaults;
    for (const char* name : {"X-Keys", "Tovenal-SD", "X-Touch-0"}) {
        fs::remove(demoFile(std::string(name) + "_Demo.json"));
        defaults.push_back(pluginFolder() + name + ".json");
    }
    breakFiles(defaults);
    int status = -1;
    if (!runAsTheCaseNeeds("xtouch add\n" + kFirstLoad, status)) {
        GTEST_SKIP() << kNoOtherUser;
    }
    ASSERT_EQ(status, 0) << output().substr(0, 3000);
    expectNamedAndKept(1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableFilesProgram,
    testing::Values(UnreadableProgramCase{"LinkToAMissingFile", "a link to a missing file", false},
                    UnreadableProgramCase{"LinkLoop", "a link loop", false},
                    UnreadableProgramCase{"NoReadPermission", "permission denied", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- oversized files: each load stays bounded ----

// X-Keys_Demo.csv includes f1.csv twice, f1 includes f2 twice, ... down to f9, which defines a
// key: 1022 include reads, just over the limit of 1000. Read depth first, the 1001st is the last
// f6.csv's second include line, and the last f5.csv's second is the only other line left. Each
// read of f9 redefines the same key, so the key is there whether the limit cut the tree or not:
// yet keys of the files not read would be lost, so nothing is converted.
TEST_F(FileFaultsProgram, AnOldKeyFileWhoseIncludesFanOutIsReadUpToTheLimitAndNotConverted) {
    fs::remove(demoFile("X-Keys_Demo.json"));
    writeText(demoFile("X-Keys_Demo.csv"), lines({kLegacyHeader, "#INCLUDE f1.csv", "#INCLUDE f1.csv"}));
    for (int file = 1; file <= 9; ++file) {
        const std::string next = "#INCLUDE f" + std::to_string(file + 1) + ".csv";
        writeText(pluginFolder() + "include/f" + std::to_string(file) + ".csv",
                  file < 9 ? lines({kLegacyHeader, next, next}) : lines({kLegacyHeader, "Deepest,,0,,4"}));
    }
    ASSERT_EQ(run("frames 5\n"), 0) << output().substr(0, 3000);
    EXPECT_EQ(timesPrinted("Tovenal: Reading " + pluginFolder() + "include/"), 1000u);
    EXPECT_TRUE(printed("[ERROR] The include file f7.csv at line 3 in " + pluginFolder() +
                        "include/f6.csv is not read: one load reads at most 1000 include files"))
        << output().substr(0, 3000);
    EXPECT_TRUE(
        printed("[ERROR] 2 include lines in all were not read while loading " + demoFile("X-Keys_Demo.csv")));
    EXPECT_TRUE(printed("[ERROR] Not converted: the include files of " + demoFile("X-Keys_Demo.csv") +
                        " were not all read; " + demoFile("X-Keys_Demo.json") + " is not written"))
        << output().substr(0, 3000);
    EXPECT_FALSE(fs::exists(demoFile("X-Keys_Demo.json")))
        << "converted in part, it would hide the rest for good";
}

// Valid records, the last of each key wins: 70 KB of them is more than any settings file holds.
// The aircraft's and the global file are each named once a load and kept as they are through the
// settings writes of two loads (they were replaced by the defaults).
TEST_F(FileFaultsProgram, ASettingsFileLargerThanAnyRealOneIsRefusedKeptAndGetsTheDefaults) {
    std::string records;
    while (records.size() <= 70 * 1024) {
        records += "LED_BRIGHTNESS 17\nLOAD_DELAY 0\n";
    }
    std::string globalRecords;
    while (globalRecords.size() <= 70 * 1024) {
        globalRecords += "LONG_PRESS_DELAY 900\n";
    }
    writeText(demoFile("X-Keys_Demo.ini"), records);
    writeText(pluginFolder() + "Tovenal.ini", globalRecords);
    ASSERT_EQ(run(kFirstLoad + "aircraft Aircraft/Demo/Demo.acf\n" + kSecondLoad + "frames 5\n"), 0)
        << output().substr(0, 3000);
    EXPECT_TRUE(printed("[ERROR] The settings file " + demoFile("X-Keys_Demo.ini") + " holds " +
                        std::to_string(records.size()) +
                        " bytes, more than a settings file can hold (65536): not read; its settings keep "
                        "their defaults"))
        << output().substr(0, 3000);
    EXPECT_EQ(timesPrinted("[ERROR] The settings file " + demoFile("X-Keys_Demo.ini")), 2u) << "once a load";
    EXPECT_EQ(timesPrinted("[ERROR] The settings file " + pluginFolder() + "Tovenal.ini"), 2u);
    // Compared whole, not printed: 70 KB each.
    EXPECT_TRUE(readText(demoFile("X-Keys_Demo.ini")) == records) << "kept byte for byte";
    EXPECT_TRUE(readText(pluginFolder() + "Tovenal.ini") == globalRecords) << "kept byte for byte";
}

// Each read of a settings file, and the numeric-keypad list's one read a load, logs a screenful of
// its problem lines and one line for the rest.
TEST_F(FileFaultsProgram, AFileOfBadLinesLogsAScreenfulOfThemAndCountsTheRest) {
    constexpr std::size_t kBadLines = 200;
    constexpr std::size_t kShown = 20;
    std::string junk;
    std::vector<std::string> badList = {
        "Description,Notes,Number,Datarefs,Command,Multiply,Min,Max,Increment,Speech"};
    for (std::size_t i = 0; i < kBadLines; ++i) {
        junk += "JUNK" + std::to_string(i) + " 1\n";
        badList.push_back("not,a,slot,line");
    }
    writeText(demoFile("X-Keys_Demo.ini"), junk);
    writeText(demoFile("Tovenal_Demo.csv"), lines(badList));
    ASSERT_EQ(run("frames 5\n"), 0) << output().substr(0, 3000);

    const std::string rest = std::to_string(kBadLines - kShown) + " more problem lines in ";
    const std::size_t settingsReads =
        timesPrinted("[WARNING] " + rest + demoFile("X-Keys_Demo.ini") + " not shown");
    EXPECT_GE(settingsReads, 1u) << output().substr(0, 3000);
    EXPECT_EQ(timesPrinted("unknown setting dropped: JUNK"), settingsReads * kShown);

    EXPECT_EQ(timesPrinted("[ERROR] Invalid number of columns at line "), kShown);
    EXPECT_EQ(timesPrinted("[ERROR] " + rest + demoFile("Tovenal_Demo.csv") + " not shown"), 1u)
        << output().substr(0, 3000);
}

} // namespace
