// Tovenal.xpl in the xpsim program on the sample aircraft, with files a downloaded aircraft could
// ship: the simulator must survive, say what it refused, and change nothing outside X-Plane.
#include "FontBytes.h"
#include "ProgramPicture.h"
#include "xpsim/TemporaryRoot.h"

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

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh X-Plane root copied from the samples and a sibling folder beside it. It
// runs the xpsim program as a child process with a scenario file, then reads the combined output
// that the run left in the root.
class HostileProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        // The root ends in a slash, so the slash is dropped before the suffix is added:
        // ".../root/" becomes ".../root_outside/". That places the folder beside the root, outside
        // the X-Plane tree.
        outside = root.substr(0, root.size() - 1) + "_outside/";
        fs::create_directories(outside);
        // create_directories also makes any missing parents, so the include folder exists before a
        // test puts files or links into it.
        fs::create_directories(pluginFolder() + "include");
    }

    void TearDown() override {
        xpsim::removeFolder(root);
        xpsim::removeFolder(outside);
    }

    // Both paths end in a slash, so callers append file names directly.
    std::string pluginFolder() const { return root + "Resources/plugins/Tovenal/"; }
    std::string aircraftFile(const std::string& name) const { return root + "Aircraft/Demo/" + name; }

    // The exit status; a run that hangs is ended by the time limit and fails.
    int run(const std::string& scenario, const std::string& shots = std::string()) {
        // Each run overwrites the scenario file, so one test can run several scenarios in turn.
        std::ofstream(root + "test.scenario") << scenario;
        // timeout ends a hung run, and its nonzero exit status then fails the caller's check for
        // 0.
        std::string command = "timeout 120 '" + std::string(XPSIM_PROGRAM) + "' --root '" + root +
                              "' --plugin '" + TOVENAL_XPL + "' --scenario '" + root + "test.scenario'";
        if (!shots.empty()) {
            command += " --screenshot '" + shots + "'";
        }
        // Both streams go into one file, which each run overwrites, so printed() sees warnings
        // from either stream, but only from the latest run.
        command += " >'" + root + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status here. A shell killed by a signal gives -1, which never
        // equals 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output() const { return readText(root + "out.txt"); }
    // This is a plain substring search, so a leading part of a line is enough to match.
    bool printed(const std::string& line) const { return output().find(line) != std::string::npos; }

    static std::string readText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The sample configuration with include names.
    void includeInSample(const std::vector<std::string>& names) {
        // The list is keyed by the strings "0", "1", and so on. Those indices are set and any
        // other entries already in the list stay as they are.
        nlohmann::json document = nlohmann::json::parse(readText(aircraftFile("X-Keys_Demo.json")));
        nlohmann::json& list = document["Tovenal Configuration"]["Include Files"];
        for (std::size_t i = 0; i < names.size(); ++i) {
            list[std::to_string(i)] = names[i];
        }
        std::ofstream(aircraftFile("X-Keys_Demo.json")) << document.dump(4);
    }

    static ino_t inodeOf(const std::string& path) {
        struct stat info {};
        // A failed stat gives 0, which is why the test asserts that the first inode is nonzero
        // before comparing.
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    // X-Plane's fonts and the plugin's, as the build gathered them, and no others.
    void copyTheFonts() const {
        for (const char* folder : {"Resources/fonts", "Resources/plugins/Tovenal/fonts"}) {
            // The folder is emptied first, so a broken font written by an earlier case is gone
            // before the next case writes its own.
            fs::remove_all(root + folder);
            fs::create_directories(root + folder);
            for (const auto& font : fs::directory_iterator(TOVENAL_FONTS_FOLDER)) {
                fs::copy_file(font.path(), root + folder + "/" + font.path().filename().string(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }

    std::string root;
    std::string outside;
};

TEST_F(HostileProgram, ALogLineOfTwentyThousandCharactersIsDrawnCut) {
    // A 20,000-character include name yields a 20,000-plus-character error line. The log must keep
    // it whole, and the error window must still be drawn and saved as a screenshot.
    const std::string name(20000, 'n');
    includeInSample({name});
    const std::string shots = root + "shots";
    ASSERT_EQ(run("frames 3\n", shots), 0) << output().substr(0, 2000);
    EXPECT_TRUE(
        printed("[ERROR] Tovenal Configuration: " + pluginFolder() + "include/" + name + " does not exist"))
        << "the log keeps the whole line";
    EXPECT_TRUE(fs::exists(shots + "/Error(s) in the Tovenal configuration files.png"));
}

TEST_F(HostileProgram, PipesAndDevicesWhereTextFilesBelongAreRefusedAtOnce) {
    // Reading a FIFO with no writer would block, and /dev/zero never ends, so both must be refused
    // before any read for the run to finish.
    ASSERT_EQ(mkfifo((pluginFolder() + "include/pipe.json").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", pluginFolder() + "include/zero.json");
    fs::create_symlink("/dev/zero", aircraftFile("X-Keys_Demo.ini"));
    includeInSample({"pipe.json", "zero.json"});
    ASSERT_EQ(run("frames 5\nget QNT/Tovenal/ConfigLoadCounter\n"), 0) << output();
    for (const std::string& file : {pluginFolder() + "include/pipe.json",
                                    pluginFolder() + "include/zero.json", aircraftFile("X-Keys_Demo.ini")}) {
        EXPECT_TRUE(printed("[ERROR] Not a regular file, not read: " + file)) << output();
    }
    EXPECT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = ")) << output();
    // A counter above 0 shows that the configuration still loaded despite the refused files.
    EXPECT_FALSE(printed("QNT/Tovenal/ConfigLoadCounter = 0")) << "the configuration loaded";
}

TEST_F(HostileProgram, SettingsLinkedToFilesOutsideXPlaneAreNotWrittenThrough) {
    std::ofstream(outside + "aircraft.txt") << "the user's own file\n";
    std::ofstream(outside + "global.txt") << "another file of the user's\n";
    // The settings files are links to files outside the root. After the run, both targets must
    // keep their text, and the outside folder must hold exactly its two files, with nothing
    // written beside them.
    fs::create_symlink(outside + "aircraft.txt", aircraftFile("X-Keys_Demo.ini"));
    fs::create_symlink(outside + "global.txt", pluginFolder() + "Tovenal.ini");
    ASSERT_EQ(run("frames 5\n"), 0) << output();
    EXPECT_EQ(readText(outside + "aircraft.txt"), "the user's own file\n");
    EXPECT_EQ(readText(outside + "global.txt"), "another file of the user's\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 2);
    EXPECT_TRUE(printed("[ERROR] Not written: " + aircraftFile("X-Keys_Demo.ini") +
                        " is a link to a file outside the X-Plane folder"))
        << output();
}

TEST_F(HostileProgram, SettingsFilesAreNotRewrittenWhenNothingChanged) {
    std::vector<std::string> names;
    // The hundred include files make the load do some work, while the settings themselves have
    // nothing to change.
    for (int i = 0; i < 100; ++i) {
        names.push_back("small" + std::to_string(i) + ".json");
        std::ofstream(pluginFolder() + "include/" + names.back()) << R"({"Tovenal Configuration": {}})";
    }
    includeInSample(names);
    ASSERT_EQ(run("frames 5\n"), 0) << output();
    const std::string settings[] = {aircraftFile("X-Keys_Demo.ini"), pluginFolder() + "Tovenal.ini"};
    // The inodes and texts are taken after the first run has created the settings. An unchanged
    // inode shows the file was not replaced by a new one.
    const ino_t before[] = {inodeOf(settings[0]), inodeOf(settings[1])};
    const std::string texts[] = {readText(settings[0]), readText(settings[1])};
    ASSERT_NE(before[0], 0u);

    // The second run also reloads the configuration, giving the plugin a second chance to write.
    ASSERT_EQ(run("frames 5\ncommand QNT/Tovenal/Reload_Configuration\nframes 5\n"), 0) << output();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(inodeOf(settings[i]), before[i]) << settings[i] << " was written again";
        EXPECT_EQ(readText(settings[i]), texts[i]);
    }
}

// Key members of the wrong kind, each skipped with a line naming it: the keys that hold them and the
// keys after them still run their commands.
TEST_F(HostileProgram, KeyMembersOfTheWrongKindAreSkippedAndTheKeysWork) {
    nlohmann::json document = nlohmann::json::parse(readText(aircraftFile("X-Keys_Demo.json")));
    // These are the keys of the first shift of the first unit in the sample.
    nlohmann::json& keys = document["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"];
    keys["0"]["Key Colors"] = "red";
    keys["0"]["Numeric Dataref"] = nlohmann::json::array();
    keys["0"]["Command Logic Test"] = "Always True";
    keys["0"]["True Command Set"] = 5;
    // Key 1's "Numeric Dataref" stays an object, and only its "Speech Set" member has the wrong
    // kind.
    keys["1"]["Numeric Dataref"]["Speech Set"] = "hello";
    std::ofstream(aircraftFile("X-Keys_Demo.json")) << document.dump(1);
    // Keys 0 and 1 must still send their commands after the bad members are skipped, which shows
    // that both the key holding them and the key after it work.
    ASSERT_EQ(run("xkeys add XK-80\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n"
                  "xkeys press 0 0\nuntil command sim/electrical/battery_1_toggle once\nxkeys release 0 0\n"
                  "xkeys press 0 1\nuntil command sim/engines/engage_starters begin\nxkeys release 0 1\n"),
              0)
        << output();
    for (const char* skipped :
         {"\"Key Colors\" is text", "\"Numeric Dataref\" is an array", "\"Command Logic Test\" is text",
          "\"True Command Set\" is a number", "\"Speech Set\" is text"}) {
        // The trailing newline makes the match end exactly at "skipped" on that line.
        EXPECT_TRUE(printed("[WARNING] " + std::string(skipped) + " where an object belongs: skipped\n"))
            << skipped << "\n"
            << output();
    }
    EXPECT_FALSE(printed("Unexpected error")) << output();
}

TEST_F(HostileProgram, OutOfRangeAndUnknownSettingsAreWarnedAboutAndTheConfigurationLoads) {
    // The values sit at the limits of a 32-bit int, so parsing and range checks must not overflow.
    // The unknown name checks that it is dropped.
    std::ofstream(aircraftFile("X-Keys_Demo.ini"))
        << "LOAD_DELAY -2147483648\nWINDOW_LEFT 2147483647\nWINDOW_TOP -2147483648\nNOT_A_SETTING 5\n";
    ASSERT_EQ(run("frames 5\nget QNT/Tovenal/ConfigLoadCounter\n"), 0) << output();
    const std::string prefix = "[WARNING] Settings " + aircraftFile("X-Keys_Demo.ini") + ": ";
    EXPECT_TRUE(printed(prefix + "LOAD_DELAY -2147483648 is outside 0 to 600; 0 is used")) << output();
    EXPECT_TRUE(printed(prefix + "WINDOW_LEFT 2147483647 is outside")) << output();
    EXPECT_TRUE(printed(prefix + "WINDOW_TOP -2147483648 is outside")) << output();
    EXPECT_TRUE(printed(prefix + "unknown setting dropped: NOT_A_SETTING 5")) << output();
    EXPECT_TRUE(printed("QNT/Tovenal/ConfigLoadCounter = ")) << output();
    EXPECT_FALSE(printed("QNT/Tovenal/ConfigLoadCounter = 0")) << "the configuration loaded";
    // The settings file is rewritten after loading. It keeps the replacement value 0 and no longer
    // contains the unknown setting.
    const std::string written = readText(aircraftFile("X-Keys_Demo.ini"));
    EXPECT_NE(written.find("LOAD_DELAY 0\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("NOT_A_SETTING"), std::string::npos) << written;
}

// A text file renamed .ttf, random bytes, or a font whose glyphs at the keypads' largest size
// (50 pixels on the sample) would outgrow the rasteriser, where a font belongs: the windows that
// load it warn, name the file and draw with the default font in its place.
TEST_F(HostileProgram, AFontFileThatIsNoFontIsWarnedAboutAndTheWindowsStillDraw) {
    struct Case {
        std::string folder;
        std::string file;
        std::string bytes;
    };
    std::string randomBytes;
    // A fixed seed and a linear congruential step give the same 4,096 bytes on every run. Bits 16
    // to 23 of each state make each byte.
    for (unsigned value = 12345; randomBytes.size() < 4096;) {
        value = value * 1103515245u + 12345u;
        randomBytes += static_cast<char>(value >> 16);
    }
    // The cases cover both font folders: the plugin's and X-Plane's own.
    const std::vector<Case> cases = {
        {"Resources/plugins/Tovenal/fonts/", "Arrows.ttf", "This is a text file, not a font.\n"},
        {"Resources/fonts/", "DejaVuSansMono.ttf", randomBytes},
        // Drawn at 30 pixels it would fit; the keys take it up to 50.
        {"Resources/plugins/Tovenal/fonts/", "Arrows.ttf",
         withBlownUpMetrics(readText(std::string(TOVENAL_FONTS_FOLDER) + "/DejaVuSansMono.ttf"), 280)},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.file);
        // Each case starts from the build's fonts with exactly one file replaced.
        copyTheFonts();
        std::ofstream(root + broken.folder + broken.file, std::ios::binary) << broken.bytes;
        const std::string keypadShot = root + "keypad.png";
        const std::string editorShot = root + "editor.png";
        // Old pictures are removed, so a shot left over from an earlier case cannot pass this one.
        fs::remove(keypadShot);
        fs::remove(editorShot);
        // The scenario opens the keypad, then opens the editor with its command, and screenshots
        // both windows, so each window that loads the font is checked.
        ASSERT_EQ(run("frames 3\n"
                      "window \"Demo Keypad\"\n"
                      "command QNT/Tovenal/Toggle_XKeys_Editor\n"
                      "frames 3\n"
                      "window \"Tovenal Configuration Editor\"\n"
                      "screenshot-window \"Demo Keypad\" " + keypadShot + "\n"
                      "screenshot-window \"Tovenal Configuration Editor\" " + editorShot + "\n"),
                  0)
            << output().substr(0, 4000);
        EXPECT_TRUE(printed("[WARNING] The font " + root + broken.folder + broken.file + " cannot be rasterised"))
            << output().substr(0, 4000);
        // The output must not report either window as "none", which shows both windows were open
        // when captured.
        EXPECT_FALSE(printed("window \"Demo Keypad\" none")) << output().substr(0, 4000);
        EXPECT_FALSE(printed("window \"Tovenal Configuration Editor\" none")) << output().substr(0, 4000);
        for (const std::string& shot : {keypadShot, editorShot}) {
            const ProgramPicture picture(shot);
            // This counts pixels whose three channels are all above 180 across the whole picture.
            // More than 200 of them is taken as drawn text.
            const int light =
                picture.count(0, 0, picture.width, picture.height, [](int r, int g, int b) {
                    return r > 180 && g > 180 && b > 180;
                });
            EXPECT_GT(light, 200) << shot << ": text is drawn";
        }
    }
}

} // namespace
