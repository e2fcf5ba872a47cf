// The X-Touch Mini editor as a user meets it: Tovenal.xpl in the xpsim program on the sample
// aircraft with simulated X-Touch Minis, opened from the plugin menu, worked with the devices'
// knobs, the mouse and the keyboard, and closed with the toggle command.
#include "xpsim/TemporaryRoot.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramPicture.h"
#include "tests/ui/EditorScenarioLines.h"
#include "tests/ui/ProgramRoot.h"

namespace {

namespace xtouchfs = std::filesystem;

const char* const kXTouchEditorTitle = "\"X-Touch Configuration\"";

class XTouchEditorProgram : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        installTestFonts(root);
        // The sample's own file goes, so that only what the editor writes is there afterwards.
        xtouchfs::remove(aircraftFile(0));
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string aircraftFile(int number) const {
        return root + "Aircraft/Demo/X-Touch-" + std::to_string(number) + "_Demo.json";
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

    bool printed(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }

    std::string fileText(const std::string& path) const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A click of the left button at a point below the editor's title bar, and the frames that see it.
    static std::string clickEditor(int x, int y) {
        const std::string at =
            std::string(kXTouchEditorTitle) + " " + std::to_string(x) + " " + std::to_string(y);
        return "mouse-window " + at + " down\nframes 1\nmouse-window " + at + " up\nframes 3\n";
    }

    // Typed text reaches the field a key event a frame: enough frames for every character.
    static std::string typeInto(const std::string& text) {
        return "type " + text + "\nframes " + std::to_string(3 * text.size() + 10) + "\n";
    }

    std::string shot(const std::string& name) const {
        return "screenshot-window " + std::string(kXTouchEditorTitle) + " " + root + name + "\n";
    }

    std::string root;
    std::string out;
};

struct XTouchEditorPicture : ProgramPicture {
    using ProgramPicture::ProgramPicture;
};

bool isXTouchRed(int r, int g, int b) {
    return r > 180 && g < 60 && b < 60;
}

bool isXTouchText(int r, int g, int b) {
    return r + g + b > 450;
}

// The duplicate-id sign and the Device ID combo share the top line right of "Unit".
constexpr int kSignLeft = 155;
constexpr int kSignRight = 330;
constexpr int kTopLineTop = 36;
constexpr int kTopLineBottom = 54;

TEST_F(XTouchEditorProgram, OneDeviceOpensFromTheMenuWithoutIdSignsAndTheToggleClosesWithoutAWrite) {
    ASSERT_EQ(run("xtouch add\nframes 2\nmenu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 2\n"
                  "window " +
                  std::string(kXTouchEditorTitle) + "\nxtouch turn 0 5 1\nframes 3\n" + shot("one.png") +
                  "command QNT/Tovenal/Toggle_XTouch_Editor\nframes 3\nwindow " + kXTouchEditorTitle + "\n"),
              0)
        << out;
    // 1125 x 550 boxels, centred on the 1920-wide sample screen.
    EXPECT_TRUE(printed("window \"X-Touch Configuration\" 398 815 1523 265 shown free")) << out;
    EXPECT_TRUE(printed("window \"X-Touch Configuration\" none")) << out;
    const XTouchEditorPicture picture(root + "one.png");
    ASSERT_EQ(picture.width, 1125);
    EXPECT_EQ(picture.count(kSignLeft, kTopLineTop, kSignRight, kTopLineBottom, isXTouchRed), 0);
    EXPECT_EQ(picture.count(kSignLeft, kTopLineTop, kSignRight, kTopLineBottom, isXTouchText), 0);
    EXPECT_GT(picture.count(270, 112, 600, 136, isXTouchText), 20) << "encoder 5's panel";
    EXPECT_FALSE(xtouchfs::exists(aircraftFile(0))) << "closing wrote nothing: nothing changed";
}

TEST_F(XTouchEditorProgram, TwoDevicesOfOneIdAButtonNamedAndGivenACommandThenSavedAndClosed) {
    const std::string scenario =
        "xtouch add\nxtouch add\nframes 2\nmenu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 2\n"
        "xtouch turn 1 3 1\nframes 3\n" +
        shot("encoder.png") + "xtouch layer 1 B\nframes 3\n" + shot("layer.png") +
        "xtouch slide 1 64\nframes 3\n" + shot("slider.png") +
        // Button 8 of the second device, by Activity; its name and a command typed.
        "xtouch press 1 8\nframes 2\nxtouch release 1 8\nframes 2\n" + clickEditor(420, 98) +
        "key ctrl+a\nframes 5\n" + typeInto("\"Gear Lever\"") + clickEditor(320, 185) +
        clickEditor(340, 206) + clickEditor(680, 230) + typeInto("sim/no/such_command") +
        shot("invalid.png") + "key ctrl+a\nframes 5\n" + typeInto("sim/lights/landing_lights_on") +
        shot("valid.png") + clickEditor(320, 269) + shot("led.png") +
        // Knob 3 on layer B: dual encoder 11, put in Dual Mode.
        "xtouch turn 1 3 1\nframes 3\n" + clickEditor(284, 122) + shot("dual.png") +
        // Device ID 3 for the second device: the files no longer share a name.
        clickEditor(245, 18) + clickEditor(235, 79) + shot("ids.png") + clickEditor(992, 66) +
        "command QNT/Tovenal/Toggle_XTouch_Editor\nframes 3\nwindow " + kXTouchEditorTitle + "\n";
    ASSERT_EQ(run(scenario), 0) << out;

    const XTouchEditorPicture encoder(root + "encoder.png");
    ASSERT_EQ(encoder.width, 1125);
    EXPECT_GT(encoder.count(kSignLeft, kTopLineTop, 215, kTopLineBottom, isXTouchRed), 20) << "duplicate ids";
    EXPECT_GT(encoder.count(220, kTopLineTop, kSignRight, kTopLineBottom, isXTouchText), 20) << "Device ID";
    const XTouchEditorPicture invalid(root + "invalid.png");
    const XTouchEditorPicture valid(root + "valid.png");
    EXPECT_GT(invalid.count(940, 246, 1010, 268, isXTouchRed), 20) << "the unknown command's sign";
    EXPECT_EQ(valid.count(940, 246, 1010, 268, isXTouchRed), 0) << "a known command has none";
    const XTouchEditorPicture ids(root + "ids.png");
    EXPECT_EQ(ids.count(kSignLeft, kTopLineTop, 215, kTopLineBottom, isXTouchRed), 0) << "the ids differ now";

    EXPECT_TRUE(printed("window \"X-Touch Configuration\" none")) << out;
    const std::string second = fileText(aircraftFile(3));
    EXPECT_NE(second.find("\"Gear Lever\""), std::string::npos) << second;
    EXPECT_NE(second.find("\"sim/lights/landing_lights_on\""), std::string::npos) << second;
    EXPECT_TRUE(xtouchfs::exists(aircraftFile(1))) << "the first device's file";
    EXPECT_NE(second.find("\"Dual Mode\": true"), std::string::npos) << "encoder 11 in Dual Mode";
}

// The copy and paste buttons sit at the right edge of the detail region, on the name's line.
constexpr int kNameLineY = 98;
// Copy at the panel's width - 100, Paste at width - 200, each at its place whatever else is shown.
constexpr int kCopyButtonX = 1040;
constexpr int kPasteButtonX = 940;
constexpr int kSaveX = 992;
constexpr int kSaveY = 66;
constexpr int kSaveAsDefaultX = 1060;

TEST_F(XTouchEditorProgram, AnEncoderCopiedAndPastedOntoAnEmptyOneIsSaved) {
    xtouchfs::copy_file(xpsim::defaultSamplesFolder() + "/Aircraft/Demo/X-Touch-0_Demo.json",
                        aircraftFile(0));
    // Knob 0 selects encoder 0 (heading commands), its Copy; knob 4 selects the empty encoder 4,
    // whose only clipboard button is then Paste, at its own place; then Save.
    const std::string scenario = "xtouch add\nframes 2\nmenu \"Plugins/Tovenal/X-Touch Mini Configuration\"\n"
                                 "frames 2\nxtouch turn 0 0 1\nframes 3\n" +
                                 shot("copy.png") + clickEditor(kCopyButtonX, kNameLineY) +
                                 "xtouch turn 0 4 1\nframes 3\n" + shot("paste.png") +
                                 clickEditor(kPasteButtonX, kNameLineY) + clickEditor(kSaveX, kSaveY);
    ASSERT_EQ(run(scenario), 0) << out;

    const nlohmann::json saved = nlohmann::json::parse(fileText(aircraftFile(0)));
    const nlohmann::json& encoders = saved["X-TOUCH-MINI CONFIGURATION"]["DUAL_ENCODERS"];
    const nlohmann::json& pasted = encoders["DUAL_ENCODER 4"]["ENCODERS"]["0"];
    EXPECT_EQ(pasted["Clockwise Command Name"], "sim/autopilot/heading_up") << encoders["DUAL_ENCODER 4"];
    EXPECT_EQ(pasted["Counterclockwise Command Name"], "sim/autopilot/heading_down");
    EXPECT_EQ(encoders["DUAL_ENCODER 0"]["ENCODERS"]["0"]["Clockwise Command Name"],
              "sim/autopilot/heading_up")
        << "the copy stays";
}

// Another aircraft chosen with a button's name edited: the pilot is told, the edit is kept in an
// AutoSave copy, and neither aircraft's file gets it (the editor's close saves the new one's).
TEST_F(XTouchEditorProgram, AnEditLeftUnsavedWhenAnotherAircraftLoadsIsWarnedOfAndKeptInAnAutoSaveCopy) {
    xpsim::addBareAircraft(root, "Other");
    const std::string scenario =
        "xtouch add\nframes 2\nmenu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 2\n"
        "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" +
        clickEditor(420, kNameLineY) + "key ctrl+a\nframes 5\n" + typeInto("\"Gear Lever\"") +
        "aircraft Aircraft/Other/Other.acf\nuntil QNT/Tovenal/ConfigLoadCounter = 2\n"
        "frames 5\nwindow Warning\n"
        "command QNT/Tovenal/Toggle_XTouch_Editor\nframes 3\n";
    ASSERT_EQ(run(scenario), 0) << out;
    EXPECT_EQ(out.find("window \"Warning\" none"), std::string::npos) << out;
    EXPECT_NE(out.find("window \"Warning\" "), std::string::npos) << out;
    bool copied = false;
    for (const auto& entry : xtouchfs::directory_iterator(root + "Resources/plugins/Tovenal/AutoSave")) {
        copied = copied || fileText(entry.path().string()).find("\"Gear Lever\"") != std::string::npos;
    }
    EXPECT_TRUE(copied) << "an AutoSave copy holds the edit";
    EXPECT_FALSE(xtouchfs::exists(aircraftFile(0))) << "the old aircraft's file is not written";
    EXPECT_FALSE(xtouchfs::exists(root + "Aircraft/Other/X-Touch-0_Other.json"))
        << "the new aircraft's configuration, unchanged since its load, is not written at the close";
}

// Two X-Touch Minis, a button of the first renamed, Save: the second device's file, unchanged
// in the editor, keeps what it holds on disk.
TEST_F(XTouchEditorProgram, SaveWritesOnlyTheChangedDevicesFile) {
    const std::string sample = fileText(xpsim::defaultSamplesFolder() + "/Aircraft/Demo/X-Touch-0_Demo.json");
    std::ofstream(aircraftFile(1)) << sample;
    const std::string kept = sample + "\n";
    std::ofstream(aircraftFile(3)) << kept;
    // The second device, by Activity, takes Device ID 3 (file 3); the first's button 8 renamed.
    const std::string scenario =
        "xtouch add\nxtouch add\nframes 2\nmenu \"Plugins/Tovenal/X-Touch Mini Configuration\"\nframes 2\n"
        "xtouch press 1 8\nframes 2\nxtouch release 1 8\nframes 2\n" +
        clickEditor(245, 18) + clickEditor(235, 79) +
        "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" + clickEditor(420, kNameLineY) +
        "key ctrl+a\nframes 5\n" + typeInto("Mine") + clickEditor(kSaveX, kSaveY);
    ASSERT_EQ(run(scenario), 0) << out;
    EXPECT_NE(fileText(aircraftFile(1)).find("\"Mine\""), std::string::npos) << "the changed device's file";
    EXPECT_TRUE(fileText(aircraftFile(3)) == kept) << "the other's, byte for byte";
}

// The sample's button renamed, "Save as Default", then "Save" or the editor's close: the default
// file is not the aircraft's, so each still writes the aircraft's file.
TEST_F(XTouchEditorProgram, SaveOrCloseAfterSaveAsDefaultWritesTheAircraftsFile) {
    struct Case {
        const char* name;
        std::string afterwards;
    };
    const Case cases[] = {
        {"Save", clickEditor(kSaveX, kSaveY)},
        {"close", kXTouchToggle},
    };
    const std::string defaultFile = root + "Resources/plugins/Tovenal/X-Touch-0.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xtouchfs::remove(defaultFile);
        xtouchfs::copy_file(xpsim::defaultSamplesFolder() + "/Aircraft/Demo/X-Touch-0_Demo.json",
                            aircraftFile(0), xtouchfs::copy_options::overwrite_existing);
        const std::string scenario = "xtouch add\nframes 2\n" + kOpenXTouch + kXTouchButtonNamed +
                                     clickEditor(kSaveAsDefaultX, kSaveY) + c.afterwards;
        ASSERT_EQ(run(scenario), 0) << out;
        EXPECT_NE(fileText(defaultFile).find("\"BUTTON-8Mine\""), std::string::npos) << "the default file";
        EXPECT_NE(fileText(aircraftFile(0)).find("\"BUTTON-8Mine\""), std::string::npos)
            << "the aircraft's file";
    }
}

// "Save as Default" with nothing edited, then "Save": the aircraft's file is written again (it
// becomes the current file), though it already holds the same configuration.
TEST_F(XTouchEditorProgram, SaveAfterAnUneditedSaveAsDefaultWritesTheAircraftsFileAgain) {
    xtouchfs::copy_file(xpsim::defaultSamplesFolder() + "/Aircraft/Demo/X-Touch-0_Demo.json", aircraftFile(0),
                        xtouchfs::copy_options::overwrite_existing);
    const auto longAgo = xtouchfs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    xtouchfs::last_write_time(aircraftFile(0), longAgo);
    const std::string scenario = "xtouch add\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\nframes 2\n" +
                                 kOpenXTouch +
                                 // The device chosen by pressing one of its buttons, as the pilot does.
                                 "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" +
                                 clickEditor(kSaveAsDefaultX, kSaveY) + clickEditor(kSaveX, kSaveY);
    ASSERT_EQ(run(scenario), 0) << out;
    EXPECT_TRUE(xtouchfs::exists(root + "Resources/plugins/Tovenal/X-Touch-0.json")) << out;
    EXPECT_GT(xtouchfs::last_write_time(aircraftFile(0)), longAgo) << "the Save wrote nothing\n" << out;
}

// Encoder 0 in Dual Mode with "Short Toggle / Long Command" and a long-press command on its push
// button: renamed, the mode in force chosen again in the combo, then Save; the command stays.
TEST_F(XTouchEditorProgram, ChoosingTheButtonModeInForceKeepsTheLongPressCommandsThroughASave) {
    nlohmann::json sample =
        nlohmann::json::parse(fileText(xpsim::defaultSamplesFolder() + "/Aircraft/Demo/X-Touch-0_Demo.json"));
    nlohmann::json& configuration = sample["X-TOUCH-MINI CONFIGURATION"];
    configuration["DUAL_ENCODERS"]["DUAL_ENCODER 0"]["Dual Mode"] = true;
    configuration["DUAL_ENCODERS"]["DUAL_ENCODER 0"]["Button Mode"] = "Short Toggle - Long Command";
    configuration["BUTTONS"]["BUTTON 0"]["LONG_PRESS_COMMANDS"] = {
        {"0", {{"Command Name", "sim/lights/landing_lights_on"}, {"System Command", false}}}};
    std::ofstream(aircraftFile(0)) << sample.dump(4);
    const std::string scenario = "xtouch add\nframes 2\n" + kOpenXTouch + "xtouch turn 0 0 1\nframes 3\n" +
                                 clickEditor(420, kNameLineY) + typeInto("Mine") + clickEditor(450, 121) +
                                 shot("modes.png") + clickEditor(450, 182) + clickEditor(kSaveX, kSaveY);
    ASSERT_EQ(run(scenario), 0) << out;

    const nlohmann::json saved =
        nlohmann::json::parse(fileText(aircraftFile(0)))["X-TOUCH-MINI CONFIGURATION"];
    EXPECT_EQ(saved["DUAL_ENCODERS"]["DUAL_ENCODER 0"]["Name"], "ENCODER-0Mine") << "the Save wrote the file";
    EXPECT_EQ(saved["DUAL_ENCODERS"]["DUAL_ENCODER 0"]["Button Mode"], "Short Toggle - Long Command");
    EXPECT_EQ(saved["BUTTONS"]["BUTTON 0"]["LONG_PRESS_COMMANDS"],
              nlohmann::json(
                  {{"0", {{"Command Name", "sim/lights/landing_lights_on"}, {"System Command", false}}}}));
}

// The sample's knob 0 lights its ring by the flaps; "Clear Ring LED Expression" on its Ring LED
// Expression tab leaves the ring dark.
TEST_F(XTouchEditorProgram, AClearedRingExpressionLeavesTheRingDark) {
    xtouchfs::copy_file(xpsim::defaultSamplesFolder() + "/Aircraft/Demo/X-Touch-0_Demo.json",
                        aircraftFile(0));
    const std::string scenario = "xtouch add\nset sim/cockpit2/controls/flap_ratio 0.5\n"
                                 "xtouch until 0 \"rings 0=6\"\n" +
                                 kOpenXTouch + "xtouch turn 0 0 1\nframes 3\n" + clickEditor(435, 145) +
                                 clickEditor(350, 187) + shot("cleared.png") +
                                 "xtouch until 0 \"rings off\"\nxtouch leds 0\n";
    ASSERT_EQ(run(scenario), 0) << out;
    EXPECT_TRUE(printed("xtouch 0: mode MC; id 0; layer A; leds off; rings off")) << out;
}

// X-Plane quit with the Import dialog open: the stop deletes every window left, the dialog before
// the editor that opened it, and the editor's end finds the dialog gone.
TEST_F(XTouchEditorProgram, QuittingWithTheImportDialogOpenEndsCleanly) {
    ASSERT_EQ(run("xtouch add\nframes 2\n" + kOpenXTouch +
                  "xtouch press 0 8\nframes 2\nxtouch release 0 8\nframes 2\n" +
                  clickInWindow(kXTouchWindow, 940, 66) + "window \"File Selector\"\n"),
              0)
        << out;
    ASSERT_EQ(out.find("window \"File Selector\" none"), std::string::npos) << "the dialog was open\n" << out;
    EXPECT_EQ(out.find("AddressSanitizer"), std::string::npos) << out;
}

} // namespace
