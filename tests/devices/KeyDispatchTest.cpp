/*
 * Drives the plugin's key handling through KeypadPluginFixture. press and release simulate keypad
 * keys, the host runs frames, and each command's journal records what it saw: "once", "begin" or
 * "end". The tests cover single, continuous, repeat, expressive and system commands, as well as
 * conditional command sets, command speech and typed numeric entry. They also check how a held
 * Dual Trigger key is let go when the configuration changes underneath it.
 */
#include "KeypadPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/core/HeldInput.h"
#include "plugin/core/NumericEntry.h"
#include "plugin/core/Speech.h"
#include "plugin/editor/keypad/KeypadEditorFiles.h"
#include "plugin/model/ExpressiveCommand.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Kinds = std::vector<std::string>;
using KeyDispatchTest = KeypadPluginFixture;

// Each command path serves both as the command bound to a key and as the key of its journal.
const char* const kBattery = "sim/electrical/battery_1_toggle";
const char* const kStarters = "sim/engines/engage_starters";
const char* const kGearDown = "sim/flight_controls/landing_gear_down";

// A single command logs "once" at each press and nothing at the release.
TEST_F(KeyDispatchTest, ASingleCommandRunsOncePerPress) {
    addCommand(key(0, 0, 0), kBattery, kModeSingle);
    press(0, 0);
    EXPECT_EQ(journalOf(kBattery), (Kinds{"once"}));
    release(0, 0);
    press(0, 0);
    release(0, 0);
    EXPECT_EQ(journalOf(kBattery), (Kinds{"once", "once"}));
}

// The shift changes to 1 while the key is held, yet the release still ends the command begun on
// layer 0.
TEST_F(KeyDispatchTest, AContinuousCommandEndsAtTheReleaseEvenAfterAShiftChange) {
    addCommand(key(0, 0, 1), kStarters, kModeContinuous);
    press(0, 1);
    EXPECT_EQ(journalOf(kStarters), (Kinds{"begin"}));
    getCurrentUnit(0)->currentShift = 1;
    host->runFrames(5);
    release(0, 1);
    EXPECT_EQ(journalOf(kStarters), (Kinds{"begin", "end"}));
}

TEST_F(KeyDispatchTest, AHeldRepeatCommandFiresEveryFrameFromHalfASecondUntilTheRelease) {
    addCommand(key(0, 0, 2), kGearDown, kModeRepeat);
    press(0, 2);
    EXPECT_EQ(countJournal(kGearDown, "once"), 1);
    // The counts show each fixture frame advancing 1 ms: 500 frames after the press give no
    // repeat, and the 501st fires.
    host->runFrames(500); // 500 ms since the press: not yet more
    EXPECT_EQ(countJournal(kGearDown, "once"), 1);
    host->runFrame();
    EXPECT_EQ(countJournal(kGearDown, "once"), 2);
    // Frames 502 through 2000 each fire, so the count is 1 (press) + 1 (frame 501) + 1499 = 1501.
    host->runFrames(1499); // held for 2 s: the frames after 501 ms each fired
    const int fired = countJournal(kGearDown, "once");
    EXPECT_EQ(fired, 1 + 1500);
    // The release is delivered without a dispatching frame, so the frame that takes it may still
    // fire once; hence the bound below is fired + 1.
    keypads().release(0, 2);
    keypads().waitUntilDelivered();
    host->runFrames(10);
    EXPECT_LE(countJournal(kGearDown, "once"), fired + 1); // the frame of the release may still fire
}

// Two presses are queued before any frame runs; the first frame takes only the battery press and
// the next frame takes the gear press.
TEST_F(KeyDispatchTest, EventsOfOneFrameAreTakenOnePerFrame) {
    addCommand(key(0, 0, 0), kBattery, kModeSingle);
    addCommand(key(0, 0, 2), kGearDown, kModeSingle);
    keypads().press(0, 0);
    keypads().press(0, 2);
    keypads().waitUntilDelivered();
    host->runFrame();
    EXPECT_EQ(countJournal(kBattery, "once"), 1);
    EXPECT_EQ(countJournal(kGearDown, "once"), 0);
    host->runFrame();
    EXPECT_EQ(countJournal(kGearDown, "once"), 1);
}

// The first press runs with the gear handle dataref at 0, so the default set runs; the second runs
// with it at 1, so the true set runs. Each journal therefore holds exactly one "once".
TEST_F(KeyDispatchTest, ATrueLogicTestChoosesTheTrueCommandSet) {
    KeyPadKey& gear = key(0, 0, 3);
    addCommand(gear, kBattery, kModeSingle);
    gear.trueCommandSet.commands.emplace_back(XPLMFindCommand(kGearDown), kGearDown, kModeSingle);
    gear.useConditionalCommands = true;
    gear.commandLogicTest = LogicTest(LogicTest::kEqual, "1");
    ASSERT_EQ(gear.logicDataref.bindByName("sim/cockpit2/controls/gear_handle_down"), "");
    press(0, 3);
    release(0, 3);
    host->setDataRef("sim/cockpit2/controls/gear_handle_down", 1);
    press(0, 3);
    EXPECT_EQ(journalOf(kBattery), (Kinds{"once"}));
    EXPECT_EQ(journalOf(kGearDown), (Kinds{"once"}));
}

// With command speech on, the speech set's text is spoken after the commands run. After it is
// turned off, another press speaks nothing new.
TEST_F(KeyDispatchTest, TheFirstCommandIsFollowedByTheSpeechSetWhenCommandSpeechIsOn) {
    KeyPadKey& battery = key(0, 0, 0);
    addCommand(battery, kBattery, kModeSingle);
    addCommand(battery, kGearDown, kModeSingle);
    battery.defaultCommandSet.speechSet.items.push_back(
        SpeechItem{LogicTest(LogicTest::kAlwaysTrue, ""), "Battery"});
    press(0, 0);
    release(0, 0);
    EXPECT_EQ(host->spokenTexts(), (std::vector<std::string>{"Battery"}));
    GlobalSettings().enableCommandSpeech = false;
    press(0, 0);
    host->runFrame();
    EXPECT_EQ(host->spokenTexts().size(), 1u);
}

// Typed characters "12" become the dataref's value on the press, the buffer is emptied and the
// key's commands are skipped.
TEST_F(KeyDispatchTest, ATypedNumberGoesToTheNumericDatarefInsteadOfTheCommands) {
    KeyPadKey& heading = key(0, 0, 4);
    addCommand(heading, kBattery, kModeSingle);
    ASSERT_EQ(heading.numericDataref.bindByName("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot"), "");
    for (char c : std::string("12")) {
        appendNumericCharacter(c);
    }
    press(0, 4);
    EXPECT_FLOAT_EQ(static_cast<float>(host->getDataRef("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot")),
                    12.0f);
    EXPECT_EQ(countJournal(kBattery, "once"), 0);
    EXPECT_STREQ(getNumericBuffer(), "");
    release(0, 4);
    // With the buffer empty, the press falls through to the key's commands.
    press(0, 4); // nothing typed: the commands run
    EXPECT_EQ(countJournal(kBattery, "once"), 1);
}

// A number typed for a read-only dataref shows an error box naming key, unit and shift. The buffer
// keeps "7" and the commands still do not run.
TEST_F(KeyDispatchTest, ATypedNumberForAReadOnlyDatarefIsRefusedAndKept) {
    KeyPadKey& latitude = key(0, 0, 5);
    addCommand(latitude, kBattery, kModeSingle);
    ASSERT_EQ(latitude.numericDataref.bindByName("sim/flightmodel/position/latitude"), "");
    appendNumericCharacter('7');
    press(0, 5);
    host->runFrames(2);
    EXPECT_EQ(messageBoxes,
              (std::vector<std::string>{
                  "Error: The numeric dataref for key 5 on unit 0 in shift state 0 is a read-only dataref"}));
    EXPECT_STREQ(getNumericBuffer(), "7");
    EXPECT_EQ(countJournal(kBattery, "once"), 0);
}

class ExpressiveDispatchTest : public KeyDispatchTest {
  protected:
    // Appends an expressive command to the current configuration and binds its result to the
    // heading dataref, so heading() reads what the command computed.
    ExpressiveCommand& addExpressive(const std::string& name, const std::string& expression,
                                     bool dualTrigger) {
        auto& commands =
            KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().expressiveCommands;
        commands.emplace_back();
        ExpressiveCommand& command = commands.back();
        command.Name = name;
        command.DualTrigger = dualTrigger;
        command.setExpression(expression);
        EXPECT_EQ(command.resultDataref.bindByName("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot"), "");
        return command;
    }

    double heading() { return host->getDataRef("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot"); }
};

// qnt_key_down is 1 for the press half and 0 for the release half: 1*100+7 = 107, then 0*100+7 =
// 7.
TEST_F(ExpressiveDispatchTest, ADualTriggerCommandRunsForThePressAndTheRelease) {
    addExpressive("Gear", "qnt_key_down * 100 + 7", true);
    addCommand(key(0, 0, 6), "Gear", kModeExpressive);
    press(0, 6);
    EXPECT_DOUBLE_EQ(heading(), 107.0);
    release(0, 6);
    EXPECT_DOUBLE_EQ(heading(), 7.0);
}

// A change of state lets go of the held key, in the configuration the key was pressed in though
// another is current now; neither a second change nor the key's own release runs it again.
TEST_F(ExpressiveDispatchTest, AChangeOfStateRunsTheReleaseOfAHeldDualTriggerKeyOnce) {
    addExpressive("Gear", "qnt_key_down * 100 + 7", true);
    addCommand(key(0, 0, 6), "Gear", kModeExpressive);
    press(0, 6);
    KeyPadConfigurationManager& manager = *KeyPadConfigurationManager::getInstance();
    manager.addConfiguration();
    manager.selectConfiguration(manager.getConfigurationCount() - 1);
    // The first let-go runs the release half from configuration 0, where the key was pressed,
    // giving 7.
    letGoOfHeldInput();
    EXPECT_DOUBLE_EQ(heading(), 7.0);
    // After heading is set to 55, any further release half would reset it to 7; it stays 55
    // because neither the second let-go nor the real release runs again.
    host->setDataRef("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", 55.0);
    letGoOfHeldInput();
    manager.selectConfiguration(0);
    release(0, 6);
    EXPECT_DOUBLE_EQ(heading(), 55.0);
}

// The release half runs from the layer the key was pressed in, not from the layer shown at its
// release.
TEST_F(ExpressiveDispatchTest, ADualTriggerKeyEndsFromTheLayerItWasPressedIn) {
    addExpressive("Gear", "qnt_key_down * 100 + 7", true);
    addExpressive("Flaps", "qnt_key_down * 10 + 3", true);
    addCommand(key(0, 0, 6), "Gear", kModeExpressive);
    addCommand(key(0, 1, 6), "Flaps", kModeExpressive);
    // Pressing on layer 0 runs Gear (107); after the toggle to layer 1 the release must give
    // Gear's 7, not Flaps's 0*10+3 = 3.
    press(0, 6);
    host->commandOnce("QNT/Tovenal/Toggle_Shift");
    host->runFrame();
    ASSERT_EQ(getCurrentUnit(0)->currentShift, 1);
    EXPECT_DOUBLE_EQ(heading(), 107.0);
    release(0, 6);
    EXPECT_DOUBLE_EQ(heading(), 7.0);
}

// The keypad editor's actions that replace, clear, close or switch the configuration let go of a
// held key as a reload does, with the configuration it was pressed in; its release later runs
// nothing.
struct EditorAction {
    const char* name;
    // Receives the path of the second configuration file, which is written in the test.
    void (*act)(const std::string& otherFile);
    // Before the key's configuration is built: what makes it the one the action leaves.
    void (*prepare)(const std::string& otherFile) = nullptr;
};

class HeldKeyEditorActionTest : public ExpressiveDispatchTest,
                                public ::testing::WithParamInterface<EditorAction> {};

// Writes a minimal configuration file the actions can open or append. prepare runs before Gear is
// added, so the key lives in the configuration that act then leaves.
TEST_P(HeldKeyEditorActionTest, LetsGoOfAHeldDualTriggerKeyOnce) {
    const std::string other = host->root() + "Other.json";
    std::ofstream(other) << "{\n    \"Tovenal Configuration\": {\"Json Version\": 3}\n}\n";
    if (GetParam().prepare != nullptr) {
        GetParam().prepare(other);
    }
    addExpressive("Gear", "qnt_key_down * 100 + 7", true);
    addCommand(key(0, 0, 6), "Gear", kModeExpressive);
    press(0, 6);
    ASSERT_DOUBLE_EQ(heading(), 107.0);
    GetParam().act(other);
    EXPECT_DOUBLE_EQ(heading(), 7.0);
    host->setDataRef("sim/cockpit2/autopilot/heading_dial_deg_mag_pilot", 55.0);
    release(0, 6);
    // Setting heading to 55 and reloading after the release makes a repeated release half visible,
    // since it would bring heading back to 7.
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrames(2);
    EXPECT_DOUBLE_EQ(heading(), 55.0);
    EXPECT_EQ(messageBoxes, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Actions, HeldKeyEditorActionTest,
    ::testing::Values(
        EditorAction{"New", [](const std::string&) { newEditorConfiguration(); }},
        EditorAction{"Open", [](const std::string& file) { openEditorConfigurationFile(file, false); }},
        EditorAction{"Append", [](const std::string& file) { openEditorConfigurationFile(file, true); }},
        EditorAction{"Clear", [](const std::string&) { clearEditorConfiguration(); }},
        EditorAction{"Revert", [](const std::string&) { revertEditorConfiguration(); },
                     [](const std::string& file) { openEditorConfigurationFile(file, false); }},
        EditorAction{"Close", [](const std::string&) { closeEditorConfiguration(); },
                     [](const std::string&) { newEditorConfiguration(); }},
        EditorAction{"ActiveConfiguration", [](const std::string&) { chooseEditorConfiguration(1); },
                     [](const std::string&) {
                         // Makes a second configuration but keeps index 0 chosen, so the key is
                         // built in 0 and act's choice of 1 switches away from it.
                         newEditorConfiguration();
                         chooseEditorConfiguration(0);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// Expressive names are matched case-sensitively, so "gear" does not find "Gear". An error box
// follows, the key's other command still runs, and heading stays 0.
TEST_F(ExpressiveDispatchTest, NamesAreComparedExactly) {
    addExpressive("Gear", "55", false);
    addCommand(key(0, 0, 6), "gear", kModeExpressive);
    addCommand(key(0, 0, 6), kBattery, kModeSingle);
    press(0, 6);
    host->runFrames(2);
    EXPECT_EQ(messageBoxes, (std::vector<std::string>{"Error: Unable to find the expressive command: gear"}));
    EXPECT_EQ(countJournal(kBattery, "once"), 1);
    EXPECT_DOUBLE_EQ(heading(), 0.0);
}

// A program that records the arguments it received, one a line, in "<program>.txt".
std::string writeArgumentRecorder(const std::string& folder) {
    // The file name contains a space, so the command built below must quote the path.
    const std::string recorder = folder + "record arguments";
    // The script writes to a .tmp file and then renames it, so the .txt the test polls for appears
    // only once complete.
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.txt\"\n";
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    return recorder;
}

// Polls every 5 ms for up to 30 s because the program runs on its own. If it never writes, the
// result is empty and the comparison fails.
std::vector<std::string> recordedArguments(const std::string& recorder) {
    const std::string record = recorder + ".txt";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<std::string> arguments;
    std::ifstream file(record);
    for (std::string line; std::getline(file, line);) {
        arguments.push_back(line);
    }
    return arguments;
}

// The position and the lone navaid set here fix the substitutions: {latitude},{longitude} print
// with six decimals, and {nearest_icao} becomes KSEA.
TEST_F(KeyDispatchTest, ASystemCommandStartsItsProgramWithoutAShell) {
    host->setDataRef("sim/flightmodel/position/latitude", 47.5);
    host->setDataRef("sim/flightmodel/position/longitude", -122.25);
    host->navaids().clear();
    xpsim::NavAid airport;
    airport.type = xplm_Nav_Airport;
    airport.latitude = 47.45f;
    airport.longitude = -122.3f;
    airport.id = "KSEA";
    host->navaids().add(airport);
    const std::string recorder = writeArgumentRecorder(host->root());
    // Each of these a shell would split, expand or unquote.
    addCommand(key(0, 0, 7),
               "\"" + recorder +
                   "\" a;b 'q' $(id) $HOME * \"two  words\" at={latitude},{longitude} {nearest_icao}",
               kModeSystem);
    press(0, 7);
    // Each argument arrives verbatim. Double quotes group "two  words" with both spaces kept,
    // while single quotes, $, ; and * pass through untouched.
    EXPECT_EQ(recordedArguments(recorder),
              (std::vector<std::string>{"a;b", "'q'", "$(id)", "$HOME", "*", "two  words",
                                        "at=47.500000,-122.250000", "KSEA"}));
}

} // namespace
