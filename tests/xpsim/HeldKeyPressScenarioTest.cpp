// Keys held while what they were pressed in changes: the on-screen keypad switching units, the
// shift toggled, the keypad editor's File > New and Clear. Each release ends what its own press
// began, on the unit and layer it was pressed in, once; a configuration replaced or cleared lets
// go of the held keys as a reload does, and their release afterwards runs nothing.
#include "HeldCommandFiles.h"
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Beside the other scenarios of one unity build.
namespace presses {

const std::string kFirstLoad = "xkeys add XK-80\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n";
const std::string kKeypadWindow = "\"Demo Keypad\"";
// The on-screen keypad's key 0, where the mouse stays while the window changes.
const std::string kScreenKeyDown = "mouse-window " + kKeypadWindow + " 50 70 down\n";
const std::string kScreenKeyUp = "mouse-window " + kKeypadWindow + " 50 70 up\n";

std::string programArguments(const std::string& root) {
    return "--root " + root + " --plugin " + TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf";
}

// The position of the first output line equal to LINE, or npos.
size_t lineAt(const std::string& out, const std::string& line) {
    const size_t at = out.find("\n" + line + "\n");
    return at == std::string::npos ? at : at + 1;
}

int countLines(const std::string& out, const std::string& line) {
    int count = 0;
    for (size_t at = out.find("\n" + line + "\n"); at != std::string::npos;
         at = out.find("\n" + line + "\n", at + 1)) {
        ++count;
    }
    return count;
}

// ---- the on-screen keypad switching units ----

// Key 0 holds a Continuous command on each unit: the keypad's (unit 0) and the window's first unit (1).
const std::string kUnitZeroHeld = "sim/flight_controls/brakes_toggle_max";
const std::string kUnitOneHeld = held::kOnScreenHeld;

void holdKeyZeroOnBothUnits(const std::string& folder) {
    const std::string keypadFile = folder + "X-Keys_Demo.json";
    nlohmann::json keypad = held::readJson(keypadFile);
    nlohmann::json& units = keypad["Tovenal Configuration"]["UNITS"];
    for (const auto& [unit, command] :
         {std::make_pair("0", kUnitZeroHeld), std::make_pair("1", kUnitOneHeld)}) {
        nlohmann::json& key = units[unit]["SHIFT"]["0"]["KEYS"]["0"];
        key["Use Conditional Commands"] = false;
        key["Default Command Set"]["Commands"] = held::continuousCommand(command);
    }
    held::writeJson(keypadFile, keypad);
}

struct UnitSwitch {
    const char* name;
    // With both keys held and the window showing unit 1: the switch to unit 0, then what lets
    // go of the on-screen key.
    std::string switchAndLetGo;
};

const UnitSwitch kUnitSwitches[] = {
    {"NextUnitCommand", "command QNT/Tovenal/Virtual_Device_Next_Unit\n" + kScreenKeyUp},
    {"SelectedUnitWritten", "set QNT/Tovenal/Virtual_Device_Selected_Unit 0 0\n" + kScreenKeyUp},
    {"HiddenAfterTheSwitch",
     "command QNT/Tovenal/Virtual_Device_Next_Unit\ncommand QNT/Tovenal/Toggle_Virtual_Device_Visability\n"},
};

class KeyZeroHeldOnBothUnits : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        holdKeyZeroOnBothUnits(root + "Aircraft/Demo/");
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string root;
};

class OnScreenUnitSwitchScenario : public KeyZeroHeldOnBothUnits,
                                   public testing::WithParamInterface<UnitSwitch> {};

TEST_P(OnScreenUnitSwitchScenario, EachCommandEndsAtItsOwnKeysRelease) {
    const ProgramRun result =
        runProgram(programArguments(root),
                   kFirstLoad + "window " + kKeypadWindow + "\nxkeys press 0 0\nuntil command " +
                       kUnitZeroHeld + " begin\n" + kScreenKeyDown + "until command " + kUnitOneHeld +
                       " begin\n" + GetParam().switchAndLetGo + "until command " + kUnitOneHeld +
                       " end\nxkeys release 0 0\nuntil command " + kUnitZeroHeld + " end\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t keypadReleased = lineAt(result.out, "xkeys 0 XK-80 key 0 released");
    ASSERT_NE(keypadReleased, std::string::npos) << result.out;
    EXPECT_LT(lineAt(result.out, "command " + kUnitOneHeld + " end"), keypadReleased) << result.out;
    EXPECT_GT(lineAt(result.out, "command " + kUnitZeroHeld + " end"), keypadReleased)
        << "the keypad's command holds until its own key's release\n"
        << result.out;
    EXPECT_EQ(countLines(result.out, "command " + kUnitZeroHeld + " end"), 1) << result.out;
    EXPECT_EQ(countLines(result.out, "command " + kUnitOneHeld + " end"), 1) << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Switches, OnScreenUnitSwitchScenario, testing::ValuesIn(kUnitSwitches),
                         [](const testing::TestParamInfo<UnitSwitch>& info) { return info.param.name; });

// ---- one key held from two devices ----

// The keypad's key 1 begins and ends its command: the key changes queued before it have all run.
const std::string kAfterQueuedChanges = "xkeys press 0 1\nuntil command " + held::kXKeysHeld +
                                        " begin\nxkeys release 0 1\nuntil command " + held::kXKeysHeld +
                                        " end\n";

struct TwoDeviceOrder {
    const char* name;
    // With the window showing unit 0: both presses, the first release, then (after the changes
    // queued have run) the last release.
    std::string pressesAndFirstRelease;
    std::string lastRelease;
};

const TwoDeviceOrder kTwoDeviceOrders[] = {
    {"KeypadLetGoLast",
     "xkeys press 0 0\nuntil command " + kUnitZeroHeld + " begin\n" + kScreenKeyDown + kScreenKeyUp,
     "xkeys release 0 0\n"},
    {"ScreenLetGoLast",
     kScreenKeyDown + "until command " + kUnitZeroHeld + " begin\nxkeys press 0 0\nxkeys release 0 0\n",
     kScreenKeyUp},
};

class OneKeyFromTwoDevicesScenario : public KeyZeroHeldOnBothUnits,
                                     public testing::WithParamInterface<TwoDeviceOrder> {};

// The on-screen keypad shows the keypad's own unit: its key 0 and the keypad's are one key. The
// command begins at the first press and ends once, at the last release.
TEST_P(OneKeyFromTwoDevicesScenario, TheCommandEndsOnceAtTheLastRelease) {
    const TwoDeviceOrder& order = GetParam();
    const ProgramRun result =
        runProgram(programArguments(root),
                   kFirstLoad + "window " + kKeypadWindow +
                       "\nset QNT/Tovenal/Virtual_Device_Selected_Unit 0 0\n" + order.pressesAndFirstRelease +
                       kAfterQueuedChanges + order.lastRelease + "until command " + kUnitZeroHeld + " end\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const size_t firstReleaseRan = lineAt(result.out, "command " + held::kXKeysHeld + " end");
    ASSERT_NE(firstReleaseRan, std::string::npos) << result.out;
    EXPECT_GT(lineAt(result.out, "command " + kUnitZeroHeld + " end"), firstReleaseRan)
        << "the command holds while the other device holds the key\n"
        << result.out;
    EXPECT_EQ(countLines(result.out, "command " + kUnitZeroHeld + " begin"), 1) << result.out;
    EXPECT_EQ(countLines(result.out, "command " + kUnitZeroHeld + " end"), 1) << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Orders, OneKeyFromTwoDevicesScenario, testing::ValuesIn(kTwoDeviceOrders),
                         [](const testing::TestParamInfo<TwoDeviceOrder>& info) { return info.param.name; });

// ---- Dual Trigger keys across a shift change and the keypad editor's File menu ----

const std::string kKeypadShown = "get " + held::kXKeysMomentary + "\n";
const std::string kBothShown = kKeypadShown + "get " + held::kOnScreenMomentary + "\n";
const std::string kKeypadPressed = "xkeys press 0 3\nuntil " + held::kXKeysMomentary + " = 107\n";
const std::string kKeypadSetAside = "set " + held::kXKeysMomentary + " 55\n";
// The keypad's key 0 runs a command once in the configuration read again: the key changes queued
// before it have all run.
const std::string kReadAgain = "command QNT/Tovenal/Reload_Configuration\nuntil-new-log Tovenal_Demo.csv\n";
const std::string kAfterQueuedKeys = "xkeys press 0 0\nuntil command sim/electrical/battery_1_toggle once\n";

using held::kFileClear;
using held::kFileNew;
using held::kOpenEditor;

class DualTriggerScenario : public testing::Test {
  protected:
    void SetUp() override {
        root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
        held::momentaryOnKeypadAndScreen(root + "Aircraft/Demo/", "Demo");
    }

    void TearDown() override { xpsim::removeFolder(root); }

    std::string root;
};

// The release half runs at the release, from the layer the keys were pressed in, and only there.
TEST_F(DualTriggerScenario, AShiftChangeLeavesTheReleaseHalfToTheKeysOwnRelease) {
    const std::string bothReleased = "xkeys release 0 3\n" + kScreenKeyUp + "until " + held::kXKeysMomentary +
                                     " = 7\nuntil " + held::kOnScreenMomentary + " = 7\n";
    const ProgramRun result =
        runProgram(programArguments(root),
                   kFirstLoad + "window " + kKeypadWindow + "\n" + kKeypadPressed + kScreenKeyDown +
                       "until " + held::kOnScreenMomentary +
                       " = 107\ncommand QNT/Tovenal/Toggle_Shift\nget QNT/Tovenal/ShiftState\n" + kBothShown +
                       bothReleased + "set " + held::kXKeysMomentary + " 55\nset " +
                       held::kOnScreenMomentary + " 55\n" + kReadAgain + kAfterQueuedKeys + kBothShown);
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    EXPECT_EQ(readsOf(result.out, "QNT/Tovenal/ShiftState"), std::vector<std::string>{"1"}) << result.out;
    const std::vector<std::string> expected{"107", "55"}; // held across the toggle; nothing at the reload
    EXPECT_EQ(readsOf(result.out, held::kXKeysMomentary), expected) << result.out;
    EXPECT_EQ(readsOf(result.out, held::kOnScreenMomentary), expected) << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

// The on-screen key's release half runs at its release, though the window shows unit 0 by then.
TEST_F(DualTriggerScenario, AnOnScreenKeyLetGoOnAnotherUnitRunsItsReleaseHalfThen) {
    const ProgramRun result = runProgram(
        programArguments(root),
        kFirstLoad + "window " + kKeypadWindow + "\n" + kScreenKeyDown + "until " + held::kOnScreenMomentary +
            " = 107\ncommand QNT/Tovenal/Virtual_Device_Next_Unit\n" + kScreenKeyUp + "until " +
            held::kOnScreenMomentary + " = 7\nset " + held::kOnScreenMomentary + " 55\n" + kReadAgain +
            kAfterQueuedKeys + "get " + held::kOnScreenMomentary + "\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    EXPECT_EQ(readsOf(result.out, held::kOnScreenMomentary), std::vector<std::string>{"55"}) << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

// The Stream Deck's Battery key made a momentary switch with an expressive command of the keypad
// configuration, and its AP Heading key named so that a scenario can show it.
const std::string kDeckMomentary = "sim/cockpit/autopilot/heading_mag";

void momentaryOnTheDeck(const std::string& folder) {
    const std::string keypadFile = folder + "X-Keys_Demo.json";
    nlohmann::json keypad = held::readJson(keypadFile);
    nlohmann::json& commands = keypad["Tovenal Configuration"]["Expressive Commands"];
    commands["3"] = held::momentaryCommand(commands["0"], "Momentary deck", kDeckMomentary);
    held::writeJson(keypadFile, keypad);

    const std::string deckFile = folder + "Tovenal-SD_Demo.json";
    nlohmann::json deck = held::readJson(deckFile);
    deck["Keys"]["0"]["Key"]["Conditional Commands"]["0"]["Command Set"]["Commands"] =
        nlohmann::json{{"0", {{"Mode", "Expressive"}, {"Name", "Momentary deck"}}}};
    deck["Keys"]["1"]["Key"]["Name"] = "Heading";
    held::writeJson(deckFile, deck);
}

const std::string kDeckConnected = "sd appear deck1 battery key 0 0 Battery\n"
                                   "sd appear deck1 heading key 1 0 Heading\n"
                                   "sd connect deck1\nuntil-log \"Connected to Stream Deck\"\n";
const std::string kDeckPressed = "sd press battery\nuntil " + kDeckMomentary + " = 107\n";
// The Heading key runs its command once: the deck's events before it have all run.
const std::string kDeckReleased =
    "sd release battery\nsd press heading\nuntil command sim/autopilot/heading once\nsd release heading\n";

struct EditorFileAction {
    const char* name;
    std::string clicks;
};

class DualTriggerEditorScenario : public DualTriggerScenario,
                                  public testing::WithParamInterface<EditorFileAction> {
  protected:
    void SetUp() override {
        DualTriggerScenario::SetUp();
        momentaryOnTheDeck(root + "Aircraft/Demo/");
    }
};

// The action lets go of the keypad's and the deck's keys with the configuration they were pressed
// in; their own releases later, and the next reload, run nothing more.
TEST_P(DualTriggerEditorScenario, TheFileActionRunsTheReleaseHalfOnceAndTheReleaseRunsNothing) {
    const std::string shown = kKeypadShown + "get " + kDeckMomentary + "\n";
    const ProgramRun result =
        runProgram(programArguments(root),
                   "xkeys add XK-80\n" + kDeckConnected + "until QNT/Tovenal/ConfigLoadCounter = 2 60\n" +
                       kOpenEditor + kKeypadPressed + kDeckPressed + GetParam().clicks + shown +
                       kKeypadSetAside + "set " + kDeckMomentary + " 55\n" + kReadAgain +
                       "xkeys release 0 3\n" + kDeckReleased + kAfterQueuedKeys + shown);
    ASSERT_EQ(result.status, 0) << result.err << result.out;

    const std::vector<std::string> expected{"7", "55"};
    EXPECT_EQ(readsOf(result.out, held::kXKeysMomentary), expected) << result.out;
    EXPECT_EQ(readsOf(result.out, kDeckMomentary), expected) << result.out;
    EXPECT_EQ(result.out.find("[ERROR]"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(FileMenu, DualTriggerEditorScenario,
                         testing::Values(EditorFileAction{"New", kFileNew},
                                         EditorFileAction{"Clear", kFileClear}),
                         [](const testing::TestParamInfo<EditorFileAction>& info) {
                             return info.param.name;
                         });

} // namespace presses
} // namespace
