// The keypad editor's main tabs as a user works them: Tovenal.xpl in the xpsim program on the
// sample aircraft, driven by mouse clicks and typing, with a screenshot of each tab, and the
// saved file read back.
#include "xpsim/TemporaryRoot.h"
#include "tests/ui/ProgramRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kTabsEditor = "\"Tovenal Configuration Editor\"";

class KeypadEditorTabsProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
    }

    void TearDown() override {
        if (const char* keep = std::getenv("TOVENAL_KEEP_SCREENSHOTS")) {
            for (const auto& entry : std::filesystem::directory_iterator(root)) {
                if (entry.path().extension() == ".png") {
                    std::filesystem::copy_file(entry.path(),
                                               std::string(keep) + "/" + entry.path().filename().string(),
                                               std::filesystem::copy_options::overwrite_existing);
                }
            }
        }
        xpsim::removeFolder(root);
    }

    int run(const std::string& scenario) {
        std::ofstream(root + "test.scenario") << scenario;
        const std::string command = std::string("'") + XPSIM_PROGRAM + "' --root '" + root + "' --plugin '" +
                                    TOVENAL_XPL + "' --aircraft Aircraft/Demo/Demo.acf --scenario '" + root +
                                    "test.scenario' >'" + root + "out.txt' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(root + "out.txt");
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A click at a point of the editor (below its title bar); the mouse moves there first, so
    // the press lands where it is aimed.
    static std::string clickEditor(int x, int y) {
        const std::string at = std::string(kTabsEditor) + " " + std::to_string(x) + " " + std::to_string(y);
        return "mouse-window " + at + " up\nframes 1\nmouse-window " + at + " down\nframes 1\nmouse-window " +
               at + " up\nframes 2\n";
    }

    // A click into a text field, then typing at once: the simulated keyboard focus does not
    // stay long.
    static std::string typeIntoEditor(int x, int y, const std::string& text) {
        const std::string at = std::string(kTabsEditor) + " " + std::to_string(x) + " " + std::to_string(y);
        return "mouse-window " + at + " up\nframes 1\nmouse-window " + at + " down\nframes 1\nmouse-window " +
               at + " up\nframes 1\ntype " + text + "\nframes 2\n";
    }

    static std::string dragEditor(int fromX, int fromY, int toX, int toY) {
        const std::string from =
            std::string(kTabsEditor) + " " + std::to_string(fromX) + " " + std::to_string(fromY);
        const std::string to =
            std::string(kTabsEditor) + " " + std::to_string(toX) + " " + std::to_string(toY);
        const std::string middle =
            std::string(kTabsEditor) + " " + std::to_string(fromX) + " " + std::to_string((fromY + toY) / 2);
        return "mouse-window " + from + " up\nframes 1\nmouse-window " + from +
               " down\nframes 1\nmouse-window " + middle + " drag\nframes 1\nmouse-window " + to +
               " drag\nframes 2\nmouse-window " + to + " up\nframes 2\n";
    }

    std::string screenshot(const std::string& name) const {
        return "screenshot-window " + std::string(kTabsEditor) + " " + root + name + ".png\n";
    }

    nlohmann::json savedAircraftFile() const {
        std::ifstream in(root + "Aircraft/Demo/X-Keys_Demo.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    // Once the aircraft's files loaded (the first load counts 2).
    static std::string openEditor() {
        return "until QNT/Tovenal/ConfigLoadCounter = 2 60\n"
               "command QNT/Tovenal/Toggle_XKeys_Editor\nframes 3\n";
    }

    std::string root;
    std::string out;
};

// Where the editor's widgets lie, below its title bar, with the sample's fonts.
constexpr int kTabRowY = 38;
constexpr int kUnitsTabX = 167;
constexpr int kSaveX = 932;
constexpr int kSaveY = 10;

int unitRowY(int unit) {
    return 84 + 24 * unit;
}

TEST_F(KeypadEditorTabsProgram, UnitsAreRenamedFlaggedSwappedClearedOnlyOnConfirmAndSaved) {
    const nlohmann::json sample = savedAircraftFile();
    const std::string scenario =
        openEditor() + clickEditor(kUnitsTabX, kTabRowY) +
        // Unit 2 named and made a hardware unit, then dragged onto unit 5.
        typeIntoEditor(240, unitRowY(2), "OH") + clickEditor(405, unitRowY(2)) + screenshot("units-named") +
        dragEditor(28, unitRowY(2), 28, unitRowY(5)) + screenshot("units-swapped") +
        // One click on unit 0's clear only arms it: its "Ok (3)" shows a few frames on.
        clickEditor(65, unitRowY(0)) + "frames 4\n" + screenshot("units-clear-armed") + "seconds 4\n" +
        // Overlay Mode on and off again.
        clickEditor(708, unitRowY(0)) + screenshot("units-overlay") + clickEditor(708, unitRowY(0)) +
        clickEditor(kSaveX, kSaveY) + "frames 2\n" + screenshot("units-saved");
    ASSERT_EQ(run(scenario), 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const nlohmann::json saved = savedAircraftFile();
    ASSERT_TRUE(saved.is_object()) << out;
    const nlohmann::json& units = saved.at("Tovenal Configuration").at("UNITS");
    ASSERT_TRUE(units.contains("5")) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(units["5"]["Name"], "OH") << out;
    EXPECT_EQ(units["5"]["Hardware Unit"], true);
    EXPECT_EQ(units["5"]["Hide From Virtual Units"], true);
    EXPECT_FALSE(units.contains("2")) << "an empty unit is not written";
    EXPECT_EQ(units["0"]["Name"], "Demo Panel") << "an unconfirmed clear changes nothing";
    EXPECT_EQ(units["0"]["Overlay Mode"], false);
    EXPECT_EQ(units["0"]["SHIFT"], sample["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"])
        << "Overlay Mode on and off leaves the keys as they were";
    for (const char* shot : {"units-named", "units-swapped", "units-clear-armed", "units-overlay"}) {
        EXPECT_TRUE(std::filesystem::exists(root + shot + ".png")) << shot;
    }
}

TEST_F(KeypadEditorTabsProgram, CameraPanelLoadsExtractsAndReportsAMissingFile) {
    const std::string vistrelTab = clickEditor(645, kTabRowY);
    const std::string load = clickEditor(80, 62);
    const std::string extract = clickEditor(460, 62);
    const std::string camera = root + "Aircraft/Demo/Vistrel_Demo.csv";
    std::ofstream(camera) << "Category,Name,View\n  Cockpit,Pilot,1" << std::string(45, ',')
                          << "  \r\nCabin,Aft\n";
    ASSERT_EQ(run(openEditor() + vistrelTab + load + screenshot("camera-loaded") + extract +
                  "frames 3\nwindow INFO\n"),
              0)
        << out;
    std::ifstream written(root + "Aircraft/Demo/Tovenal_Vistrel_Demo.csv");
    const std::string extracted((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(extracted, "Category,Name,View\nCockpit,Pilot,1" + std::string(45, ',') + "\nCabin,Aft\n");
    EXPECT_EQ(out.find("window \"INFO\" none"), std::string::npos) << out;

    std::filesystem::remove(camera);
    ASSERT_EQ(run(openEditor() + vistrelTab + load + "frames 3\nwindow Error\n"), 0) << out;
    EXPECT_NE(out.find("window \"Error\""), std::string::npos) << out;
    EXPECT_EQ(out.find("window \"Error\" none"), std::string::npos) << out;
}

TEST_F(KeypadEditorTabsProgram, LayoutsTabAddsLayoutsWithAndWithoutASavedRecordAndSavesThem) {
    // A second layout whose window stays shut keeps its settings record (Custom, font 5, 6 x 4)
    // after it is deleted: the layout added next in its place takes those values.
    nlohmann::json sample = savedAircraftFile();
    sample["Tovenal Configuration"]["Virtual Device Layouts"]["1"] = {{"Name", "Spare"},
                                                                      {"Device Type", "XK-80"},
                                                                      {"Rows", 8},
                                                                      {"Columns", 10},
                                                                      {"Do Not Open Automatically", true}};
    std::ofstream(root + "Aircraft/Demo/X-Keys_Demo.json") << sample.dump(1);
    std::ofstream(root + "Aircraft/Demo/X-Keys_Demo.ini")
        << "VIRTUAL_DEVICE 1 100 100 500 400 0 3 5 255 255 0 0 6 4 0 0 0\n";
    const std::string addLayout = clickEditor(110, 62) + "frames 2\n";
    ASSERT_EQ(run(openEditor() + clickEditor(255, kTabRowY) + clickEditor(150, 90) + clickEditor(17, 142) +
                  clickEditor(17, 142) + "frames 3\n" + addLayout + addLayout + clickEditor(150, 90) +
                  "frames 4\n" + screenshot("layouts-added") + clickEditor(kSaveX, kSaveY) + "frames 2\n"),
              0)
        << out;
    const nlohmann::json saved = savedAircraftFile();
    ASSERT_TRUE(saved.is_object()) << out;
    const nlohmann::json& layouts = saved.at("Tovenal Configuration").at("Virtual Device Layouts");
    ASSERT_EQ(layouts.size(), 3u) << layouts.dump();
    EXPECT_EQ(layouts.at("1").at("Name"), "Virtual Device 1");
    EXPECT_EQ(layouts.at("1").at("Device Type"), "Custom");
    EXPECT_EQ(layouts.at("1").at("Rows"), 6);
    EXPECT_EQ(layouts.at("1").at("Columns"), 4);
    EXPECT_EQ(layouts.at("1").at("Font"), 5);
    EXPECT_EQ(layouts.at("2").at("Name"), "Virtual Device 2");
    EXPECT_EQ(layouts.at("2").at("Rows"), 8) << "no record: the default grid";
    EXPECT_EQ(layouts.at("2").at("Columns"), 10);
}

// Every key that reads a formula's value through the formula dataref, as (index, Formula ID).
void collectFormulaReaders(const nlohmann::json& node, std::vector<std::pair<int, std::string>>& readers) {
    if (node.is_object()) {
        if (node.value("Dataref Name", "") == "QNT/Tovenal/FormulaFloat") {
            readers.emplace_back(node.value("Dataref Index", -1), node.value("Formula ID", ""));
        }
        for (const auto& item : node.items()) {
            collectFormulaReaders(item.value(), readers);
        }
    }
}

constexpr int kFormulasTabX = 95;
constexpr int kAddFormulaY = 70;

int formulaRowY(int row) {
    return 118 + 24 * row;
}

TEST_F(KeypadEditorTabsProgram, FormulasShowWhereTheyAreUsedAndADragKeepsTheirReadersOnTheirIds) {
    const std::string scenario =
        openEditor() + clickEditor(kFormulasTabX, kTabRowY) +
        // The sample's formula 0 is read by a key: "Used (1)" stands where the delete button would.
        clickEditor(76, formulaRowY(0)) + clickEditor(76, formulaRowY(0)) +
        // Where Used of the selected formula 0.
        clickEditor(378, 245) + "frames 2\n" + screenshot("formulas-where-used") +
        clickEditor(54, kAddFormulaY) + clickEditor(54, kAddFormulaY) + clickEditor(54, kAddFormulaY) +
        "frames 2\n" + screenshot("formulas-added") + dragEditor(23, formulaRowY(3), 23, formulaRowY(0)) +
        "frames 2\n" + screenshot("formulas-dragged") + clickEditor(kSaveX, kSaveY) + "frames 2\n" +
        // The altitude formula ticked and copied, pasted into a New configuration, which is saved as
        // the default configuration.
        clickEditor(47, formulaRowY(3)) + clickEditor(119, kAddFormulaY) + clickEditor(20, 10) +
        clickEditor(22, 35) + clickEditor(157, kAddFormulaY) + "frames 2\n" + screenshot("formulas-pasted") +
        clickEditor(20, 10) + clickEditor(22, 89) + "frames 2\n";
    ASSERT_EQ(run(scenario), 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const nlohmann::json saved = savedAircraftFile();
    ASSERT_TRUE(saved.is_object()) << out;
    const nlohmann::json& formulas = saved.at("Tovenal Configuration").at("FORMULAS");
    ASSERT_EQ(formulas.size(), 4u) << formulas.dump();
    const std::string altitudeId = "5d0f3c9a1b7e4a2c8f6d3e1b9a7c5e20";
    EXPECT_EQ(formulas.at("3").at("ID"), altitudeId) << "row 3 and row 0 exchanged places";
    EXPECT_EQ(formulas.at("0").at("Name"), "Formula 3");
    std::vector<std::pair<int, std::string>> readers;
    collectFormulaReaders(saved.at("Tovenal Configuration").at("UNITS"), readers);
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_EQ(readers[0].first, 3) << "the key follows its formula to its new row";
    EXPECT_EQ(readers[0].second, altitudeId);
    std::ifstream pastedFile(root + "Resources/plugins/Tovenal/X-Keys.json");
    const nlohmann::json pasted = nlohmann::json::parse(pastedFile, nullptr, false);
    ASSERT_TRUE(pasted.is_object()) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const nlohmann::json& pastedFormulas = pasted.at("Tovenal Configuration").at("FORMULAS");
    ASSERT_EQ(pastedFormulas.size(), 1u) << pastedFormulas.dump();
    EXPECT_EQ(pastedFormulas.at("0").at("Expression"), formulas.at("3").at("Expression"));
    EXPECT_NE(pastedFormulas.at("0").at("ID"), altitudeId) << "a pasted formula gets an ID of its own";
    EXPECT_EQ(pastedFormulas.at("0").at("ID").get<std::string>().size(), altitudeId.size());
    for (const char* shot :
         {"formulas-where-used", "formulas-added", "formulas-dragged", "formulas-pasted"}) {
        EXPECT_TRUE(std::filesystem::exists(root + shot + ".png")) << shot;
    }
}

constexpr int kLayoutsTabX = 255;
constexpr int kLayoutTypeX = 78;
constexpr int kLayoutTypeY = 238;

TEST_F(KeypadEditorTabsProgram, ALayoutMadeXk40ThenCustomKeepsItsGridAndAdjustMovesTheKeys) {
    const std::string openType = clickEditor(kLayoutTypeX, kLayoutTypeY);
    const std::string scenario =
        openEditor() + clickEditor(kLayoutsTabX, kTabRowY) + openType + clickEditor(30, 299) + "frames 2\n" +
        screenshot("layouts-xk40") +
        // Custom keeps XK-40's 20 columns; 20 rows typed would make 400 keys: 12 rows remain.
        openType + clickEditor(30, 317) + clickEditor(370, 238) +
        "key ctrl+a\ntype 20\nkey RETURN\nframes 3\n" + screenshot("layouts-custom") +
        // Adjust Layout: blank rows on top, the sample's unit 0 ticked (unit 1 is offered below it).
        clickEditor(50, 262) + "frames 3\n" + clickEditor(356, 219) + clickEditor(356, 285) + "frames 2\n" +
        screenshot("layouts-adjust") + clickEditor(595, 351) + "frames 3\nwindow \"Demo Keypad\"\n" +
        screenshot("layouts-adjusted") +
        // A second layout added and its window created by Refresh All, then deleted while open.
        clickEditor(94, 62) + "frames 3\n" + clickEditor(839, 62) +
        "frames 5\nwindow \"Virtual Device 1\"\n" + clickEditor(150, 90) + "frames 2\n" +
        screenshot("layouts-second") + clickEditor(17, 142) + clickEditor(17, 142) + "frames 3\n" +
        screenshot("layouts-deleted") + "window \"Virtual Device 1\"\n" + clickEditor(kSaveX, kSaveY) +
        "frames 2\n";
    ASSERT_EQ(run(scenario), 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const nlohmann::json saved = savedAircraftFile();
    ASSERT_TRUE(saved.is_object()) << out;
    const nlohmann::json& layout = saved.at("Tovenal Configuration").at("Virtual Device Layouts").at("0");
    EXPECT_EQ(layout.at("Device Type"), "Custom");
    EXPECT_EQ(layout.at("Columns"), 20);
    EXPECT_EQ(layout.at("Rows"), 12);
    // 8 rows to 12 with four blank rows on top: each key of column 0 moves four places on.
    const nlohmann::json& keys =
        saved.at("Tovenal Configuration").at("UNITS").at("0").at("SHIFT").at("0").at("KEYS");
    EXPECT_FALSE(keys.contains("0")) << keys.dump().substr(0, 400);
    EXPECT_EQ(keys.at("4").at("Name"), "Battery");
    EXPECT_EQ(keys.at("8").at("Name"), "HDG +10");
    EXPECT_NE(out.find("window \"Demo Keypad\""), std::string::npos) << out;
    EXPECT_EQ(out.find("window \"Demo Keypad\" none"), std::string::npos) << "the window is open again";
    // The layout's window: shown after Refresh All, gone after the delete.
    std::vector<std::string> reports;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("window \"Virtual Device 1\"", 0) == 0) {
            reports.push_back(line);
        }
    }
    ASSERT_EQ(reports.size(), 2u) << out;
    EXPECT_NE(reports[0].find(" shown "), std::string::npos) << reports[0];
    EXPECT_EQ(reports[1], "window \"Virtual Device 1\" none");
    EXPECT_EQ(saved.at("Tovenal Configuration").at("Virtual Device Layouts").size(), 1u);
    // The deleted layout's record went with its window; the first layout's stays.
    std::ifstream settingsFile(root + "Aircraft/Demo/X-Keys_Demo.ini");
    const std::string settings((std::istreambuf_iterator<char>(settingsFile)),
                               std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("\nVIRTUAL_DEVICE 0 "), std::string::npos) << settings;
    EXPECT_EQ(settings.find("VIRTUAL_DEVICE 1 "), std::string::npos) << settings;
}

TEST_F(KeypadEditorTabsProgram,
       AnIncludeIsAddedAnExpressiveCommandIsTestedAndMovedAndACameraPrefixComesOffAgain) {
    std::filesystem::create_directories(root + "Resources/plugins/Tovenal/include");
    std::ofstream(root + "Resources/plugins/Tovenal/include/Shared.JSON")
        << R"({"Tovenal Configuration": {"Json Version": 3, "UNITS": {"3": {"Name": "Shared"}}}})";
    // The sample also names an include that is not there: it stays listed, flagged as missing.
    nlohmann::json sample = savedAircraftFile();
    sample["Tovenal Configuration"]["Include Files"] = {{"0", "Gone.json"}};
    std::ofstream(root + "Aircraft/Demo/X-Keys_Demo.json") << sample.dump(1);
    // "Shared.JSON" is offered for all its upper-case ending.
    const std::string includes =
        clickEditor(362, kTabRowY) + clickEditor(22, 144) + "frames 4\n" + screenshot("includes-added");
    // The sample's command, heading + 10, made Dual Trigger and tried with Test: the key-down result
    // is written, then the key-up one on the next frames (100 -> 110 -> 120). Then two commands added
    // after it and row 000 dragged onto row 002.
    const std::string heading = "sim/cockpit2/autopilot/heading_dial_deg_mag_pilot";
    const std::string expressive =
        "set " + heading + " 100\n" + clickEditor(480, kTabRowY) + clickEditor(125, 98) +
        clickEditor(334, 118) + clickEditor(512, 166) + clickEditor(341, 394) + "frames 3\nget " + heading +
        "\n" + screenshot("expressive-tested") + clickEditor(92, 70) + clickEditor(92, 70) +
        dragEditor(30, 98, 30, 146) + "frames 2\n" + screenshot("expressive-moved") +
        // Paste is not there before a Copy: a click where it would stand leaves "Heading plus ten" as
        // it is. Then row 000 copied and pasted onto row 001: only the second of the two same names
        // is flagged.
        clickEditor(510, 70) + "frames 4\n" + screenshot("expressive-no-paste") + clickEditor(190, 98) +
        clickEditor(402, 70) + clickEditor(190, 122) + clickEditor(510, 70) + "frames 4\n" +
        screenshot("expressive-pasted");
    // The sample camera file loaded, "D_" put before each category and extracted, then taken off.
    const std::string camera = clickEditor(645, kTabRowY) + clickEditor(80, 62) + clickEditor(229, 104) +
                               typeIntoEditor(57, 128, "D_") + clickEditor(254, 128) + "frames 2\n" +
                               screenshot("camera-prefixed") + clickEditor(460, 62) + "frames 3\n" +
                               clickEditor(336, 128) + "frames 2\n" + screenshot("camera-unprefixed");
    ASSERT_EQ(run(openEditor() + includes + expressive + camera + clickEditor(kSaveX, kSaveY) + "frames 2\n"),
              0)
        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const nlohmann::json saved = savedAircraftFile();
    ASSERT_TRUE(saved.is_object()) << out;
    const nlohmann::json& c = saved.at("Tovenal Configuration");
    EXPECT_EQ(c.at("Include Files").dump(), R"({"0":"Gone.json","1":"Shared.JSON"})");
    const nlohmann::json& commands = c.at("Expressive Commands");
    ASSERT_EQ(commands.size(), 3u) << commands.dump().substr(0, 400);
    EXPECT_EQ(commands.at("0").at("Name"), "Expressive Command 1");
    EXPECT_EQ(commands.at("1").at("Name"), "Expressive Command 1") << "row 000 pasted onto row 001";
    EXPECT_NE(out.find(heading + " = 120\n"), std::string::npos) << out.substr(0, 3000);
    EXPECT_EQ(commands.at("2").at("Dual Trigger"), true);
    EXPECT_EQ(commands.at("2").at("Name"), "Heading plus ten")
        << "[A, B, C] with A moved onto C is [B, C, A]";
    std::ifstream extractedFile(root + "Aircraft/Demo/Tovenal_Vistrel_Demo.csv");
    const std::string extracted((std::istreambuf_iterator<char>(extractedFile)),
                                std::istreambuf_iterator<char>());
    EXPECT_NE(extracted.find("\nD_Cockpit,Pilot,"), std::string::npos) << extracted.substr(0, 300);
    EXPECT_NE(extracted.find("\nD_Outside,Tail,"), std::string::npos);
    const std::string lines = c.at("Vistrel Configuration").at("Lines").dump();
    EXPECT_NE(lines.find("\"Cockpit,Pilot,"), std::string::npos) << lines.substr(0, 300);
    EXPECT_EQ(lines.find("D_"), std::string::npos) << "the prefix came off again";
}

} // namespace
