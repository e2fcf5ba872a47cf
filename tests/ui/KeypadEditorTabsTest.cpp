// The keypad editor's main tabs drawn in the simulated X-Plane: every tab draws a full
// configuration without changing it, and the per-frame work of the tabs (formula uses, layout
// grids, Test releases) happens whichever tab is shown.
#include "CatalogFixture.h"
#include "WindowDriver.h"

#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/editor/EditorOpeners.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/editor/common/ExpressiveCommandActions.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

namespace {

class KeypadEditorTabsTest : public CatalogFixture {
  protected:
    // Both datarefs are defined before fillTabsConfiguration binds to them by name: "tabs/result"
    // is the writable float the selected expressive command writes, and the 100-float array is
    // what key (0, 0) reads at index 2.
    void SetUp() override {
        CatalogFixture::SetUp();
        xpsim::DataRefDefinition result;
        result.name = "tabs/result";
        result.types = xplmType_Float;
        result.writable = true;
        xpsim::sim().datarefs.defineSimulators(result);
        xpsim::DataRefDefinition formulas;
        formulas.name = "QNT/Tovenal/FormulaFloat";
        formulas.types = xplmType_FloatArray;
        formulas.size = 100;
        xpsim::sim().datarefs.defineSimulators(formulas);
        fillTabsConfiguration(configuration());
    }

    // The editor widget and the configuration manager are destroyed, so the next test opens a new
    // editor on a newly made configuration.
    void TearDown() override {
        KeyPadKeyEditWidget::destroyInstance();
        KeyPadConfigurationManager::destroyInstance();
        CatalogFixture::TearDown();
    }

    static KeyPadConfiguration& configuration() {
        return KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    }

    // Something in every tab: formulas, units, a layout, includes, expressive commands (one
    // selected, so its details draw) and a camera file whose later rows are short.
    static void fillTabsConfiguration(KeyPadConfiguration& c) {
        // This adds three formulas, "Tabs 0" to "Tabs 2", with expressions "0 * 2", "1 * 2" and "2
        // * 2". Index 2 below therefore points at "Tabs 2".
        for (int n = 0; n < 3; ++n) {
            Formula formula(true);
            formula.setName("Tabs " + std::to_string(n));
            formula.setExpression(std::to_string(n) + " * 2");
            c.formulas.items.push_back(formula);
        }
        c.unit(0).Name = "Main";
        c.unit(0).key(0, 0).Name = "reads formula 2";
        NewDataRef& reader = c.unit(0).key(0, 0).logicDataref;
        reader.bindByName("QNT/Tovenal/FormulaFloat");
        // Key (0, 0) is the only user of formula 2, which is why the Global Formulas tab counts a
        // useCount of 1 for items[2].
        reader.setIndex(2);
        // The key was changed directly, so the unit's defined-key count is redone to match it.
        c.unit(0).recountDefinedKeys();
        c.virtualDeviceLayouts.emplace_back();
        c.virtualDeviceLayouts[0].Name = "Tabs layout";
        c.includeFiles = {"Missing.json"};
        // Two commands share the name "Tried". Only the first has a result dataref, an expression
        // and the editor selection.
        c.expressiveCommands.resize(2);
        c.expressiveCommands[0].Name = "Tried";
        c.expressiveCommands[0].resultDataref.bindByName("tabs/result");
        // With the key down the result is 20 + 1 = 21, and once it is released it is 20. The Test
        // tests check these two values.
        c.expressiveCommands[0].setExpression("20 + qnt_key_down");
        c.expressiveCommands[0].DualTrigger = true;
        c.expressiveCommands[0].selectedInEditor = true;
        c.expressiveCommands[1].Name = "Tried";
        std::string cameraRow = "Cockpit,Pilot,3";
        // "Cockpit,Pilot,3" already gives fields 0 to 2. The loop adds fields 3 to 47, which makes
        // 48 fields, with TRUE at field 33. The "Cabin,Short,0" row keeps only three.
        for (int field = 3; field < 48; ++field)
            cameraRow += field == 33 ? ",TRUE" : ",x";
        c.vistrelConfiguration.rawLines = {"Category,Name,View", cameraRow, "Cabin,Short,0"};
        c.vistrelConfiguration.parseLines();
    }

    // Three frames after the tab is chosen give the chosen tab time to draw before the caller
    // checks anything.
    KeyPadKeyEditWidget* openEditorOn(const std::string& tab) {
        showConfigurationEditor();
        KeyPadKeyEditWidget* editor = KeyPadKeyEditWidget::getInstance();
        editor->selectMainTab(tab);
        host->runFrames(3);
        return editor;
    }

    // This is the frame count of the editor window's own ImGui context, which
    // testExpressiveCommand is given as the frame of its press.
    int editorFrame(KeyPadKeyEditWidget* editor) {
        return WindowDriver(*host, editor->WindowId()).inContext([] { return ImGui::GetFrameCount(); });
    }

    static float tabsResult() { return XPLMGetDataf(XPLMFindDataRef("tabs/result")); }
};

class KeypadEditorEachTabTest : public KeypadEditorTabsTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(KeypadEditorEachTabTest, DrawsAFullConfigurationWithoutChangingIt) {
    // The configuration is written out as text before and after the drawing. Equal texts mean that
    // drawing the tab changed nothing in it.
    const std::string before = keyPadConfigurationText(configuration());
    openEditorOn(GetParam());
    EXPECT_EQ(keyPadConfigurationText(configuration()), before);
    EXPECT_EQ(host->logText().find("[ERROR]"), std::string::npos) << host->logText();
}

INSTANTIATE_TEST_SUITE_P(Tabs, KeypadEditorEachTabTest,
                         ::testing::Values("Keys", "Global Formulas", "Units", "Virtual Device Layouts",
                                           "Include Files", "Expressive Commands", "Vistrel Configuration",
                                           "Configuration Comments"),
                         [](const auto& info) {
                             // The spaces are taken out of the tab name to make the test name, so
                             // "Global Formulas" becomes "GlobalFormulas".
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_F(KeypadEditorTabsTest, TheFormulasTabCountsUsesAndFollowsASwapOnItsNextFrame) {
    openEditorOn("Global Formulas");
    EXPECT_EQ(configuration().formulas.items[2].useCount, 1);
    // After the swap, formula 2 sits at index 0. The key still holds index 2 until the next frame
    // runs.
    configuration().formulas.swapItems(2, 0);
    // A single frame is enough for the key to follow its formula to index 0 and for the use counts
    // to move with it.
    host->runFrame();
    EXPECT_EQ(configuration().unit(0).key(0, 0).logicDataref.getIndex(), 0);
    EXPECT_EQ(configuration().formulas.items[0].useCount, 1);
    EXPECT_EQ(configuration().formulas.items[2].useCount, 0);
}

TEST_F(KeypadEditorTabsTest, ShownLayoutsKeepTheirGridWithinOneTo256KeysWhateverTheirType) {
    configuration().virtualDeviceLayouts[0].rows = 65536; // the product wraps to 0 in 32 bits
    configuration().virtualDeviceLayouts[0].columns = 65536;
    openEditorOn("Virtual Device Layouts");
    // Whatever the starting values, the shown layout comes back as 8 by 10, which is 80 keys and
    // so within 1 to 256.
    EXPECT_EQ(configuration().virtualDeviceLayouts[0].rows, 8);
    EXPECT_EQ(configuration().virtualDeviceLayouts[0].columns, 10);
}

TEST_F(KeypadEditorTabsTest, ATestReleaseFollowsOnTheNextFrameAfterTheTabChanges) {
    KeyPadKeyEditWidget* editor = openEditorOn("Expressive Commands");
    editor->selectMainTab("Units"); // the click's frame was the tab's last
    host->runFrames(2);
    // The press is made after the Expressive Commands tab has stopped drawing. Its release still
    // arrives on the next frame below, even though Units is the tab being shown.
    testExpressiveCommand(configuration().expressiveCommands[0], editorFrame(editor));
    EXPECT_FLOAT_EQ(tabsResult(), 21.0f);
    host->runFrame();
    EXPECT_FLOAT_EQ(tabsResult(), 20.0f);
}

// The lists a key's commands and datarefs are picked from: names are matched whatever the case
// the filter is typed in.
TEST_F(KeypadEditorTabsTest, TheKeysCommandAndDatarefListsFilterWhateverTheCase) {
    KeyPadKeyEditWidget* editor = openEditorOn("Keys");
    // The command filter is all lowercase and the dataref filter mixes cases. Both must still
    // match the lowercase names that are expected below.
    editor->commandFilter = "battery";
    editor->datarefFilter = "Electrical/BATTERY";
    host->runFrames(2);
    std::vector<std::string> commands;
    // The shown rows are indices into catalog().commands. The dataref rows below are indices into
    // catalog().shownDatarefs().
    for (uint32_t row : editor->shownCommandRows())
        commands.emplace_back(catalog().commands[row].name);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "sim/electrical/battery_1_toggle"), commands.end())
        << commands.size() << " commands listed";
    std::vector<std::string> datarefs;
    for (uint32_t row : editor->shownDatarefRows())
        datarefs.emplace_back(catalog().shownDatarefs()[row]->name);
    EXPECT_NE(std::find(datarefs.begin(), datarefs.end(), "sim/cockpit/electrical/battery_on"), datarefs.end())
        << datarefs.size() << " datarefs listed";
}

TEST_F(KeypadEditorTabsTest, ClosingTheEditorReleasesATestedCommandAtOnce) {
    KeyPadKeyEditWidget* editor = openEditorOn("Expressive Commands");
    // The press is stamped one frame ahead, so its release is still due when the editor is hidden.
    // A result of 20 then shows that closing the editor let the key go.
    testExpressiveCommand(configuration().expressiveCommands[0], editorFrame(editor) + 1);
    editor->SetShown(false);
    host->runFrames(2);
    EXPECT_FALSE(KeyPadKeyEditWidget::exists());
    EXPECT_FLOAT_EQ(tabsResult(), 20.0f);
}

} // namespace
