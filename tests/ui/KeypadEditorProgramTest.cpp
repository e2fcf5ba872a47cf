// The keypad configuration editor as a user works it: Tovenal.xpl in the xpsim program on the sample
// aircraft with a simulated XK-80, driven by the mouse, the keyboard and the keypad, looked at in
// pictures of the window and in the files it writes.
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramPicture.h"
#include "tests/ui/ProgramRoot.h"

namespace fs = std::filesystem;

namespace {

const char* const kEditorWindow = "\"Tovenal Configuration Editor\"";
// Pictures include X-Plane's title bar; mouse positions start below it.
constexpr int kEditorTitleBar = 26;

class KeypadEditorProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        original = editorProgramFile(keypadFile());
    }

    void TearDown() override { xpsim::removeFolder(root); }

    // The XK-80 plugged in, the configuration loaded, the editor opened by its command.
    int run(const std::string& steps) {
        const std::string scenario =
            "xkeys add XK-80\nframes 2\ncommand QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n" + steps;
        std::ofstream(root + "test.scenario") << scenario;
        const std::string command = std::string("'") + XPSIM_PROGRAM + "' --root '" + root + "' --plugin '" +
                                    TOVENAL_XPL + "' --aircraft Aircraft/Demo/Demo.acf --scenario '" + root +
                                    "test.scenario' >'" + root + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        out = editorProgramFile(root + "out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string click(int x, int y) {
        const std::string at = std::string(kEditorWindow) + " " + std::to_string(x) + " " + std::to_string(y);
        return "mouse-window " + at + " down\nframes 1\nmouse-window " + at + " up\nframes 2\n";
    }

    // Types at the end of key 0's name; the keyboard queue lets one character through a frame.
    static std::string typeIntoKeyName(const std::string& text) {
        return click(480, 62) + "type " + text + "\nframes 20\n";
    }

    std::string screenshot(const std::string& name) const {
        return "screenshot-window " + std::string(kEditorWindow) + " " + root + name + "\n";
    }

    std::string keypadFile() const { return root + "Aircraft/Demo/X-Keys_Demo.json"; }

    static std::string editorProgramFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A key of unit 0, layer 0, in the saved keypad file.
    nlohmann::json savedKey(int key) const {
        const nlohmann::json document = nlohmann::json::parse(editorProgramFile(keypadFile()));
        const nlohmann::json& keys = document["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"];
        const auto found = keys.find(std::to_string(key));
        return found != keys.end() ? *found : nlohmann::json();
    }

    bool warningShown() const {
        return out.find("window \"Warning\" ") != std::string::npos &&
               out.find("window \"Warning\" none") == std::string::npos;
    }

    std::string root;
    std::string out;
    std::string original;
};

struct EditorPicture : ProgramPicture {
    using ProgramPicture::ProgramPicture;

    // Pixels that match in a rectangle given in mouse positions (below the title bar).
    template <typename Match> int count(int left, int top, int right, int bottom, Match&& match) const {
        return ProgramPicture::count(left, top + kEditorTitleBar, right, bottom + kEditorTitleBar, match);
    }

    int textIn(int left, int top, int right, int bottom) const {
        return count(left, top, right, bottom, [](int r, int g, int b) { return r + g + b > 450; });
    }
    int yellowIn(int left, int top, int right, int bottom) const {
        return count(left, top, right, bottom,
                     [](int r, int g, int b) { return r > 200 && g > 200 && b < 80; });
    }
    // The light pixels of a rectangle, as positions from the top-left corner of their own bounds.
    std::set<std::pair<int, int>> lightShape(int left, int top, int right, int bottom) const {
        std::set<std::pair<int, int>> shape;
        int minX = right;
        int minY = bottom;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (textIn(x, y, x + 1, y + 1) > 0) {
                    shape.insert({x, y});
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                }
            }
        }
        std::set<std::pair<int, int>> moved;
        for (const auto& [x, y] : shape) {
            moved.insert({x - minX, y - minY});
        }
        return moved;
    }
    int greenIn(int left, int top, int right, int bottom) const {
        return count(left, top, right, bottom,
                     [](int r, int g, int b) { return g > 200 && r < 80 && b < 80; });
    }
};

// The Key Name field of the Keys tab's first line.
int keyNameText(const EditorPicture& picture) {
    return picture.textIn(356, 54, 500, 71);
}

TEST_F(KeypadEditorProgram, OpensOnKeyZeroAndAKeypadPressSelectsItsKeyAfterOneBlankFrame) {
    ASSERT_EQ(run(screenshot("open.png") + "xkeys press 0 2\nframes 1\n" + screenshot("blank.png") +
                  "xkeys release 0 2\nframes 1\n" + screenshot("gear.png")),
              0)
        << out;
    const EditorPicture opened(root + "open.png");
    const EditorPicture blank(root + "blank.png");
    const EditorPicture gear(root + "gear.png");
    ASSERT_EQ(opened.width, 965) << out;
    EXPECT_GT(keyNameText(opened), 50) << "key 0 is named Battery";
    EXPECT_EQ(blank.textIn(2, 52, 960, 545), 0) << "the Keys tab is empty in the frame of the press";
    EXPECT_GT(keyNameText(gear), 30) << "key 2 is named Gear";
    EXPECT_LT(keyNameText(gear), keyNameText(opened)) << "Gear is shorter than Battery";
}

TEST_F(KeypadEditorProgram, CopySelectAnotherKeyPasteAndSaveWritesTheCopy) {
    ASSERT_EQ(run(click(835, 62) + "xkeys press 0 7\nframes 1\nxkeys release 0 7\nframes 2\n" +
                  click(862, 62) + "frames 10\n" + screenshot("pasted.png") + click(932, 10)),
              0)
        << out;
    const nlohmann::json pasted = savedKey(7);
    ASSERT_TRUE(pasted.is_object()) << editorProgramFile(keypadFile());
    EXPECT_EQ(pasted["Name"], "Battery");
    EXPECT_EQ(pasted["Default Command Set"]["Commands"]["0"]["Name"], "sim/electrical/battery_1_toggle");
    EXPECT_EQ(savedKey(0)["Name"], "Battery") << "the copied key stays";
    EXPECT_GT(keyNameText(EditorPicture(root + "pasted.png")), 50);
}

// The key's icon buttons after a copy: copy, paste, clear and duplicate, 20 pixels wide, 30 apart
// from x 825. Paste and Clear each show a picture of their own.
TEST_F(KeypadEditorProgram, PasteAndClearShowDifferentPictures) {
    ASSERT_EQ(run(click(835, 62) + "mouse-window " + kEditorWindow + " 500 400 up\nframes 3\n" +
                  screenshot("buttons.png")),
              0)
        << out;
    const EditorPicture buttons(root + "buttons.png");
    constexpr int kPaste = 853;
    constexpr int kClear = 883;
    EXPECT_GT(buttons.textIn(kPaste, 54, kPaste + 20, 71), 20) << "Paste shows its picture";
    EXPECT_GT(buttons.textIn(kClear, 54, kClear + 20, 71), 20) << "Clear shows its picture";
    const auto paste = buttons.lightShape(kPaste, 54, kPaste + 20, 71);
    const auto clear = buttons.lightShape(kClear, 54, kClear + 20, 71);
    std::vector<std::pair<int, int>> differences;
    std::set_symmetric_difference(paste.begin(), paste.end(), clear.begin(), clear.end(),
                                  std::back_inserter(differences));
    EXPECT_GT(differences.size(), 20u) << "two different pictures";
}

struct HideCase {
    const char* name;
    bool edit;
};

class KeypadEditorHideProgram : public KeypadEditorProgram, public testing::WithParamInterface<HideCase> {};

// Hidden by its command: an edit gives one warning and stays in memory, so opening the editor
// again and saving writes it; without edits nothing is shown and the file is untouched.
TEST_P(KeypadEditorHideProgram, HidingWarnsOnlyAfterAnEditAndNeverWritesTheFile) {
    const std::string edit = GetParam().edit ? typeIntoKeyName("X") : "";
    ASSERT_EQ(run(edit + "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\nwindow Warning\n"), 0) << out;
    EXPECT_EQ(warningShown(), GetParam().edit) << out;
    EXPECT_EQ(editorProgramFile(keypadFile()), original) << "hiding saves nothing";
}

INSTANTIATE_TEST_SUITE_P(Edits, KeypadEditorHideProgram,
                         testing::Values(HideCase{"AfterAnEdit", true}, HideCase{"WithoutEdits", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeypadEditorProgram, AnEditHiddenWithAWarningIsKeptAndSavedWhenTheEditorOpensAgain) {
    ASSERT_EQ(run(typeIntoKeyName("X") + "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n" +
                  "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n" + click(932, 10)),
              0)
        << out;
    EXPECT_EQ(savedKey(0)["Name"], "BatteryX");
}

TEST_F(KeypadEditorProgram, RevertAsksFirstAndThenReadsTheFileAgain) {
    ASSERT_EQ(run(typeIntoKeyName("X") + click(865, 10) + "frames 2\n" + screenshot("revert.png") +
                  click(330, 308) + "frames 2\n" + click(932, 10)),
              0)
        << out;
    EXPECT_GT(EditorPicture(root + "revert.png").yellowIn(280, 250, 690, 280), 100)
        << "Confirm Revert's warning";
    EXPECT_EQ(savedKey(0)["Name"], "Battery") << "the edit is gone";
}

TEST_F(KeypadEditorProgram, ClosingAChangedNewConfigurationAsksFirstAndReturnsToTheMainOne) {
    ASSERT_EQ(run(click(20, 10) + click(22, 35) + "frames 2\n" + typeIntoKeyName("Fresh") +
                  screenshot("new.png") + click(20, 10) + click(26, 161) + "frames 2\n" +
                  screenshot("close.png") + click(213, 308) + "frames 2\n" + screenshot("main.png")),
              0)
        << out;
    EXPECT_EQ(EditorPicture(root + "new.png").greenIn(50, 4, 400, 18), 0) << "a new file has no path";
    EXPECT_GT(EditorPicture(root + "close.png").yellowIn(165, 250, 800, 280), 100)
        << "Confirm Close's warning";
    const EditorPicture main(root + "main.png");
    EXPECT_GT(main.greenIn(50, 4, 400, 18), 100) << "the main configuration's path, in green";
    EXPECT_GT(keyNameText(main), 50) << "its key 0, Battery";
}

// The same aircraft loaded again, or the pilot choosing another one: either way the edit is
// warned of, kept in an AutoSave copy, and the old aircraft's file stays as it was.
struct ReloadCase {
    const char* name;
    const char* load;
};

class KeypadEditorReloadProgram : public KeypadEditorProgram,
                                  public testing::WithParamInterface<ReloadCase> {};

TEST_P(KeypadEditorReloadProgram, AnEditLeftUnsavedIsWarnedOfAndKeptInAnAutoSaveCopy) {
    xpsim::addBareAircraft(root, "Other");
    ASSERT_EQ(run(typeIntoKeyName("X") + GetParam().load + "\nuntil QNT/Tovenal/ConfigLoadCounter = 2\n" +
                  "frames 5\nwindow Warning\n"),
              0)
        << out;
    EXPECT_TRUE(warningShown()) << out;
    bool copied = false;
    for (const auto& entry : fs::directory_iterator(root + "Resources/plugins/Tovenal/AutoSave")) {
        copied = copied || editorProgramFile(entry.path().string()).find("\"BatteryX\"") != std::string::npos;
    }
    EXPECT_TRUE(copied) << "an AutoSave copy holds the edit";
    EXPECT_EQ(editorProgramFile(keypadFile()), original);
}

INSTANTIATE_TEST_SUITE_P(Aircraft, KeypadEditorReloadProgram,
                         testing::Values(ReloadCase{"TheSameOneReloaded", "message 102 0"},
                                         ReloadCase{"AnotherOneChosen", "aircraft Aircraft/Other/Other.acf"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Key 0's label pushed down by a blank first line keeps it through an edit in the plain "Label
// Text" field: the Key Label tab, its "Lines" header opened, a click into the field, Control+End,
// a letter typed, Save.
TEST_F(KeypadEditorProgram, APlainLabelKeepsItsBlankFirstLineThroughAnEditAndASave) {
    nlohmann::json document = nlohmann::json::parse(original);
    nlohmann::json& lines = document["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["0"]
                                    ["Conditional Labels"]["0"]["Lines"];
    ASSERT_EQ(lines["0"]["Segments"]["0"]["Text"], "BATT");
    lines["1"] = lines["0"];
    lines["0"]["Segments"]["0"]["Text"] = "";
    std::ofstream(keypadFile()) << document.dump(4);
    ASSERT_EQ(run("frames 5\n" + click(616, 94) + click(322, 198) + click(400, 300) +
                  "key ctrl+END\nframes 3\ntype X\nframes 3\n" + click(932, 10)),
              0)
        << out;
    const nlohmann::json key = savedKey(0);
    const nlohmann::json& savedLines = key.at("Conditional Labels").at("0").at("Lines");
    std::vector<std::string> texts;
    for (const char* line : {"0", "1", "2"}) {
        if (savedLines.contains(line)) {
            texts.push_back(savedLines.at(line).at("Segments").at("0").at("Text"));
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"", "BATTX"}));
}

} // namespace
