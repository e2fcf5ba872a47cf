/*
 * Checks the key records of the model: the defaults that reset keys, units and configurations
 * return to, the manager instance and its fallback configuration, units built on first use, text
 * limits counted in characters, and deep copies. Keys, units and configurations are reached
 * through the manager instance or built on the stack. The fixture destroys the manager after each
 * test, so every test starts from one fresh configuration. Further tests cover which contents make
 * a key defined, how a unit's shift layer is saved and overlaid, command holds that outlive their
 * key, and camera views parsed from comma-separated lines.
 */
#include "plugin/model/CommandSet.h"
#include "plugin/model/KeyPadConfigurationManager.h"
#include "plugin/model/NumericDataref.h"
#include "plugin/model/VistrelConfiguration.h"
#include "tests/model/KeyModelFixture.h"

#include <string>
#include <utility>

namespace {

using KeyRecordTest = KeyModelFixture;

// Shared by the tests below, so a reset key, a key of a reset unit or configuration, and a key of
// a unit never built are all held to one set of defaults.
void expectResetKey(const KeyPadKey& key) {
    EXPECT_TRUE(key.Name.empty());
    EXPECT_FALSE(key.defined);
    EXPECT_EQ(key.fontIndex, -1);
    EXPECT_EQ(key.keyColors.getDefaultColor(), "000000");
    EXPECT_TRUE(key.keyColors.backgroundSet);
    EXPECT_EQ(key.fontColors.getDefaultColor(), "FFFFFF");
    EXPECT_FALSE(key.fontColors.backgroundSet);
    for (const LogicTest& test : key.ledTests) {
        EXPECT_EQ(test.type, LogicTest::kAnd);
        EXPECT_EQ(test.getCompareValue(), "");
    }
    EXPECT_EQ(key.commandLogicTest.type, LogicTest::kAnd);
    EXPECT_FALSE(key.hasContent());
}

TEST_F(KeyRecordTest, AFreshManagerHoldsOneConfigurationOfEightResetUnits) {
    KeyPadConfigurationManager* manager = KeyPadConfigurationManager::getInstance();
    ASSERT_EQ(manager->getConfigurationCount(), 1);
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    KeyPadConfiguration& configuration = manager->getCurrentConfiguration();
    EXPECT_EQ(&configuration, &manager->getMainConfiguration());
    ASSERT_EQ(configuration.units.size(), 8u);
    for (int u = 0; u < kKeyPadUnitCount; ++u) {
        const KeyPadUnit& unit = configuration.unit(u);
        EXPECT_TRUE(unit.Name.empty());
        EXPECT_EQ(unit.currentShift, 0);
        for (int layer = 0; layer < kKeyPadLayerCount; ++layer) {
            // With 256 keys, a step of 85 samples keys 0, 85, 170 and 255, so the first and last
            // keys are included without checking every key.
            for (int k = 0; k < kKeyPadKeyCount; k += 85) {
                expectResetKey(unit.key(layer, k));
            }
        }
    }
    expectResetKey(configuration.unit(7).key(2, 255));
    // Font labels run from index 0 to 48; index 49 is past the end and reads as empty.
    EXPECT_EQ(manager->getFontLabel(0), "Roboto Bold 12");
    EXPECT_EQ(manager->getFontLabel(8), "Roboto Regular 15");
    EXPECT_EQ(manager->getFontLabel(48), "14-Segment 50");
    EXPECT_EQ(manager->getFontLabel(49), "");
    EXPECT_TRUE(manager->getExpressiveCommands().empty());
}

TEST_F(KeyRecordTest, ASecondManagerReplacesTheFirst) {
    KeyPadConfigurationManager* first = KeyPadConfigurationManager::getInstance();
    first->getCurrentConfiguration().unit(0).Name = "first";
    // Constructing a manager directly makes it the instance that getInstance returns; the first
    // manager's change to unit 0 is not carried over.
    auto* second = new KeyPadConfigurationManager();
    EXPECT_EQ(KeyPadConfigurationManager::getInstance(), second);
    EXPECT_TRUE(second->getCurrentConfiguration().unit(0).Name.empty());
    KeyPadConfigurationManager::destroyInstance();
    EXPECT_FALSE(KeyPadConfigurationManager::exists());
}

TEST_F(KeyRecordTest, AnEmptyListReachesTheFallbackConfiguration) {
    KeyPadConfigurationManager* manager = KeyPadConfigurationManager::getInstance();
    manager->addConfiguration().unit(0).Name = "second";
    manager->selectConfiguration(1);
    EXPECT_EQ(getCurrentUnit(0)->Name, "second");
    manager->removeConfiguration(1);
    EXPECT_EQ(manager->getCurrentIndex(), 0);
    manager->removeConfiguration(0);
    // After the first removal the list is already empty; a further removal is expected to leave
    // the count at 0.
    manager->removeConfiguration(0);
    EXPECT_EQ(manager->getConfigurationCount(), 0);
    // With no configurations, getCurrentConfiguration hands out the main configuration, and the
    // current-key lookups reach into it too.
    KeyPadConfiguration& fallback = manager->getCurrentConfiguration();
    EXPECT_EQ(&fallback, &manager->getMainConfiguration());
    EXPECT_EQ(getCurrentKey(7, 2, 255), &fallback.unit(7).key(2, 255));
    // Indexed lookup, unlike the current one, answers the empty list with nullptr, for index 0 and
    // for a negative index alike.
    EXPECT_EQ(manager->getConfiguration(0), nullptr);
    EXPECT_EQ(manager->getConfiguration(-1), nullptr);
}

TEST_F(KeyRecordTest, ConfigurationResetKeepsSnapshotPathsAndPassCount) {
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    configuration.setPath("/aircraft/X-Keys_Demo.json");
    configuration.snapshot = "{}";
    configuration.includePassCount = 2;
    configuration.JsonVersion = 3;
    configuration.unit(3).key(1, 4).Name = "gear";
    configuration.includeFiles.push_back("COMMON.JSON");
    configuration.disableIncludes = true;
    configuration.copiedKeys[copiedKeyName(4, 1, 3)].key.Name = "gear";
    configuration.formulas.items.resize(2);
    configuration.formulas.intResults[1] = 5;
    configuration.vistrelConfiguration.rawLines = {"header"};
    configuration.expressiveCommands.resize(1);
    configuration.virtualDeviceLayouts.resize(1);
    configuration.configurationComments = "c";

    // reset keeps where the configuration came from (both paths, the snapshot and the include pass
    // count) and returns everything else, JsonVersion included, to empty or zero.
    configuration.reset();
    EXPECT_EQ(configuration.filePath, "/aircraft/X-Keys_Demo.json");
    EXPECT_EQ(configuration.openedPath, "/aircraft/X-Keys_Demo.json");
    EXPECT_EQ(configuration.snapshot, "{}");
    EXPECT_EQ(configuration.includePassCount, 2);
    EXPECT_EQ(configuration.JsonVersion, 0);
    EXPECT_TRUE(configuration.unit(3).key(1, 4).Name.empty());
    // The unit list keeps its eight slots; only their contents are reset.
    EXPECT_EQ(configuration.units.size(), 8u);
    EXPECT_TRUE(configuration.includeFiles.empty());
    EXPECT_FALSE(configuration.disableIncludes);
    EXPECT_TRUE(configuration.copiedKeys.empty());
    EXPECT_TRUE(configuration.formulas.items.empty());
    EXPECT_EQ(configuration.formulas.intResults[1], 0);
    EXPECT_TRUE(configuration.vistrelConfiguration.rawLines.empty());
    EXPECT_TRUE(configuration.expressiveCommands.empty());
    EXPECT_TRUE(configuration.virtualDeviceLayouts.empty());
    EXPECT_TRUE(configuration.configurationComments.empty());
}

// Each unit is 1.9 MB: one is built when it is first changed or handed out for changing.
TEST_F(KeyRecordTest, AUnitIsBuiltOnItsFirstUseAndOneNeverUsedReadsAsNew) {
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    for (int u = 0; u < kKeyPadUnitCount; ++u) {
        EXPECT_EQ(configuration.usedUnit(u), nullptr) << u;
    }
    // std::as_const selects the const overload of unit, which reads an unbuilt unit as a reset one
    // without building it. The non-const call below is what builds unit 2.
    const KeyPadUnit& read = std::as_const(configuration).unit(5);
    expectResetKey(read.key(1, 9));
    EXPECT_EQ(read.currentShift, 0);
    EXPECT_EQ(configuration.usedUnit(5), nullptr);
    // Recounting over unbuilt units leaves them unbuilt, as the later usedUnit(5) check confirms.
    configuration.recountDefinedKeys();

    configuration.unit(2).Name = "two";
    KeyPadUnit* two = configuration.usedUnit(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(&std::as_const(configuration).unit(2), two);
    EXPECT_EQ(configuration.usedUnit(5), nullptr);

    // A copied configuration gets its own copy of each built unit and leaves unbuilt ones unbuilt.
    KeyPadConfiguration copy(configuration);
    ASSERT_NE(copy.usedUnit(2), nullptr);
    EXPECT_NE(copy.usedUnit(2), two);
    EXPECT_EQ(copy.unit(2).Name.str(), "two");
    EXPECT_EQ(copy.usedUnit(5), nullptr);

    // reset clears a built unit where it is instead of dropping it, so the pointer taken earlier
    // still reaches it.
    configuration.reset();
    EXPECT_EQ(configuration.usedUnit(2), two); // reset where it is
    EXPECT_TRUE(two->Name.empty());
}

TEST_F(KeyRecordTest, TextFieldsKeepTheirLimits) {
    KeyPadKey key;
    key.Name = std::string(120, 'k');
    // Key names keep at most 99 characters.
    EXPECT_EQ(key.Name.size(), 99u);
    std::string accents;
    for (int i = 0; i < 120; ++i)
        accents += "\xC3\xA9";
    key.Name = accents;
    // 120 two-byte characters are cut to 99 characters, which is 198 bytes.
    EXPECT_EQ(key.Name.str(), accents.substr(0, 2 * 99)) << "names count characters, not bytes";
    KeyPadUnit& unit = *getCurrentUnit(0);
    unit.Name = std::string(198, 'u') + "\xE2\x82\xAC\xE2\x82\xAC"; // the second euro sign is the 200th
    // Unit names keep 199 characters: the 198 letters and the first euro sign, whose three bytes
    // stay whole.
    EXPECT_EQ(unit.Name.str(), std::string(198, 'u') + "\xE2\x82\xAC");
    VirtualDeviceLayout layout;
    layout.Name = std::string(100, 'l');
    EXPECT_EQ(layout.Name.size(), 99u);
    // The first number is padded to three digits, and the parts are joined with underscores.
    EXPECT_EQ(copiedKeyName(5, 1, 3), "005_1_3");
}

TEST_F(KeyRecordTest, KeyCopiesAreDeep) {
    KeyPadKey original;
    original.Name = "gear";
    original.keyColors.addPending = true;
    // This leaves one colour item holding one colour. The copy must keep that colour after the
    // original's list is cleared below.
    original.keyColors.addPendingItem();
    original.ledTests[KeyPadKey::kRedBlink] = LogicTest(LogicTest::kRange, "1 5");
    original.commandLogicTest.overrideDataSource = true;
    original.commandLogicTest.dataSource().bindByName("test/int");
    original.conditionalLabels.items.resize(1);
    original.conditionalLabels.items[0].setLinesFromText("GEAR\nDOWN\n");
    XPLMCommandRef hold = XPLMCreateCommand("test/hold", "");
    original.defaultCommandSet.commands.emplace_back(hold, "test/hold", kModeContinuous);
    original.numericDataref.speechSet.items.resize(2);
    original.comments = "note";

    // The logic test's data source and the colour item are checked after the original changes
    // them, so any storage shared between the copy and the original would show.
    KeyPadKey copy = original;
    EXPECT_EQ(copy.Name, "gear");
    EXPECT_EQ(copy.ledTests[KeyPadKey::kRedBlink].getCompareValue(), "1 5");
    // The label's trailing newline does not come back: the lines read back joined without it.
    EXPECT_EQ(copy.conditionalLabels.items[0].getLinesText(), "GEAR\nDOWN");
    EXPECT_EQ(copy.numericDataref.speechSet.items.size(), 2u);
    EXPECT_EQ(copy.comments, "note");
    // Both keys hold the same command handle, since it refers to one simulator command.
    EXPECT_EQ(copy.defaultCommandSet.commands[0].handle, hold);
    original.commandLogicTest.dataSource().reset();
    original.keyColors.items[0].colors.clear();
    EXPECT_EQ(copy.commandLogicTest.existingDataSource()->getName(), "test/int");
    EXPECT_EQ(copy.keyColors.items[0].colors.size(), 1u);

    copy.reset();
    expectResetKey(copy);
    // Resetting the copy leaves the original's command in place.
    EXPECT_EQ(original.defaultCommandSet.commands.size(), 1u);
}

// What a press began is in its own record: the key reset, or its set replaced, ends nothing of
// it; the record's release ends it once.
TEST_F(KeyRecordTest, ACommandHeldByAPressOutlivesItsKey) {
    XPLMCommandRef hold = XPLMCreateCommand("test/hold", "");
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    CommandSet& set = configuration.unit(2).key(0, 9).defaultCommandSet;
    set.commands.emplace_back(hold, "test/hold", kModeContinuous);
    CommandSetPress pressed;
    set.execute(kPhasePress, pressed);
    // Growing the list moves its commands to new storage, and the reset then empties the key. The
    // hold still seen afterwards can therefore rest only on what the press recorded.
    set.commands.reserve(64);
    configuration.reset();
    EXPECT_EQ(xpsim::sim().commands.find("test/hold")->held, 1);

    CommandSet other;
    other.commands.emplace_back(hold, "test/hold", kModeContinuous);
    CommandSetPress otherPressed;
    // A second press of the same command, through another set, adds no second begin; replacing
    // that set ends nothing.
    other.execute(kPhasePress, otherPressed);
    other = CommandSet();
    EXPECT_EQ(xpsim::sim().commands.find("test/hold")->held, 1) << "one begin for two presses";
    // A release goes by the record passed in, not by the set it runs on, so other releases the
    // first press here.
    other.execute(kPhaseRelease, pressed);
    EXPECT_EQ(xpsim::sim().commands.find("test/hold")->held, 1) << "the other press holds it still";
    other.execute(kPhaseRelease, otherPressed);
    EXPECT_EQ(xpsim::sim().commands.find("test/hold")->held, 0);
    // No hold of the command is left recorded once both presses are released.
    EXPECT_EQ(countCommandHolds(hold), 0);
}

struct ContentCase {
    const char* what;
    void (*define)(KeyPadKey& key);
    bool content;
    bool defined;
};

TEST_F(KeyRecordTest, KeysWithContentAndDefinedKeys) {
    // An unknown dataref name makes the key defined but gives it no content, while speech alone or
    // comments alone do neither.
    const ContentCase cases[] = {
        {"nothing", [](KeyPadKey&) {}, false, false},
        {"name", [](KeyPadKey& k) { k.Name = "x"; }, true, true},
        {"key colour", [](KeyPadKey& k) { k.keyColors.items.resize(1); }, true, true},
        {"font colour", [](KeyPadKey& k) { k.fontColors.items.resize(1); }, true, true},
        {"label", [](KeyPadKey& k) { k.conditionalLabels.items.resize(1); }, true, true},
        {"true command", [](KeyPadKey& k) { k.trueCommandSet.commands.resize(1); }, true, true},
        {"default command", [](KeyPadKey& k) { k.defaultCommandSet.commands.resize(1); }, true, true},
        {"bound logic dataref", [](KeyPadKey& k) { k.logicDataref.bindByName("test/int"); }, true, true},
        {"unknown logic dataref", [](KeyPadKey& k) { k.logicDataref.bindByName("no/such"); }, false, true},
        {"bound numeric dataref", [](KeyPadKey& k) { k.numericDataref.bindByName("test/float"); }, true,
         true},
        {"unknown numeric dataref", [](KeyPadKey& k) { k.numericDataref.bindByName("no/such"); }, false,
         true},
        {"logic expression",
         [](KeyPadKey& k) {
             // An expression counts as content even though no dataref is bound by name.
             k.logicDataref.UseExpression = true;
             k.logicDataref.formula().setExpression("1");
         },
         true, true},
        {"speech only", [](KeyPadKey& k) { k.defaultCommandSet.staticSpeech = "x"; }, false, false},
        {"comments only", [](KeyPadKey& k) { k.comments = "x"; }, false, false},
    };
    for (const ContentCase& c : cases) {
        KeyPadKey key;
        c.define(key);
        EXPECT_EQ(key.hasContent(), c.content) << c.what;
        // defined is first set to the opposite of the expected value, so updateDefinedFlag must
        // write the flag either way, not just set it.
        key.defined = !c.defined;
        key.updateDefinedFlag();
        EXPECT_EQ(key.defined, c.defined) << c.what;
    }
}

TEST_F(KeyRecordTest, UnitCountsOverlayAndKeyReset) {
    KeyPadUnit& unit = *getCurrentUnit(1);
    unit.Name = "Overhead";
    unit.key(0, 5).Name = "base 5";
    unit.key(0, 7).Name = "base 7";
    unit.key(0, 8).keyColors.items.resize(1);
    unit.key(1, 5).Name = "shift 5";
    unit.key(2, 200).Name = "overlay only";
    // Layer 0 has keys 5, 7 and 8 defined, a colour alone being enough, and layer 1 has key 5, so
    // the counts are 3 and 1.
    unit.recountDefinedKeys();
    EXPECT_EQ(unit.definedCounts[0], 3);
    EXPECT_EQ(unit.definedCounts[1], 1);
    EXPECT_TRUE(unit.hasDisplayItems);

    // Saving copies layer 1 onto layer 2 whole, so key 200's overlay-only name is overwritten by
    // the empty shift key.
    unit.saveShiftLayer();
    EXPECT_EQ(unit.key(2, 5).Name, "shift 5");
    EXPECT_TRUE(unit.key(2, 200).Name.empty());
    unit.overlayMode = true;
    // With overlayMode on, layer 1 takes the saved layer 2 key where there is one and the base
    // layer 0 key elsewhere: key 5 keeps its shift name, and keys 7 and 8 take the base keys.
    unit.applyOverlay();
    EXPECT_EQ(unit.key(1, 5).Name, "shift 5");
    EXPECT_EQ(unit.key(1, 7).Name, "base 7");
    EXPECT_EQ(unit.key(1, 8).keyColors.items.size(), 1u);

    KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().includeMode = true;
    unit.key(2, 9).Name = "later";
    // In include mode, applyOverlay leaves layer 1 as it is, so the later layer 2 name does not
    // appear.
    unit.applyOverlay();
    EXPECT_TRUE(unit.key(1, 9).Name.empty()) << "rebuilt once the include files are read";
    // Include mode is turned off again so that the resets below run without it.
    KeyPadConfigurationManager::getInstance()->getCurrentConfiguration().includeMode = false;

    unit.currentShift = 1;
    // resetUnitKeys clears the keys, their counts and the display flag, but keeps the unit's name,
    // shift and overlay mode; reset below clears those too.
    resetUnitKeys(unit);
    EXPECT_EQ(unit.Name, "Overhead");
    EXPECT_EQ(unit.currentShift, 1);
    EXPECT_TRUE(unit.overlayMode);
    EXPECT_EQ(unit.definedCounts[0], 0);
    EXPECT_FALSE(unit.hasDisplayItems);
    expectResetKey(unit.key(1, 5));

    unit.reset();
    EXPECT_TRUE(unit.Name.empty());
    EXPECT_FALSE(unit.overlayMode);
    EXPECT_EQ(unit.currentShift, 0);
}

TEST_F(KeyRecordTest, ConfigurationCopiesAreDeep) {
    KeyPadConfiguration original;
    original.unit(4).key(1, 17).Name = "copied";
    original.formulas.items.resize(1);
    original.formulas.items[0].setName("speed");
    original.vistrelConfiguration.rawLines = {"Category,Name,View", "Cockpit,Pilot,1"};
    original.vistrelConfiguration.parseLines();
    // Copy construction takes the state at this point, while the assignment below, made after the
    // change, takes the changed name.
    KeyPadConfiguration copy(original);
    original.unit(4).key(1, 17).Name = "changed";
    EXPECT_EQ(copy.unit(4).key(1, 17).Name, "copied");
    EXPECT_NE(&copy.unit(4), &original.unit(4));
    EXPECT_EQ(copy.formulas.items[0].getName(), "speed");
    EXPECT_EQ(copy.vistrelConfiguration.categoryCount, 1);
    KeyPadConfiguration assigned;
    assigned = original;
    EXPECT_EQ(assigned.unit(4).key(1, 17).Name, "changed");
}

TEST_F(KeyRecordTest, ExpressiveCommandsAndFormulasOfTheCurrentConfiguration) {
    KeyPadConfiguration& configuration = KeyPadConfigurationManager::getInstance()->getCurrentConfiguration();
    configuration.expressiveCommands.resize(1);
    configuration.expressiveCommands[0].Name = "Gear";
    // Lookup by name is case-sensitive.
    EXPECT_EQ(configuration.findExpressiveCommand("Gear"), &configuration.expressiveCommands[0]);
    EXPECT_EQ(configuration.findExpressiveCommand("gear"), nullptr);
    // The free function searches the current configuration.
    EXPECT_EQ(lookUpExpressiveCommand("Gear"), &configuration.expressiveCommands[0]);

    configuration.formulas.items.resize(3);
    EXPECT_EQ(currentFormulaList().formulaCount(), 3u) << "the formula-result datarefs see the current set";
    // findFormulaById returns the formula's position, 2, not its ID.
    EXPECT_EQ(currentFormulaList().findFormulaById(configuration.formulas.items[2].ID), 2);
    // Once the manager is destroyed, the current formula list has no formulas.
    KeyPadConfigurationManager::destroyInstance();
    EXPECT_EQ(currentFormulaList().formulaCount(), 0u);
}

TEST_F(KeyRecordTest, NumericDatarefResetClearsItsSpeech) {
    NumericDataref dataref;
    EXPECT_TRUE(dataref.isNumeric());
    dataref.bindByName("test/float");
    dataref.speechSet.items.resize(1);
    // An index past the only item is set, so reset has to bring it back to 0.
    dataref.speechSet.selectedIndex = 1;
    dataref.reset();
    EXPECT_FALSE(dataref.isValid());
    EXPECT_TRUE(dataref.speechSet.items.empty());
    EXPECT_EQ(dataref.speechSet.selectedIndex, 0);
}

TEST_F(KeyRecordTest, CameraViewsGroupedByCategory) {
    VistrelConfiguration views;
    views.rawLines = {"Category,Name,View", "Cockpit,Pilot,1", "  ",          "Cockpit,Copilot,1",
                      "Outside,Wing,0",     "Outside,Tail",    "Cabin,Seat,3"};
    views.parseLines();
    // Seven lines minus the whitespace-only one give six rows, the header row included.
    EXPECT_EQ(views.rows.size(), 6u);
    // The three categories are Cockpit, Outside and Cabin; the longest of these names has 7
    // characters.
    EXPECT_EQ(views.categoryCount, 3);
    EXPECT_EQ(views.viewIdCount, 2);
    EXPECT_EQ(views.longestCategory, 7);
    EXPECT_EQ(views.categories["Cockpit"].size(), 2u);
    std::string wide = "c";
    for (int i = 0; i < 99; ++i) {
        wide += ",f";
    }
    views.rawLines = {"header", wide};
    views.parseLines();
    // A row of 100 fields keeps only its first 71.
    EXPECT_EQ(views.rows[1].size(), 71u);
    views.reset();
    // reset also sets the category name length limit back to 30.
    EXPECT_EQ(views.maxCategoryNameLength, 30);
    EXPECT_TRUE(views.rows.empty());
}

} // namespace
