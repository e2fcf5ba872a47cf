// Each kind of edit the key detail, command and speech panels and the editor's main tabs make,
// saved and read back by the reload command: the configuration's comparison text is the same
// before and after, and holds the edit. Left unsaved, each edit makes hiding the editor warn.
#include "PluginFixture.h"

#include "plugin/base/PluginSettings.h"
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/editor/common/CameraPanelActions.h"
#include "plugin/editor/common/CommandListActions.h"
#include "plugin/editor/common/ExpressiveCommandActions.h"
#include "plugin/editor/keypad/AddRowsActions.h"
#include "plugin/editor/keypad/FormulaTabActions.h"
#include "plugin/editor/keypad/IncludeActions.h"
#include "plugin/editor/keypad/KeyDetailActions.h"
#include "plugin/editor/keypad/LayoutActions.h"
#include "plugin/editor/keypad/UnitActions.h"

#include "XPLMUtilities.h"

namespace {

// Every helper reaches the live objects of unit 0, layer 0 in the current configuration, so a case
// edits exactly what the save writes and the reload replaces. SetUp builds one baseline and saves
// it before any case runs: key 0 gets a name, one command bound to a command the simulator knows,
// and one speech item. It also writes an include file that only the include case uses. The
// parameterised suite runs each PanelEditCase through both the warning test and the
// save-and-reload test, and the single TEST_F checks that hiding the editor with no edit does not
// warn.
KeyPadKey& roundTripKey(int key) {
    return *getCurrentKey(0, 0, key);
}

// Key 0's default command list, returned by reference so that editor actions change the
// configuration itself.
std::vector<KeyCommand>& roundTripCommands() {
    return roundTripKey(0).defaultCommandSet.commands;
}

KeyPadConfiguration& roundTripConfiguration() {
    return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
}

KeyPadConfigurationManager& roundTripManager() {
    return *KeyPadConfigurationManager::getInstance();
}

// The pending flag is raised before addPendingItem, as the editor's add button would do, and the
// new formula is read back as the last item. Several calls in one case each append one more
// formula.
Formula& roundTripFormula(const std::string& expression) {
    FormulaSet& formulas = roundTripConfiguration().formulas;
    formulas.addPending = true;
    formulas.addPendingItem();
    formulas.items.back().setExpression(expression);
    return formulas.items.back();
}

// The name becomes the test's suffix through the suite's name generator. Because edit is a plain
// function pointer, each case must be a lambda with no captures.
struct PanelEditCase {
    const char* name;
    void (*edit)();
};

class EditorRoundTripTest : public PluginFixture, public ::testing::WithParamInterface<PanelEditCase> {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        // The command exists before the load, so the rename below binds to a name the simulator
        // knows.
        XPLMCreateCommand("sim/trip/known", "a command X-Plane knows");
        // The first load runs on the second frame, so the configuration is in place before it is
        // edited.
        host->runFrames(2);
        KeyPadKey& key = roundTripKey(0);
        key.Name = "Base";
        addEditorCommand(key.defaultCommandSet.commands);
        renameEditorCommand(key.defaultCommandSet.commands[0], "sim/trip/known");
        key.defaultCommandSet.speechSet.addPending = true;
        key.defaultCommandSet.speechSet.addPendingItem();
        key.defaultCommandSet.speechSet.items[0].Speech = "base speech";
        // The defined-key count is refreshed after the direct edits above and before the baseline
        // is saved.
        roundTripConfiguration().recountDefinedKeys();
        saveCurrentConfiguration(std::string());
        // Shared.JSON defines unit 3, layer 0, key 5 named "five", and it waits in the include
        // folder for the IncludeAdded case.
        std::filesystem::create_directories(pluginFolder() + "include");
        std::ofstream(pluginFolder() + "include/Shared.JSON")
            << R"({"Tovenal Configuration": {"Json Version": 3, "UNITS": {"3": {"Name": "Shared",)"
               R"( "SHIFT": {"0": {"KEYS": {"5": {"Name": "five"}}}}}}}})";
    }

    void TearDown() override {
        // The global settings outlive the fixture, and the AdjustRows case changes virtual device
        // 0, so that device is reset for the next test.
        GlobalSettings().virtualDevices[0] = VirtualDeviceSettings{};
        PluginFixture::TearDown();
    }
};

TEST_P(EditorRoundTripTest, LeftUnsavedTheEditMakesHidingTheEditorWarn) {
    host->commandOnce("QNT/Tovenal/Toggle_XKeys_Editor");
    host->runFrames(3);
    // With no warning before the edit, a warning after it can only come from the edit.
    ASSERT_EQ(host->findWindow("Warning"), nullptr);
    GetParam().edit();
    host->commandOnce("QNT/Tovenal/Toggle_XKeys_Editor");
    host->runFrames(5);
    EXPECT_NE(host->findWindow("Warning"), nullptr);
}

TEST_F(EditorRoundTripTest, HidingTheEditorWithoutAnEditDoesNotWarn) {
    host->commandOnce("QNT/Tovenal/Toggle_XKeys_Editor");
    host->runFrames(3);
    host->commandOnce("QNT/Tovenal/Toggle_XKeys_Editor");
    host->runFrames(5);
    EXPECT_EQ(host->findWindow("Warning"), nullptr);
}

TEST_P(EditorRoundTripTest, SavedAndReloadedTheComparisonTextIsUnchanged) {
    const std::string before = keyPadConfigurationText(roundTripConfiguration());
    GetParam().edit();
    saveCurrentConfiguration(std::string());
    const std::string saved = keyPadConfigurationText(roundTripConfiguration());
    // If the edit left the text unchanged, the comparison after the reload would prove nothing.
    ASSERT_NE(saved, before) << "the edit reached the text";
    // An unsaved mark that only a reload of the file takes away.
    getCurrentKey(7, 0, 200)->Name = "unsaved mark";
    host->commandOnce("QNT/Tovenal/Reload_Configuration");
    host->runFrame();
    // Key 200 of unit 7 is empty again only if the reload read the file instead of keeping what
    // was in memory.
    EXPECT_EQ(getCurrentKey(7, 0, 200)->Name.str(), "") << "the file was read again";
    EXPECT_EQ(keyPadConfigurationText(roundTripConfiguration()), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditorRoundTripTest,
    ::testing::Values(
        PanelEditCase{"KeyName", [] { roundTripKey(0).Name = "Renamed \xC3\xA9"; }},
        PanelEditCase{"Locked", [] { roundTripKey(0).locked = true; }},
        PanelEditCase{"KeyComments", [] { roundTripKey(0).comments = "first\tline\nsecond line"; }},
        PanelEditCase{"PasteKey",
                      [] {
                          // A local clipboard key receives key 0, and key 9 gets the copy, so the
                          // saved text gains a second defined key.
                          KeyPadKey clipboard;
                          copyKeyToClipboard({0, 0}, clipboard);
                          pasteKeyFromClipboard({0, 9}, clipboard);
                      }},
        PanelEditCase{"ClearKey",
                      [] {
                          clearEditorKey({0, 0});
                          roundTripKey(1).Name = "kept";
                      }},
        PanelEditCase{"CopyToOtherShift",
                      [] {
                          copyKeyToOtherShift({0, 0});
                      }},
        PanelEditCase{"LedTicked",
                      [] { setLedTestTicked(roundTripKey(0).ledTests[KeyPadKey::kRedBlink], true); }},
        PanelEditCase{"UseConditions", [] { setUseConditionalCommands(roundTripKey(0), true); }},
        PanelEditCase{"AddCommand",
                      [] {
                          // The new command's name is one the simulator does not know, so the save
                          // and reload must keep an unresolved name.
                          addEditorCommand(roundTripCommands());
                          renameEditorCommand(roundTripCommands().back(), "sim/trip/unknown");
                      }},
        PanelEditCase{"CommandMode", [] { setEditorCommandMode(roundTripCommands()[0], kModeRepeat); }},
        PanelEditCase{"SystemCommand",
                      [] {
                          // The mode is switched to system before the text is set, so the command
                          // line is stored under the system mode.
                          setEditorCommandMode(roundTripCommands()[0], kModeSystem);
                          renameEditorCommand(roundTripCommands()[0], "echo hello");
                      }},
        PanelEditCase{"DeleteCommand", [] { deleteEditorCommand(roundTripCommands(), 0); }},
        PanelEditCase{"SpeechItem",
                      [] {
                          ConditionalSpeechSet& speech = roundTripKey(0).defaultCommandSet.speechSet;
                          speech.addPending = true;
                          speech.addPendingItem();
                          // The typed text passes through the same length limit as the speech
                          // field, from 0 up to kMaxSpeechTextLength.
                          speech.items.back().Speech =
                              limitTypedText("said \xE2\x82\xAC", 0, kMaxSpeechTextLength);
                          // A compare value on the new item's test puts a condition into the saved
                          // text as well as the speech.
                          speech.items.back().test.setCompareValue("3");
                      }},
        PanelEditCase{"AdjustRows",
                      [] {
                          // The stored layout for device 0 has 9 rows while the global device
                          // settings say 8 by 10. The adjustment then runs with only unit 0
                          // ticked.
                          roundTripConfiguration().virtualDeviceLayouts.resize(1);
                          roundTripConfiguration().virtualDeviceLayouts[0].rows = 9;
                          GlobalSettings().virtualDevices[0].rows = 8;
                          GlobalSettings().virtualDevices[0].columns = 10;
                          std::array<bool, 8> units{};
                          units[0] = true;
                          adjustLayoutUnits(0, units, true, false);
                      }},
        // The main tabs.
        PanelEditCase{"FormulaAdded", [] { roundTripFormula("2 * 3").setName("Doubled"); }},
        PanelEditCase{"FormulasSwappedWithTheirReader",
                      [] {
                          roundTripFormula("1");
                          roundTripFormula("2");
                          // The key's reader is bound to formula index 1 before the swap, so the
                          // saved text records whichever index the swap leaves it with.
                          NewDataRef& reader = roundTripKey(0).logicDataref;
                          reader.bindByName("QNT/Tovenal/FormulaFloat");
                          reader.setIndex(1);
                          swapFormulas(roundTripConfiguration().formulas, 1, 0);
                      }},
        PanelEditCase{"FormulasPasted",
                      [] {
                          // Only formulas marked selected count as ticked, so the clipboard holds
                          // just this one and the paste adds a copy of it.
                          roundTripFormula("4").selected = true;
                          std::vector<Formula> clipboard;
                          copyTickedFormulas(roundTripConfiguration().formulas, clipboard);
                          pasteFormulas(roundTripConfiguration().formulas, clipboard);
                      }},
        PanelEditCase{"UnitRenamedAndHardware",
                      [] {
                          renameUnit(roundTripConfiguration(), 2, "Overhead");
                          setHardwareUnit(roundTripConfiguration(), 2, true);
                      }},
        PanelEditCase{"UnitsSwapped", [] { swapUnits(roundTripConfiguration(), 0, 5); }},
        PanelEditCase{"UnitPasted",
                      [] {
                          // Unit 0 is copied into a local clipboard and pasted over unit 6.
                          KeyPadUnit clipboard;
                          copyUnitToClipboard(roundTripConfiguration(), 0, clipboard);
                          pasteUnitFromClipboard(roundTripConfiguration(), 6, clipboard);
                      }},
        PanelEditCase{"UnitCleared", [] { clearUnit(roundTripConfiguration(), 0); }},
        PanelEditCase{"OverlayMode",
                      [] { setOverlayMode(roundTripConfiguration(), roundTripManager(), 0, true); }},
        PanelEditCase{"LayoutAdded", [] { addLayout(roundTripConfiguration(), VirtualDeviceSettings()); }},
        PanelEditCase{"LayoutCustomGrid",
                      [] {
                          // The layout is made custom before its grid is set to 20 by 20 rows and
                          // columns, and then it is named.
                          addLayout(roundTripConfiguration(), VirtualDeviceSettings());
                          VirtualDeviceLayout& layout = roundTripConfiguration().virtualDeviceLayouts.back();
                          setLayoutDeviceType(layout, VirtualDeviceLayout::kCustom);
                          setLayoutRows(layout, 20);
                          setLayoutColumns(layout, 20);
                          layout.Name = "Custom";
                      }},
        PanelEditCase{"IncludeAdded", [] { addIncludeFile(roundTripConfiguration(), "Shared.JSON"); }},
        PanelEditCase{"ExpressiveCommandsMoved",
                      [] {
                          std::vector<ExpressiveCommand>& commands =
                              roundTripConfiguration().expressiveCommands;
                          // Three commands are added and the first gets an expression, so moving
                          // it from place 0 to place 2 changes the order the text records.
                          for (int n = 0; n < 3; ++n)
                              addExpressiveCommand(commands);
                          commands[0].setExpression("1 + 2");
                          moveExpressiveCommand(commands, 0, 2);
                      }},
        PanelEditCase{"CameraPrefixAdded",
                      [] {
                          VistrelConfiguration& camera = roundTripConfiguration().vistrelConfiguration;
                          // The camera lines are set as raw text (a header and one view) and
                          // parsed before the prefix is added to their category.
                          camera.rawLines = {"Category,Name,View", "Cockpit,Pilot,1"};
                          camera.parseLines();
                          addCategoryPrefix(camera, "Demo ");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
