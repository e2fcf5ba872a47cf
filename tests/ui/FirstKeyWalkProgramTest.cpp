// The README's "Your first key", done as a pilot does it: Tovenal.xpl in the xpsim program on an
// aircraft with no file of its own and one XK-80, the keypad editor opened from the menu and
// worked with clicks, typing and a key press, then the keypad's key and the on-screen key tried.
// TOVENAL_KEEP_SCREENSHOTS=DIR keeps the picture of each step for a look beside the walk.
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramPicture.h"
#include "tests/ui/ProgramRoot.h"

namespace fs = std::filesystem;

namespace {

const char* const kWalkEditor = "\"Tovenal Configuration Editor\"";
const char* const kWalkKeypad = "\"Virtual Device 0\"";
const char* const kBattery = "sim/electrical/battery_1_toggle";
// The key the walk gives a command: the sixth of the XK-80's first column.
constexpr int kWalkKey = 5;

// The mouse moved to a point of the editor (below its title bar), pressed and released there.
std::string walkPressAt(int x, int y) {
    const std::string at = std::string(kWalkEditor) + " " + std::to_string(x) + " " + std::to_string(y);
    return "mouse-window " + at + " up\nframes 1\nmouse-window " + at + " down\nframes 1\nmouse-window " +
           at + " up\n";
}

std::string walkClick(int x, int y) {
    return walkPressAt(x, y) + "frames 2\n";
}

// Typing follows the click at once (the keyboard focus does not stay long); one character goes
// through a frame.
std::string walkTypeInto(int x, int y, const std::string& text) {
    return walkPressAt(x, y) + "frames 1\ntype " + text + "\nframes " + std::to_string(text.size() + 10) +
           "\n";
}

// Picks the key in the editor (with Activity on).
std::string tapKeypadKey() {
    const std::string key = "0 " + std::to_string(kWalkKey);
    return "xkeys press " + key + "\nframes 1\nxkeys release " + key + "\nframes 2\n";
}

// Presses the keypad's key until the plugin runs its command.
std::string pressKeypadKey() {
    const std::string key = "0 " + std::to_string(kWalkKey);
    return "xkeys press " + key + "\nuntil command " + kBattery + " once\nxkeys release " + key +
           "\nframes 2\n";
}

// The walk's steps, each with the controls it names, in the editor's places with the sample fonts.
struct WalkStep {
    const char* picture;
    std::string actions;
};

std::vector<WalkStep> firstKeyWalk() {
    return {
        {"1-editor-opened", "menu \"Plugins/Tovenal/Tovenal Configuration Editor\"\nframes 3\n"},
        {"2-unit-named", walkClick(167, 38) + walkTypeInto(240, 84, "Overhead")},
        {"3-key-picked", walkClick(24, 38) + tapKeypadKey() + walkTypeInto(430, 62, "Battery")},
        // Commands tab, Add Command, its Command Mode set to Single.
        {"4-command-added", walkClick(221, 94) + walkClick(60, 202) + walkClick(110, 226) + "frames 3\n" +
                                walkClick(92, 251) + "frames 3\n"},
        // The finder's Commands, a filter, the copy button of its one row, the row's paste button.
        {"5-command-found", walkClick(86, 268) + "frames 3\n" + walkTypeInto(160, 292, "battery_1_t") +
                                walkClick(34, 348) + walkClick(53, 226) + "frames 3\n"},
        {"6-saved", walkClick(932, 10) + "frames 2\n" + pressKeypadKey()},
        // Units: Unit 0 copied onto Unit 1, so the keypad keeps its lights. Virtual Device Layouts,
        // Add New Virtual Device Layout, Preferred Unit "Unit 1", Create This Virtual Device Window.
        {"7-keypad-created", walkClick(167, 38) + walkClick(93, 84) + walkClick(121, 108) + walkClick(255, 38) +
                                 walkClick(110, 62) + "frames 3\n" + walkClick(75, 190) + "frames 3\n" +
                                 walkClick(40, 233) + "frames 3\n" + walkClick(106, 114) + "frames 5\n" +
                                 "window " + kWalkKeypad + "\n"},
    };
}

class FirstKeyWalkProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        aircraft = xpsim::addBareAircraft(root, "Bare");
        installTestFonts(root);
    }

    void TearDown() override {
        if (const char* keep = std::getenv("TOVENAL_KEEP_SCREENSHOTS")) {
            for (const auto& entry : fs::directory_iterator(root)) {
                if (entry.path().extension() == ".png") {
                    fs::copy_file(entry.path(), std::string(keep) + "/" + entry.path().filename().string(),
                                  fs::copy_options::overwrite_existing);
                }
            }
        }
        xpsim::removeFolder(root);
    }

    int run(const std::string& scenario) {
        std::ofstream(root + "test.scenario") << scenario;
        const std::string command = std::string("'") + XPSIM_PROGRAM + "' --root '" + root + "' --plugin '" +
                                    TOVENAL_XPL + "' --aircraft " + aircraft + " --scenario '" + root +
                                    "test.scenario' >'" + root + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(root + "out.txt");
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string screenshot(const char* window, const std::string& name) const {
        return "screenshot-window " + std::string(window) + " " + root + name + ".png\n";
    }

    nlohmann::json savedConfiguration() const {
        std::ifstream in(root + "Aircraft/Bare/X-Keys_Bare.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    std::string root;
    std::string aircraft;
    std::string out;
};

bool walkIsLight(int r, int g, int b) {
    return r + g + b > 600;
}

TEST_F(FirstKeyWalkProgram, TheWalkGivesAKeypadKeyACommandThatItAndItsOnScreenKeyRun) {
    std::string scenario = "xkeys add XK-80\nframes 2\n";
    for (const WalkStep& step : firstKeyWalk()) {
        scenario += step.actions + screenshot(kWalkEditor, step.picture);
    }
    // The on-screen key runs the same command, and so does the keypad's key still; Save keeps the
    // layout in the file.
    scenario += screenshot(kWalkKeypad, "8-keypad-window") + "mouse-window " + kWalkKeypad +
                " 50 424 down\n" + "until command " + kBattery + " once\nmouse-window " + kWalkKeypad +
                " 50 424 up\nframes 3\n" + pressKeypadKey() + walkClick(932, 10) + "frames 2\n";
    ASSERT_EQ(run(scenario), 0) << out;
    EXPECT_NE(out.find("Found X-Keys Device: XK-80 with 80 buttons assigned to unit # 0"), std::string::npos)
        << out;

    const nlohmann::json saved = savedConfiguration();
    ASSERT_TRUE(saved.is_object()) << "no X-Keys_Bare.json beside the aircraft\n" << out;
    const nlohmann::json& configuration = saved.at("Tovenal Configuration");
    // The keypad's unit and its copy that the window shows hold the same key.
    for (const char* number : {"0", "1"}) {
        SCOPED_TRACE(std::string("unit ") + number);
        const nlohmann::json& unit = configuration.at("UNITS").at(number);
        EXPECT_EQ(unit.at("Name"), "Overhead");
        const nlohmann::json& keys = unit.at("SHIFT").at("0").at("KEYS");
        ASSERT_EQ(keys.size(), 1u) << keys.dump(1);
        const nlohmann::json& key = keys.at(std::to_string(kWalkKey));
        EXPECT_EQ(key.at("Name"), "Battery");
        const nlohmann::json& commands = key.at("Default Command Set").at("Commands");
        ASSERT_EQ(commands.size(), 1u) << commands.dump(1);
        EXPECT_EQ(commands.at("0").at("Name"), kBattery);
        EXPECT_EQ(commands.at("0").at("Mode"), "Single");
    }
    EXPECT_EQ(configuration.at("Virtual Device Layouts").at("0").at("Initial Unit Number"), 1);

    // The on-screen keypad shows the key's name on key 5 (the first column's sixth) and nothing on
    // the key above it.
    const ProgramPicture keypad(root + "8-keypad-window.png");
    ASSERT_GT(keypad.width, 0) << out;
    EXPECT_GT(keypad.count(18, 420, 82, 482, walkIsLight), 30) << "Battery on key 5";
    EXPECT_EQ(keypad.count(18, 350, 82, 410, walkIsLight), 0) << "key 4 has no name";
}

} // namespace
