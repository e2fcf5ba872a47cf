// The plugin as X-Plane would load it: a .xpl opened with dlopen, in this process and in the
// xpsim program driven by a scenario.
#include "ProgramRun.h"
#include "tests/TemporaryFolder.h"
#include "xpsim/Host.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Flattens the host's journal into "command kind" strings in journal order, so a test can check
// the whole sequence with one vector comparison.
std::vector<std::string> journalLines(const xpsim::Host& host) {
    std::vector<std::string> lines;
    for (const auto& entry : host.journal()) {
        lines.push_back(entry.command + " " + entry.kind);
    }
    return lines;
}

// Loading installs the library under the host root's Resources/plugins/TestPlugin/lin_x64 and
// reports that installed path, not the source path. The plugin then runs from that copy.
TEST(LoadedPlugin, RunsInThisProcess) {
    xpsim::Host host;
    const XPLMPluginID id = host.loadPlugin(XPSIM_TEST_PLUGIN);
    const std::string installed = host.root() + "Resources/plugins/TestPlugin/lin_x64/TestPlugin.xpl";
    EXPECT_EQ(host.pluginPath(id), installed);
    EXPECT_TRUE(std::filesystem::is_regular_file(installed));
    EXPECT_EQ(host.pluginSignature(id), "xpsim.test.module");
    EXPECT_TRUE(host.featureEnabled("XPLM_USE_NATIVE_PATHS", id));
    // A second load of the same library is refused with a runtime_error instead of starting a
    // second instance.
    EXPECT_THROW(host.loadPlugin(XPSIM_TEST_PLUGIN), std::runtime_error) << "already loaded";

    // The plugin's counter dataref goes up by one each frame, so five frames give 5.0.
    host.runFrames(5);
    EXPECT_EQ(host.getDataRef("xpsimtest/counter"), 5.0);
    // The fire command makes the plugin run other commands: the beacon toggle once, then
    // throttle_up begun and ended, in that order in the journal.
    EXPECT_TRUE(host.commandOnce("xpsimtest/fire"));
    EXPECT_EQ(journalLines(host),
              (std::vector<std::string>{"sim/lights/beacon_lights_toggle once",
                                        "sim/engines/throttle_up begin", "sim/engines/throttle_up end"}));
    EXPECT_EQ(host.simulatorRuns().size(), 4U) << "the fire command itself was swallowed, the others ran";
    EXPECT_EQ(host.spokenTexts(), std::vector<std::string>{"Beacon toggled"});

    // Unloading removes the plugin's dataref. The log holds, in order, the start, the installed
    // path on the second line and the stop as the last line.
    host.unloadPlugin(id);
    EXPECT_FALSE(host.hasDataRef("xpsimtest/counter"));
    const auto lines = host.logLines();
    ASSERT_GE(lines.size(), 4U);
    EXPECT_EQ(lines.front(), "TestPlugin: started");
    EXPECT_EQ(lines[1], "TestPlugin: at " + installed);
    EXPECT_EQ(lines.back(), "TestPlugin: stopped");
}

// The test's name ties the report's checks to the library being unloaded: its mapped flag is false
// and its leftovers list is empty. The plugin keeps the same id across the reload.
TEST(LoadedPlugin, ReloadPluginsUnloadsTheLibraryAndStartsItAgain) {
    xpsim::Host host;
    const XPLMPluginID id = host.loadPlugin(XPSIM_TEST_PLUGIN);
    host.runFrames(5);
    // Clearing the log first leaves only the reload's own lines, so their order can be checked
    // from index 0.
    host.clearLog();
    const std::vector<xpsim::PluginReload> reloads = host.reloadPlugins();
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0].name, "TestPlugin");
    EXPECT_FALSE(reloads[0].mapped);
    EXPECT_TRUE(reloads[0].leftovers.empty());
    EXPECT_EQ(host.pluginIds(), std::vector<XPLMPluginID>{id});
    const auto lines = host.logLines();
    ASSERT_GE(lines.size(), 4u);
    // The reload runs disable, stop, start, and then the same message 102 the plugin gets after
    // its first start.
    EXPECT_EQ(lines[0], "TestPlugin: disabled");
    EXPECT_EQ(lines[1], "TestPlugin: stopped");
    EXPECT_EQ(lines[2], "TestPlugin: started");
    EXPECT_EQ(lines.back(), "TestPlugin: message 102 param 0");
    // The counter starts again from zero: three frames after the reload give 3.0, not 8.0. So the
    // plugin's state was rebuilt, not kept.
    host.runFrames(3);
    EXPECT_EQ(host.getDataRef("xpsimtest/counter"), 3.0);
    EXPECT_TRUE(host.commandOnce("xpsimtest/fire"));
    EXPECT_EQ(host.spokenTexts(), std::vector<std::string>{"Beacon toggled"});
}

// A missing path and a file that is not a library both throw. Neither failed load leaves a plugin
// id behind.
TEST(LoadedPlugin, MissingOrBrokenFilesAreErrors) {
    xpsim::Host host;
    EXPECT_THROW(host.loadPlugin("/no/such/plugin.xpl"), std::runtime_error);
    // DataRefs.txt is a real file in the root's plugins folder, so this call reaches the
    // library-loading step and fails there, not at a missing file.
    const std::string notAPlugin = host.root() + "Resources/plugins/DataRefs.txt";
    try {
        host.loadPlugin(notAPlugin);
        FAIL() << "a text file loaded as a plugin";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot load the plugin"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(host.pluginIds().empty());
}

// A plugin folder as a user copies it into Resources/plugins: the library in lin_x64/, its files
// beside it.
TEST(LoadedPlugin, APluginInXPlanesLayoutBringsItsFolder) {
    // Builds an X-Plane-style plugin folder outside the host's root: the library in lin_x64 and a
    // fonts file beside it.
    const TemporaryFolder outside("xpsim-plugin-folder");
    const std::filesystem::path folder = std::filesystem::path(outside.path()) / "TestPlugin";
    std::filesystem::create_directories(folder / "lin_x64");
    std::filesystem::create_directories(folder / "fonts");
    std::filesystem::copy_file(XPSIM_TEST_PLUGIN, folder / "lin_x64" / "TestPlugin.xpl");
    std::ofstream(folder / "fonts" / "a.ttf") << "font";
    {
        xpsim::Host host;
        // Loading from the lin_x64 path copies the whole parent folder. That is why fonts/a.ttf
        // shows up beside the installed lin_x64.
        host.loadPlugin((folder / "lin_x64" / "TestPlugin.xpl").string());
        const std::string installed = host.root() + "Resources/plugins/TestPlugin/";
        EXPECT_EQ(readFile(installed + "fonts/a.ttf"), "font");
        EXPECT_TRUE(std::filesystem::is_regular_file(installed + "lin_x64/TestPlugin.xpl"));
        EXPECT_EQ(host.logLines().front(), "TestPlugin: started");
    }
}

// Two xpsim runs started at once on one X-Plane folder install the same plugin side by side: both
// succeed, the installed file is whole, and no partial copy is left.
TEST(LoadedPlugin, InstallsAtOnceIntoOneFolderAllSucceed) {
    // Two threads each install the same file into one target up to 20 times, and each stops at its
    // first error.
    const TemporaryFolder folder("xpsim-install");
    const std::string source = folder.file("Big.xpl");
    // The file is 4 << 20 = 4,194,304 bytes. The first byte of each 4096-byte block holds its
    // block number, wrapping through char: at i = 8192 the byte is 2. A shifted or torn copy then
    // fails the comparison.
    std::string bytes(4 << 20, 'x');
    for (size_t i = 0; i < bytes.size(); i += 4096) {
        bytes[i] = static_cast<char>(i / 4096);
    }
    std::ofstream(source, std::ios::binary) << bytes;
    const std::string target = folder.file("Resources/plugins/Big/lin_x64/Big.xpl");
    // There is one error string per thread. Each lambda holds a reference to its own element, and
    // the vector is never resized, so the references stay valid until the joins.
    std::vector<std::string> errors(2);
    std::vector<std::thread> runs;
    for (std::string& error : errors) {
        runs.emplace_back([&] {
            for (int i = 0; i < 20 && error.empty(); ++i) {
                try {
                    xpsim::installPluginFile(source, target);
                } catch (const std::exception& e) {
                    error = e.what();
                }
            }
        });
    }
    for (std::thread& run : runs) {
        run.join();
    }
    // Both strings still empty means that every attempt in both threads succeeded.
    EXPECT_EQ(errors, std::vector<std::string>(2));
    // EXPECT_TRUE with == reports a mismatch without printing both 4 MiB strings, which EXPECT_EQ
    // would do.
    EXPECT_TRUE(readFile(target) == bytes);
    // Only Big.xpl may remain in the target folder: no temporary or partial file from either
    // installer is left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("Resources/plugins/Big/lin_x64"))) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Big.xpl"});
}

// A failing step names its own cause.
TEST(LoadedPlugin, AnInstallThatFailsSaysWhy) {
    const TemporaryFolder folder("xpsim-install");
    std::ofstream(folder.file("A.xpl")) << "a";
    // A plain file stands where the install needs a folder, so creating lin_x64 below it must
    // fail.
    std::ofstream(folder.file("plain")) << "a file where a folder should be";
    try {
        xpsim::installPluginFile(folder.file("A.xpl"), folder.file("plain/lin_x64/A.xpl"));
        FAIL() << "installed below a file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
        // "Success" is the text strerror gives for errno 0. Its absence means the message carries
        // the failing step's own errno.
        EXPECT_EQ(std::string(e.what()).find("Success"), std::string::npos) << e.what();
    }
    try {
        // A missing source must fail with the ENOENT text.
        xpsim::installPluginFile(folder.file("Missing.xpl"), folder.file("B/lin_x64/B.xpl"));
        FAIL() << "installed a file that is not there";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
    // directory_iterator throws if B/lin_x64 does not exist. So this check also requires the
    // folders to be created before the missing source is found, with nothing left in them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("B/lin_x64")),
                            std::filesystem::directory_iterator()),
              0)
        << "no partial copy left";
}

// Comment and blank lines are skipped. Three frames give counter 3. Setting it to 10 and running
// one frame gives 11. At --fps 20, 0.5 seconds is 10 frames, giving 21. The message number 0x12345
// is printed in decimal as 74565.
TEST(XpsimProgram, RunsAScenario) {
    const std::string scenario = "# frames count in the plugin's own dataref\n"
                                 "frames 3\n"
                                 "get xpsimtest/counter\n"
                                 "\n"
                                 "set xpsimtest/counter 10\n"
                                 "frames 1\n"
                                 "get xpsimtest/counter\n"
                                 "command xpsimtest/fire\n"
                                 "get sim/cockpit2/electrical/battery_on 2\n"
                                 "set sim/aircraft/view/acf_tailnum \"N 1\"\n"
                                 "get sim/aircraft/view/acf_tailnum\n"
                                 "seconds 0.5\n"
                                 "get xpsimtest/counter\n"
                                 "message 0x12345 7\n";
    const auto run = runProgram(std::string("--plugin ") + XPSIM_TEST_PLUGIN + " --fps 20", scenario);
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream out(run.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) {
        // This line's prefix depends on the run's root, so only its installed-path suffix is
        // checked, and it is left out of the list comparison.
        if (line.rfind("TestPlugin: at ", 0) == 0) {
            EXPECT_NE(line.find("/Resources/plugins/TestPlugin/lin_x64/TestPlugin.xpl"), std::string::npos)
                << line;
            continue;
        }
        lines.push_back(line);
    }
    // The disable and stop lines come after the scenario's last instruction, so the program stops
    // the plugin when the scenario ends.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "TestPlugin: started", "TestPlugin: message 102 param 0", "xpsimtest/counter = 3",
                  "xpsimtest/counter = 11", "command sim/lights/beacon_lights_toggle once",
                  "speak Beacon toggled", "command sim/engines/throttle_up begin",
                  "command sim/engines/throttle_up end", "sim/cockpit2/electrical/battery_on[2] = 0",
                  "sim/aircraft/view/acf_tailnum = N 1", "xpsimtest/counter = 21",
                  "TestPlugin: message 74565 param 7", "TestPlugin: disabled", "TestPlugin: stopped"}));
}

// The width and height in a PNG file's header.
std::pair<int, int> pngSize(const std::string& path) {
    // Reads the PNG IHDR fields: the width at byte 16 and the height at 20, both big-endian. The
    // bytes 00 00 01 2C give 300. A short or non-PNG file gives {0, 0}, which matches no expected
    // size.
    const std::string bytes = readFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {0, 0};
    }
    const auto number = [&](size_t at) {
        int value = 0;
        for (size_t i = at; i < at + 4; ++i) {
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    return {number(16), number(20)};
}

// Down, drag and up report click kinds 1, 2 and 3. Each typed character and the ctrl+a chord give
// one key line. No click is ever reported for 1500 900.
TEST(XpsimProgram, ScenariosWorkTheMouseAndKeysAndSaveScreenshots) {
    const TemporaryFolder shots("xpsim-shots");
    const std::string& folder = shots.path();
    const std::string scenario = "frames 1\n"
                                 "mouse 150 500 down\n"
                                 "mouse 160 490 drag\n"
                                 "mouse 160 490 up\n"
                                 "mouse 1500 900 down\n"
                                 "wheel 150 500 -2\n"
                                 "type Hi\n"
                                 "key ctrl+a\n"
                                 "screenshot-window \"Test Window\" " +
                                 folder +
                                 "/window.png\n"
                                 "screenshot " +
                                 folder + "/screen.png\n";
    // --screenshot saves pictures at the end into the named folder. Each window is saved under its
    // title and the whole screen as screen.png, in the same sizes as the scenario's own
    // screenshots.
    const auto run = runProgram(
        std::string("--plugin ") + XPSIM_TEST_PLUGIN + " --screenshot " + folder + "/end", scenario);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* line :
         {"TestPlugin: click 150 500 1\n", "TestPlugin: click 160 490 2\n", "TestPlugin: click 160 490 3\n",
          "TestPlugin: wheel 150 500 0 -2\n", "TestPlugin: key 72 9 72\n", "TestPlugin: key 105 8 73\n",
          "TestPlugin: key 97 12 65\n", "screenshot /", "/end/Test Window.png\n", "/end/screen.png\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
    }
    EXPECT_EQ(run.out.find("click 1500"), std::string::npos);
    EXPECT_EQ(pngSize(folder + "/window.png"), std::make_pair(300, 226));
    EXPECT_EQ(pngSize(folder + "/screen.png"), std::make_pair(1920, 1080));
    EXPECT_EQ(pngSize(folder + "/end/Test Window.png"), std::make_pair(300, 226));
    EXPECT_EQ(pngSize(folder + "/end/screen.png"), std::make_pair(1920, 1080));
    // A screenshot of a window title that doesn't exist fails the run with status 1, and the error
    // names that title.
    const auto missing = runProgram(std::string("--plugin ") + XPSIM_TEST_PLUGIN,
                                    "frames 1\nscreenshot-window Nothing " + folder + "/x.png\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no window titled 'Nothing'"), std::string::npos) << missing.err;
}

// Frames no picture is taken of draw into one pixel; the last frame before each screenshot, also
// with other instructions between, is drawn in full: the pictures match a run that draws every
// frame in full (as one saving pictures at its end does).
TEST(XpsimProgram, PicturesShowTheLastFrameWhicheverFramesAreDrawnInFull) {
    const TemporaryFolder sketches("xpsim-sketch");
    const std::string& folder = sketches.path();
    // Each run gets its own subfolder, created before the run starts, because the screenshot
    // instructions write into it.
    const auto scenarioSaving = [&folder](const std::string& run) {
        std::filesystem::create_directories(folder + "/" + run);
        const std::string into = folder + "/" + run + "/";
        return "frames 4\n"
               "mouse 150 500 down\n"
               "mouse 150 500 up\n"
               "get sim/time/total_running_time_sec\n"
               "screenshot-window \"Test Window\" " +
               into +
               "first.png\n"
               "seconds 0.5\n"
               "type Hi\n"
               "screenshot " +
               into + "second.png\n";
    };
    const std::string plugin = std::string("--plugin ") + XPSIM_TEST_PLUGIN;
    const auto sketched = runProgram(plugin, scenarioSaving("sketched"));
    const auto full = runProgram(plugin + " --screenshot " + folder + "/end", scenarioSaving("full"));
    ASSERT_EQ(sketched.status, 0) << sketched.err;
    ASSERT_EQ(full.status, 0) << full.err;
    for (const char* picture : {"first.png", "second.png"}) {
        const std::string drawn = readFile(folder + "/sketched/" + picture);
        EXPECT_FALSE(drawn.empty()) << picture;
        // The comparison is byte for byte. EXPECT_TRUE keeps a mismatch from printing whole PNG
        // files.
        EXPECT_TRUE(drawn == readFile(folder + "/full/" + picture)) << picture;
    }
}

TEST(XpsimProgram, BadScenarioLinesNameTheirLine) {
    const std::string plugin = std::string("--plugin ") + XPSIM_TEST_PLUGIN;
    // The line number counts comment and blank lines. The bad fourth line fails the run before any
    // frame, so stdout stays empty.
    const auto syntax = runProgram(plugin, "frames 1\n# fine\n\nfly to KSEA\n");
    EXPECT_EQ(syntax.status, 1);
    EXPECT_NE(syntax.err.find("[ERROR] "), std::string::npos);
    EXPECT_NE(syntax.err.find("line 4: unknown instruction 'fly'"), std::string::npos) << syntax.err;
    EXPECT_EQ(syntax.out, "") << "nothing runs before the scenario is checked";

    const auto missing = runProgram(plugin, "frames 1\nget sim/no/such/dataref\nframes 1\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("line 2: no dataref sim/no/such/dataref"), std::string::npos) << missing.err;
    EXPECT_NE(missing.out.find("TestPlugin: stopped"), std::string::npos) << "the plugin is still stopped";

    // A bad option exits with status 2 and the usage text, set apart from scenario errors, which
    // exit with 1.
    const auto usage = runProgram("--fps fast", "");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("usage: xpsim"), std::string::npos);
}

// X-Plane's lists of datarefs and commands are read only as regular files: a pipe of that name is
// named in the log and never opened to wait, and the plugin starts and runs with the other list.
TEST(XpsimProgram, APipeForAnXPlaneListIsNamedAndTheRunGoesOn) {
    // Each case turns one list into a FIFO. Its scenario uses only the other list, and shows holds
    // the output line proving it ran.
    const struct {
        const char* pipe;
        const char* scenario; // works with the other list
        const char* shows;
    } cases[] = {
        {"DataRefs.txt", "command sim/lights/beacon_lights_toggle\n", "TestPlugin: stopped"},
        {"Commands.txt", "get sim/cockpit/electrical/beacon_lights_on\n", "sim/cockpit/electrical/beacon_lights_on = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pipe);
        const std::string root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        const std::string list = root + "Resources/plugins/" + c.pipe;
        // mkfifo fails if the name exists, so the sample's list file is removed first.
        std::filesystem::remove(list);
        ASSERT_EQ(mkfifo(list.c_str(), 0644), 0);
        std::ofstream(root + "test.scenario") << "frames 2\n" << c.scenario;
        // Runs the program through the shell under timeout 60, so a run blocked on opening the
        // FIFO is killed and gives a nonzero status instead of hanging. 2>&1 puts both streams
        // into out.txt for the searches below.
        const std::string command = "timeout 60 '" + std::string(XPSIM_PROGRAM) + "' --plugin '" +
                                    XPSIM_TEST_PLUGIN + "' --root '" + root + "' --scenario '" + root +
                                    "test.scenario' >'" + root + "out.txt' 2>&1";
        const int raw = std::system(command.c_str());
        const std::string out = readFile(root + "out.txt");
        // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode into the
        // program's exit code.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out;
        EXPECT_NE(out.find("[xpsim] " + list + ": is not a regular file"), std::string::npos) << out;
        EXPECT_NE(out.find(c.shows), std::string::npos) << out;
        xpsim::removeFolder(root);
    }
}

} // namespace
