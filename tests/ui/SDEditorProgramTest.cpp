// The Stream Deck editor as a user meets it: Tovenal.xpl in the xpsim program on the sample
// aircraft and its "Tovenal-SD_Demo.json", opened and closed by the toggle command, worked with
// the mouse and the keyboard, and pressed from a simulated Stream Deck.
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramPicture.h"
#include "tests/TestXServer.h"
#include "tests/ui/ProgramRoot.h"

namespace {

namespace sdpfs = std::filesystem;

const char* const kSDProgramTitle = "\"Stream Deck Configuration Editor\"";
const char* const kSDProgramToggle = "command QNT/Tovenal/Toggle_StreamDeck_Editor\nframes 3\n";
// The aircraft's files load a little after the start (the first load counts 2); edits before that
// would meet the reload.
const char* const kSDProgramLoaded = "until QNT/Tovenal/ConfigLoadCounter = 2 60\n";

struct SDProgramTab {
    const char* name;
    int x; // the tab's middle, on the tab bar at window y 38
};

const SDProgramTab kSDProgramTabs[] = {
    {"key", 50},      {"encoder", 158},  {"list", 262},    {"expressive", 375},
    {"vistrel", 508}, {"comments", 647}, {"options", 790},
};

class SDEditorProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        sample = fileText(aircraftFile());
        ASSERT_FALSE(sample.empty());
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string aircraftFile() const { return root + "Aircraft/Demo/Tovenal-SD_Demo.json"; }

    int run(const std::string& scenario) {
        std::ofstream(root + "test.scenario") << scenario;
        const std::string command = std::string("'") + XPSIM_PROGRAM + "' --root '" + root + "' --plugin '" +
                                    TOVENAL_XPL + "' --aircraft Aircraft/Demo/Demo.acf --scenario '" + root +
                                    "test.scenario' >'" + root + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        out = fileText(root + "out.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool printed(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }

    static std::string fileText(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The file without its "Last Saved Date" line.
    static std::string withoutDate(const std::string& text) {
        std::istringstream in(text);
        std::string kept;
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"Last Saved Date\"") == std::string::npos) {
                kept += line + "\n";
            }
        }
        return kept;
    }

    // A click at a window point: a move first (a second ImGui tab needs it), then down and up,
    // and frames enough for a popup that sizes itself to show.
    static std::string click(int x, int y) {
        const std::string at =
            std::string(kSDProgramTitle) + " " + std::to_string(x) + " " + std::to_string(y);
        return "mouse-window " + at + " up\nframes 1\nmouse-window " + at + " down\nframes 1\nmouse-window " +
               at + " up\nframes 5\n";
    }

    // A tab chosen, then the pointer away from it, so the tab shows its front colour, not its hover.
    static std::string tabClick(int x) {
        return click(x, 38) + "mouse-window " + std::string(kSDProgramTitle) + " 515 500 up\nframes 2\n";
    }

    static std::string fileSave() { return click(20, 10) + click(40, 33); }

    static std::string typeComment(const std::string& text) {
        return tabClick(647) + click(300, 150) + "type " + text + "\nframes " +
               std::to_string(3 * text.size() + 10) + "\n";
    }

    std::string shot(const std::string& name) const {
        return "screenshot-window " + std::string(kSDProgramTitle) + " " + root + name + "\n";
    }

    std::string root;
    std::string out;
    std::string sample;
};

bool isSDProgramText(int r, int g, int b) {
    return r + g + b > 450;
}

bool isSDProgramYellow(int r, int g, int b) {
    return r > 200 && g > 200 && b < 80;
}

// The front tab of the bar: the bright blue of ImGui's active tab, not the darker idle one.
bool isSDProgramFrontTab(int r, int g, int b) {
    return r < 90 && b >= 160 && b <= 195 && g >= 90 && g <= 125;
}

// The screenshot shows the title bar too: window point y is picture y - 26.
constexpr int kSDTitleBar = 26;

TEST_F(SDEditorProgram, TheCommandOpensItSaveRewritesTheSameFileAndEveryTabDraws) {
    std::string scenario =
        std::string(kSDProgramLoaded) + kSDProgramToggle + "window " + kSDProgramTitle + "\n";
    for (const SDProgramTab& tab : kSDProgramTabs) {
        scenario += tabClick(tab.x) + shot(std::string(tab.name) + ".png");
    }
    scenario +=
        fileSave() + kSDProgramToggle + "window " + kSDProgramTitle + "\nframes 3\nwindow \"Warning\"\n";
    ASSERT_EQ(run(scenario), 0) << out;
    // 1030 x 550 boxels, centred on the 1920-wide sample screen.
    EXPECT_TRUE(printed("window \"Stream Deck Configuration Editor\" 445 815 1475 265 shown free")) << out;
    EXPECT_TRUE(printed("window \"Stream Deck Configuration Editor\" none")) << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << "an unchanged document closes quietly\n" << out;
    const std::string saved = fileText(aircraftFile());
    EXPECT_NE(saved, sample) << "Save wrote a new date";
    EXPECT_EQ(withoutDate(saved), withoutDate(sample));

    for (const SDProgramTab& tab : kSDProgramTabs) {
        SCOPED_TRACE(tab.name);
        const ProgramPicture picture(root + tab.name + ".png");
        ASSERT_EQ(picture.width, 1030);
        EXPECT_GT(picture.count(tab.x - 30, 56, tab.x + 30, 73, isSDProgramFrontTab), 100)
            << "its tab is in front";
    }
    const ProgramPicture comments(root + "comments.png");
    EXPECT_GT(comments.count(8, 80, 400, 100, isSDProgramText), 100) << "the document's comments";
    const ProgramPicture options(root + "options.png");
    EXPECT_GT(options.count(300, 80, 500, 100, isSDProgramText), 50) << "Function Name Prefix";

    ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + fileSave() + kSDProgramToggle), 0)
        << out;
    EXPECT_EQ(withoutDate(fileText(aircraftFile())), withoutDate(saved)) << "loading and saving again";
}

TEST_F(SDEditorProgram, AnEditWarnsOnceOnCloseAndASavedEditDoesNot) {
    ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + typeComment("Edited") +
                  kSDProgramToggle + "window " + kSDProgramTitle + "\nwindow \"Warning\"\n"),
              0)
        << out;
    EXPECT_TRUE(printed("window \"Stream Deck Configuration Editor\" none")) << out;
    EXPECT_NE(out.find("window \"Warning\" "), std::string::npos);
    EXPECT_FALSE(printed("window \"Warning\" none")) << "one Warning box\n" << out;
    EXPECT_EQ(fileText(aircraftFile()), sample) << "closing never saves";

    ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + typeComment("Edited") + click(1000, 10) +
                  kSDProgramToggle + "window \"Warning\"\n"),
              0)
        << out;
    EXPECT_TRUE(printed("window \"Warning\" none")) << out;
    EXPECT_NE(fileText(aircraftFile()).find("demo aircraftEdited"), std::string::npos) << "the Save button";
}

TEST_F(SDEditorProgram, ConfirmRevertThrowsTheEditAway) {
    ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + typeComment("Edited") + click(933, 10) +
                  shot("revert.png") + click(362, 334 - kSDTitleBar) + shot("reverted.png") +
                  kSDProgramToggle + "window \"Warning\"\n"),
              0)
        << out;
    const ProgramPicture asked(root + "revert.png");
    EXPECT_GT(asked.count(315, 278, 715, 308, isSDProgramYellow), 100) << "the yellow warning of the popup";
    const ProgramPicture reverted(root + "reverted.png");
    EXPECT_EQ(reverted.count(315, 278, 715, 308, isSDProgramYellow), 0) << "Yes closed it";
    EXPECT_TRUE(printed("window \"Warning\" none")) << "the reverted document is the saved one\n" << out;
    EXPECT_EQ(fileText(aircraftFile()), sample);
}

TEST_F(SDEditorProgram, AFieldBeingTypedInDuringAReloadLeavesTheReloadedDocumentAsLoaded) {
    // The comment field still has the keyboard when the aircraft reloads, then Save.
    ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + typeComment("Edited") +
                  "message 102 0\nuntil QNT/Tovenal/ConfigLoadCounter = 4 60\n" + fileSave()),
              0)
        << out;
    const std::string saved = fileText(aircraftFile());
    EXPECT_EQ(saved.find("Edited"), std::string::npos) << "the old text stayed out of the new document";
    EXPECT_TRUE(withoutDate(saved) == withoutDate(sample)) << "the file is the one loaded";
}

TEST_F(SDEditorProgram, ActivityBringsThePressedKeysTab) {
    const std::string scenario =
        "sd appear deck1 battery key 0 0 Battery\nsd connect deck1\n" + std::string(kSDProgramLoaded) +
        kSDProgramToggle + tabClick(262) + shot("list.png") +
        "sd press battery\nuntil command sim/electrical/battery_1_toggle once\nsd release battery\nframes 5\n" + shot("pressed.png");
    ASSERT_EQ(run(scenario), 0) << out;
    ASSERT_TRUE(printed("sd connected deck1")) << out;
    const ProgramPicture before(root + "list.png");
    const ProgramPicture after(root + "pressed.png");
    EXPECT_EQ(before.count(20, 56, 80, 73, isSDProgramFrontTab), 0) << "Definition List in front";
    EXPECT_GT(after.count(20, 56, 80, 73, isSDProgramFrontTab), 100) << "Key Definitions came to the front";
}

// The Key Definitions tab's own panel: its header line at window y 62, its buttons at y 86 and
// the detail tabs at y 118.
class SDEditorKeyTabProgram : public SDEditorProgram {
  protected:
    // The number of lines that hold the text.
    int linesWith(const std::string& text) const {
        std::istringstream in(out);
        int count = 0;
        for (std::string line; std::getline(in, line);) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SDEditorKeyTabProgram, ARenamedKeyIsSavedIdentShowsForABoundKeyAndTestKeyRunsItsCommand) {
    // Key 0 is "Battery", bound on the device; key 1 is renamed and saved.
    const std::string scenario =
        "sd appear deck1 battery key 0 0 Battery\nsd connect deck1\n" + std::string(kSDProgramLoaded) +
        kSDProgramToggle + shot("bound.png") + click(73, 62) + shot("unbound.png") + click(620, 62) +
        "key ctrl+a\nframes 3\ntype Beacon\nframes 30\n" + fileSave() + click(53, 62) + click(596, 118) +
        "mouse-window " + kSDProgramTitle + " 60 160 down\nframes 5\nmouse-window " + kSDProgramTitle +
        " 60 160 up\nframes 5\n" + "mouse-window " + kSDProgramTitle + " 60 160 down\nframes 5\n" +
        kSDProgramToggle + "frames 5\n";
    ASSERT_EQ(run(scenario), 0) << out;
    EXPECT_NE(fileText(aircraftFile()).find("\"Name\": \"Beacon\""), std::string::npos) << "the renamed key";
    const ProgramPicture bound(root + "bound.png");
    const ProgramPicture unbound(root + "unbound.png");
    // Ident stands third on the button line, after "Copy Key" and "Clear".
    EXPECT_GT(bound.count(117, 103, 152, 121, isSDProgramText), 20) << "Ident for the bound key";
    EXPECT_EQ(unbound.count(117, 103, 152, 121, isSDProgramText), 0) << "no Ident for an unbound key";
    EXPECT_GE(linesWith("command sim/electrical/battery_1_toggle"), 2) << "two test presses\n" << out;
    EXPECT_EQ(linesWith("command sim/electrical/battery_1_toggle begin"),
              linesWith("command sim/electrical/battery_1_toggle end"))
        << "closing during the held test ended it\n"
        << out;
}

// Dear ImGui takes a click with Shift held on a header's label for a selection, not an opening.
TEST_F(SDEditorKeyTabProgram, AHeaderOpensByItsLabelAfterACapitalLetterWasTyped) {
    // Key 2, Lines, "Add Key Label"; Q typed into the Tag field of Key Comments / Tag; back to
    // Lines, where the label's text of the closed "Lines" header is clicked.
    const std::string scenario = std::string(kSDProgramLoaded) + kSDProgramToggle + click(72, 62) +
                                 click(72, 62) + click(414, 118) + click(64, 150) + click(500, 118) +
                                 click(300, 142) + "type Q\nframes 5\n" + click(414, 118) +
                                 shot("closed.png") + click(322, 198) + shot("opened.png");
    ASSERT_EQ(run(scenario), 0) << out;
    // Below the header: the "Complex Line Editor" check box and the label's field once it is open.
    const ProgramPicture closed(root + "closed.png");
    const ProgramPicture opened(root + "opened.png");
    EXPECT_EQ(closed.count(280, 240, 700, 300, isSDProgramText), 0);
    EXPECT_GT(opened.count(280, 240, 700, 300, isSDProgramText), 50) << "the header opened";
}

} // namespace

const char* const kSDPastedName = "sim/cockpit/autopilot/heading_mag";
const char* const kSDCopiedName = "sim/cockpit/electrical/avionics_on";

// Under an X server the paste button takes a name another program put on the desktop's clipboard,
// and the Finders' copy reaches other programs; without a display, copy then paste work inside
// the plugin. On key 0's Logic Dataref tab: its name's paste button, and the Finders' "Datarefs"
// choice, their filter field and the copy button of the first row listed, below the lines of the
// dataref bound by the first paste.
TEST_F(SDEditorProgram, CopyAndPasteGoThroughTheDesktopsClipboardOrWithoutADisplayStayInside) {
    const std::string paste = click(26, 166);
    const std::string finderCopy =
        click(86, 268) + click(165, 292) + "type avionics_on\nframes 30\n" + click(34, 372);
    const TestXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    {
        const DisplayScope display(server.display());
        ASSERT_TRUE(otherProgramPutsOnClipboard(kSDPastedName));
        ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + paste + fileSave() + finderCopy), 0)
            << out;
        EXPECT_NE(fileText(aircraftFile()).find(std::string("\"") + kSDPastedName + "\""), std::string::npos)
            << "the pasted name was saved";
        std::string copied;
        EXPECT_TRUE(otherProgramReadsClipboard(copied));
        EXPECT_EQ(copied, kSDCopiedName);
    }
    const DisplayScope noDisplay("");
    ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + finderCopy + paste + fileSave()), 0) << out;
    EXPECT_NE(fileText(aircraftFile()).find(std::string("\"") + kSDCopiedName + "\""), std::string::npos)
        << "the name copied in the plugin was pasted and saved";
}

// Key 0's label pushed down by a blank first line keeps it through an edit in the plain "Label
// Text" field: Lines tab, its "Lines" header opened, a click into the field, Control+End, a letter
// typed, Save.
TEST_F(SDEditorProgram, APlainLabelKeepsItsBlankFirstLineThroughAnEditAndASave) {
    nlohmann::json document = nlohmann::json::parse(sample);
    nlohmann::json& lines = document["Keys"]["0"]["Key"]["Conditional Lines"]["0"]["Lines"];
    ASSERT_EQ(lines["0"]["Segments"]["0"]["Text"], "BATT");
    lines["1"] = lines["0"];
    lines["0"]["Segments"]["0"]["Text"] = "";
    std::ofstream(aircraftFile()) << document.dump(4);
    ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + click(414, 118) + click(322, 198) +
                  click(400, 290) + "key ctrl+END\nframes 3\ntype X\nframes 3\n" + fileSave()),
              0)
        << out;
    const nlohmann::json saved = nlohmann::json::parse(fileText(aircraftFile()));
    const nlohmann::json& savedLines = saved.at("Keys").at("0").at("Key").at("Conditional Lines").at("0").at("Lines");
    std::vector<std::string> texts;
    for (const char* line : {"0", "1", "2"}) {
        if (savedLines.contains(line)) {
            texts.push_back(savedLines.at(line).at("Segments").at("0").at("Text"));
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"", "BATTX"}));
}

// Another aircraft chosen with an edit unsaved: the pilot is told, and the old aircraft's file
// stays as it was.
TEST_F(SDEditorProgram, AnEditLeftUnsavedWhenAnotherAircraftLoadsIsWarnedOf) {
    xpsim::addBareAircraft(root, "Other");
    const std::string change = "aircraft Aircraft/Other/Other.acf\n"
                               "until QNT/Tovenal/ConfigLoadCounter = 4 60\nframes 5\nwindow Warning\n";
    ASSERT_EQ(run(std::string(kSDProgramLoaded) + kSDProgramToggle + typeComment("Edited") + change), 0) << out;
    ASSERT_TRUE(printed("aircraft Aircraft/Other/Other.acf loaded")) << out;
    EXPECT_EQ(out.find("window \"Warning\" none"), std::string::npos) << out;
    EXPECT_NE(out.find("window \"Warning\" "), std::string::npos) << out;
    EXPECT_EQ(fileText(aircraftFile()), sample);
}
