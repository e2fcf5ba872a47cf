// A keypad key's release ends what its own press began, found by the device that made the press,
// whatever changed while it was held: the unit the keypad maps to (hardware IDs), its unit's shift,
// the lists of expressive commands, another key holding the same Dual Trigger command.
#include "KeypadPluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/devices/XKeysDevice.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/common/ExpressiveCommandActions.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "xpsim/Simulator.h"

#include <filesystem>
#include <list>

namespace {
// Beside the other tests of one unity build.
namespace heldkeys {

using Kinds = std::vector<std::string>;

const char* const kStarters = "sim/engines/engage_starters";
const char* const kOtherUnitsHold = "sim/flight_controls/brakes_toggle_max";

struct UnitChange {
    const char* name;
    int storedId; // the hardware unit id the keypad's own memory holds
    bool idModeAtPress;
    int unitAtPress;
    int unitAtRelease; // -1: none, the keypad's id is not one the plugin takes
    void (*change)();
};

// One XK-80.
class HardwareIdChangeTest : public KeypadPluginFixture, public ::testing::WithParamInterface<UnitChange> {
  protected:
    void plugKeypads() override { keypads().add("XK-80", GetParam().storedId); }
};

// The release reaches the unit the keypad maps to now; it ends the press its keypad made, and
// leaves alone the key of that other unit.
TEST_P(HardwareIdChangeTest, TheKeysReleaseEndsItsPress) {
    GlobalSettings().useHardwareUnitId = GetParam().idModeAtPress;
    addCommand(key(GetParam().unitAtPress, 0, 1), kStarters, kModeContinuous);
    if (GetParam().unitAtRelease >= 0) {
        addCommand(key(GetParam().unitAtRelease, 0, 1), kOtherUnitsHold, kModeContinuous);
    }
    press(0, 1);
    ASSERT_EQ(journalOf(kStarters), (Kinds{"begin"}));
    GetParam().change();
    ASSERT_EQ(getXKeysUnitNumber(0), GetParam().unitAtRelease);
    release(0, 1);
    EXPECT_EQ(journalOf(kStarters), (Kinds{"begin", "end"}));
    EXPECT_EQ(xpsim::sim().commands.find(kStarters)->held, 0);
    EXPECT_EQ(journalOf(kOtherUnitsHold), Kinds{});
}

INSTANTIATE_TEST_SUITE_P(Changes, HardwareIdChangeTest,
                         ::testing::Values(UnitChange{"HardwareIdModeTicked", 3, false, 0, 3,
                                                      [] { GlobalSettings().useHardwareUnitId = true; }},
                                           UnitChange{"HardwareIdModeUnticked", 3, true, 3, 0,
                                                      [] { GlobalSettings().useHardwareUnitId = false; }},
                                           UnitChange{"AnotherIdStored", 3, true, 3, 5,
                                                      [] { setXKeysHardwareUnitId(0, 5); }},
                                           UnitChange{"TickedWithAnIdOutOfRange", 9, false, 0, -1,
                                                      [] { GlobalSettings().useHardwareUnitId = true; }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key pressed while its unit is shifted runs layer 1: its release ends layer 1's command.
using ShiftedKeyReleaseTest = KeypadPluginFixture;

TEST_F(ShiftedKeyReleaseTest, AContinuousCommandOfAKeyPressedWhileShiftedEndsAtItsRelease) {
    addCommand(key(0, 0, 5), kOtherUnitsHold, kModeContinuous);
    addCommand(key(0, 1, 5), kStarters, kModeContinuous);
    getCurrentUnit(0)->currentShift = 1;
    host->runFrame(); // the keypad's thread reads the shift the frame published
    press(0, 5);
    ASSERT_EQ(journalOf(kStarters), (Kinds{"begin"}));
    release(0, 5);
    EXPECT_EQ(journalOf(kStarters), (Kinds{"begin", "end"}));
    EXPECT_EQ(journalOf(kOtherUnitsHold), Kinds{});
}

// ---- Dual Trigger commands ----

const char* const kProbed = "sim/cockpit2/autopilot/heading_dial_deg_mag_pilot";

// Two XK-80s, units 0 and 1. The probe command adds 100 to a dataref for a press and 1 for a
// release: 101 is one press and its release half.
class DualTriggerReleaseTest : public KeypadPluginFixture {
  protected:
    void plugKeypads() override {
        keypads().add("XK-80");
        keypads().add("XK-80");
    }

    static ExpressiveCommand probe(const std::string& name) {
        ExpressiveCommand command;
        command.Name = name;
        command.DualTrigger = true;
        command.variables.emplace_back();
        command.variables.back().setName("probed");
        EXPECT_EQ(command.variables.back().dataref.bindByName(kProbed), "");
        command.setExpression("probed + qnt_key_down * 99 + 1");
        EXPECT_EQ(command.resultDataref.bindByName(kProbed), "");
        return command;
    }

    static std::vector<ExpressiveCommand>& keypadCommands() {
        return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().expressiveCommands;
    }

    static std::list<ExpressiveCommand>& deckCommands() {
        return StreamDeckManager::getInstance()->getConfiguration().expressiveCommands;
    }

    double probed() { return host->getDataRef(kProbed); }

    // A change of state that lets go of nothing more: the release halves ran once.
    void reload() {
        host->commandOnce("QNT/Tovenal/Reload_Configuration");
        host->runFrames(2);
    }
};

// Each key's own record says its press half ran: neither release waits for, or stands in for,
// the other's.
TEST_F(DualTriggerReleaseTest, TwoKeysHoldingOneCommandEachGetTheirReleaseHalf) {
    keypadCommands().push_back(probe("Probe"));
    addCommand(key(0, 0, 3), "Probe", kModeExpressive);
    addCommand(key(1, 0, 3), "Probe", kModeExpressive);
    press(0, 3);
    press(1, 3);
    ASSERT_DOUBLE_EQ(probed(), 200.0);
    release(0, 3);
    EXPECT_DOUBLE_EQ(probed(), 201.0);
    release(1, 3);
    EXPECT_DOUBLE_EQ(probed(), 202.0);
    reload();
    EXPECT_DOUBLE_EQ(probed(), 202.0);
    EXPECT_EQ(messageBoxes, std::vector<std::string>{});
}

// The keypad editor's expressive commands panel while the key is held: the list grows (and moves
// its commands) or shrinks; the release half runs at the release, once.
struct ListEdit {
    const char* name;
    void (*edit)(std::vector<ExpressiveCommand>& commands);
};

class HeldExpressiveListEditTest : public DualTriggerReleaseTest,
                                   public ::testing::WithParamInterface<ListEdit> {};

TEST_P(HeldExpressiveListEditTest, TheReleaseHalfRunsAtTheReleaseOnce) {
    keypadCommands().emplace_back();
    keypadCommands().back().Name = "Before";
    keypadCommands().push_back(probe("Probe"));
    keypadCommands().shrink_to_fit();
    addCommand(key(0, 0, 3), "Probe", kModeExpressive);
    press(0, 3);
    ASSERT_DOUBLE_EQ(probed(), 100.0);
    GetParam().edit(keypadCommands());
    host->runFrames(2);
    EXPECT_DOUBLE_EQ(probed(), 100.0) << "nothing before the release";
    release(0, 3);
    EXPECT_DOUBLE_EQ(probed(), 101.0);
    reload();
    EXPECT_DOUBLE_EQ(probed(), 101.0);
    EXPECT_EQ(messageBoxes, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Edits, HeldExpressiveListEditTest,
                         ::testing::Values(ListEdit{"TwoAdded",
                                                    [](std::vector<ExpressiveCommand>& commands) {
                                                        addExpressiveCommand(commands);
                                                        addExpressiveCommand(commands);
                                                    }},
                                           ListEdit{"AnEarlierOneDeleted",
                                                    [](std::vector<ExpressiveCommand>& commands) {
                                                        deleteExpressiveCommand(commands, 0);
                                                    }},
                                           ListEdit{"ItselfDeleted",
                                                    [](std::vector<ExpressiveCommand>& commands) {
                                                        deleteExpressiveCommand(commands, 1);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

// A keypad key running one of the Stream Deck configuration's expressive commands, held while the
// Stream Deck editor replaces that configuration: the action lets go of it, and its release later
// runs nothing more.
struct DeckEditorAction {
    const char* name;
    void (*act)(SDEditWidget& editor, const std::string& deckFile);
};

class HeldAcrossDeckEditorTest : public DualTriggerReleaseTest,
                                 public ::testing::WithParamInterface<DeckEditorAction> {};

TEST_P(HeldAcrossDeckEditorTest, TheActionRunsTheReleaseHalfOnce) {
    deckCommands().push_back(probe("Deck probe"));
    std::filesystem::create_directories(host->root() + "Aircraft/Demo");
    SDConfiguration& deck = StreamDeckManager::getInstance()->getConfiguration();
    ASSERT_TRUE(deck.save(std::string(), false));
    addCommand(key(0, 0, 3), "Deck probe", kModeExpressive);
    showStreamDeckEditor();
    host->runFrames(2);
    SDEditWidget* editor = SDEditWidget::getInstance();
    press(0, 3);
    ASSERT_DOUBLE_EQ(probed(), 100.0);
    GetParam().act(*editor, host->root() + "Aircraft/Demo/Tovenal-SD_Demo.json");
    EXPECT_DOUBLE_EQ(probed(), 101.0);
    release(0, 3);
    reload();
    EXPECT_DOUBLE_EQ(probed(), 101.0);
    SDEditWidget::destroyInstance();
}

INSTANTIATE_TEST_SUITE_P(
    Actions, HeldAcrossDeckEditorTest,
    ::testing::Values(
        DeckEditorAction{"Revert", [](SDEditWidget& editor, const std::string&) { editor.revertDocument(); }},
        DeckEditorAction{"Clear", [](SDEditWidget& editor, const std::string&) { editor.clearDocument(); }},
        DeckEditorAction{"Append", [](SDEditWidget& editor,
                                      const std::string& file) { editor.appendDocumentFile(file); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace heldkeys
} // namespace
