// The keypad editor's Units, Global Formulas, Virtual Device Layouts and Include Files tabs as
// operations, run without a window.
#include "plugin/config/IncludeFiles.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/editor/common/ValueTexts.h"
#include "plugin/editor/keypad/AddRowsActions.h"
#include "plugin/editor/keypad/FormulaTabActions.h"
#include "plugin/editor/keypad/IncludeActions.h"
#include "plugin/editor/keypad/LayoutActions.h"
#include "plugin/editor/keypad/UnitActions.h"
#include "plugin/model/FormulaDatarefUsage.h"
#include "tests/config/FileOperationsFixture.h"

namespace {

// Each test starts from a loaded document whose unit 0 is "Main", with layer-0 keys 0, 1 and 3
// named "zero", "one" and "three" and key 2 left empty.
class EditorTabActionsTest : public FileOperationsFixture {
  protected:
    void SetUp() override {
        FileOperationsFixture::SetUp();
        ASSERT_TRUE(loadDocument(namedKeysDocument("Main", {"zero", "one", "", "three"})));
    }

    // Goes through the manager each time, so actions and checks work on the same current document,
    // including after loadText.
    KeyPadConfiguration& edited() { return manager->getCurrentConfiguration(); }
    KeyPadUnit& unitAt(int unit) { return edited().unit(unit); }

    // Counts host journal entries of the given kind for "test/tabs" only, so other commands in the
    // journal do not affect the counts.
    int countTabJournal(const std::string& kind) const {
        int count = 0;
        for (const xpsim::JournalEntry& entry : host->journal())
            count += entry.command == "test/tabs" && entry.kind == kind ? 1 : 0;
        return count;
    }

    // A Continuous command begun by a press of the key, held in the press's record.
    void beginHeldCommand(KeyPadKey& key) {
        // Runs the press phase of a Continuous command, which records one "begin" in the journal
        // and leaves the command held in held.
        key.defaultCommandSet.commands.emplace_back(XPLMCreateCommand("test/tabs", "tabs"), "test/tabs",
                                                    kModeContinuous);
        key.defaultCommandSet.execute(kPhasePress, held);
        ASSERT_EQ(countTabJournal("begin"), 1);
    }

    // Shared between beginHeldCommand and the test. held.holds.letGo() is what ends the begun
    // command.
    CommandSetPress held;

    // Saved text, read back, saved again: the same text.
    void expectRoundTrip() {
        // Writes the document, reads the text back and writes it again. The two texts must match.
        const std::string saved = keyPadConfigurationText(edited());
        ASSERT_TRUE(loadText(saved));
        EXPECT_EQ(keyPadConfigurationText(edited()), saved);
    }
};

// ---- Units ----

TEST_F(EditorTabActionsTest, SwappingUnitsExchangesNamesFlagsAndAllThreeLayers) {
    // Unit 2 gets keys on layers 1 and 2, and unit 5 gets only a name and overlay mode. The swap
    // must carry names, flags and the keys of every layer, so unit 2 ends up with unit 5's empty
    // key.
    unitAt(2).Name = "two";
    unitAt(2).hardwareUnit = true;
    unitAt(2).key(1, 7).Name = "two shifted";
    unitAt(2).key(2, 9).Name = "two overlay";
    unitAt(5).Name = "five";
    unitAt(5).overlayMode = true;
    swapUnits(edited(), 2, 5);
    EXPECT_EQ(unitAt(2).Name, "five");
    EXPECT_TRUE(unitAt(2).overlayMode);
    EXPECT_FALSE(unitAt(2).hardwareUnit);
    EXPECT_EQ(unitAt(5).Name, "two");
    EXPECT_TRUE(unitAt(5).hardwareUnit);
    EXPECT_EQ(unitAt(5).key(1, 7).Name, "two shifted");
    EXPECT_EQ(unitAt(5).key(2, 9).Name, "two overlay");
    EXPECT_TRUE(unitAt(2).key(1, 7).Name.empty());
}

// Unit numbers run 0..7, so -1 and 8 are ignored, and swapping unit 0 with itself also leaves its
// name as it was.
TEST_F(EditorTabActionsTest, UnitNumbersOutsideTheEightChangeNothing) {
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{-1, 0}, {0, 8}, {0, 0}, {8, -1}}) {
        swapUnits(edited(), a, b);
        EXPECT_EQ(unitAt(0).Name, "Main") << a << "," << b;
    }
    // Every unit action given an outside number must leave unit 0 and its keys untouched.
    for (int outside : {-1, 8}) {
        clearUnit(edited(), outside);
        pasteUnitFromClipboard(edited(), outside, unitAt(1));
        renameUnit(edited(), outside, "renamed");
        setOverlayMode(edited(), *manager, outside, true);
    }
    EXPECT_EQ(unitAt(0).Name, "Main");
    EXPECT_EQ(unitAt(0).key(0, 3).Name, "three");
}

TEST_F(EditorTabActionsTest, APastedUnitIsAnExactCopyThatLaterEditsOfTheSourceLeaveAlone) {
    // The clipboard is the manager's scratch unit. Renaming unit 0 and editing its key after the
    // copy must not reach the pasted unit, so the copy holds its own data. definedCounts[0] of 3
    // matches the three named keys.
    KeyPadUnit& clipboard = manager->scratchUnit();
    unitAt(0).hideFromVirtualUnits = true;
    copyUnitToClipboard(edited(), 0, clipboard);
    unitAt(0).Name = "renamed";
    unitAt(0).key(0, 0).Name = "edited";
    pasteUnitFromClipboard(edited(), 3, clipboard);
    EXPECT_EQ(unitAt(3).Name, "Main");
    EXPECT_TRUE(unitAt(3).hideFromVirtualUnits);
    EXPECT_EQ(unitAt(3).key(0, 0).Name, "zero");
    EXPECT_EQ(unitAt(3).key(0, 3).Name, "three");
    EXPECT_EQ(unitAt(3).definedCounts[0], 3);
}

// Turning hardware on sets hide-from-virtual, which can then be turned off on its own. Turning
// hardware off clears hide-from-virtual even after it was set again.
TEST_F(EditorTabActionsTest, HardwareUnitSetsHideFromVirtualDevicesBothWaysWhichThenChangesAlone) {
    setHardwareUnit(edited(), 1, true);
    EXPECT_TRUE(unitAt(1).hideFromVirtualUnits);
    setHideFromVirtualDevices(edited(), 1, false);
    EXPECT_TRUE(unitAt(1).hardwareUnit);
    EXPECT_FALSE(unitAt(1).hideFromVirtualUnits);
    setHideFromVirtualDevices(edited(), 1, true);
    setHardwareUnit(edited(), 1, false);
    EXPECT_FALSE(unitAt(1).hideFromVirtualUnits);
}

// Overlay on clears copyPasteMode and shows layer 0 through every empty shifted key. Overlay off
// restores the shifted layer as it was before: key(1, 0), edited while the overlay was on, is
// empty again, while key 1's name and key 5's comments survive. The round trip checks that the
// restored layer saves and reloads unchanged.
TEST_F(EditorTabActionsTest, OverlayModeOnThenOffRestoresTheShiftedLayerExactly) {
    unitAt(0).key(1, 1).Name = "shifted one";
    unitAt(0).key(1, 5).Name = "shifted five";
    unitAt(0).key(1, 5).comments = "kept";
    manager->copyPasteMode = true;
    setOverlayMode(edited(), *manager, 0, true);
    EXPECT_TRUE(unitAt(0).overlayMode);
    EXPECT_FALSE(manager->copyPasteMode);
    EXPECT_EQ(unitAt(0).key(1, 0).Name, "zero") << "layer 0 shows through";
    EXPECT_EQ(unitAt(0).key(1, 1).Name, "shifted one") << "a shifted key lies over it";
    unitAt(0).key(1, 0).Name = "shown while on";
    setOverlayMode(edited(), *manager, 0, false);
    EXPECT_TRUE(unitAt(0).key(1, 0).Name.empty());
    EXPECT_EQ(unitAt(0).key(1, 1).Name, "shifted one");
    EXPECT_EQ(unitAt(0).key(1, 5).comments, "kept");
    EXPECT_TRUE(unitAt(0).key(1, 3).Name.empty());
    expectRoundTrip();
}

// An action that replaces a unit's keys changes nothing of a press held on one: its command ends
// once, at its release.
struct UnitReplaceCase {
    const char* name;
    void (*action)(KeyPadConfiguration& configuration, KeyPadConfigurationManager& manager);
};

class UnitReplaceTest : public EditorTabActionsTest, public ::testing::WithParamInterface<UnitReplaceCase> {};

// OverlayOff needs overlay on with a saved shift layer first. The key is pressed, the unit is
// replaced, no "end" may appear yet, and letting go gives exactly one "end" for the one "begin".
TEST_P(UnitReplaceTest, ABegunCommandOfAReplacedKeyEndsOnceAtItsRelease) {
    if (std::string(GetParam().name) == "OverlayOff") {
        unitAt(0).overlayMode = true;
        unitAt(0).saveShiftLayer();
    }
    beginHeldCommand(unitAt(0).key(1, 0));
    GetParam().action(edited(), *manager);
    EXPECT_EQ(countTabJournal("end"), 0);
    held.holds.letGo();
    EXPECT_EQ(countTabJournal("end"), 1);
    EXPECT_EQ(countTabJournal("begin"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, UnitReplaceTest,
    ::testing::Values(
        UnitReplaceCase{"Swap",
                        [](KeyPadConfiguration& c, KeyPadConfigurationManager&) { swapUnits(c, 0, 4); }},
        UnitReplaceCase{"Paste",
                        [](KeyPadConfiguration& c, KeyPadConfigurationManager& m) {
                            pasteUnitFromClipboard(c, 0, m.scratchUnit());
                        }},
        UnitReplaceCase{"Clear",
                        [](KeyPadConfiguration& c, KeyPadConfigurationManager&) { clearUnit(c, 0); }},
        UnitReplaceCase{"OverlayOn", [](KeyPadConfiguration& c,
                                        KeyPadConfigurationManager& m) { setOverlayMode(c, m, 0, true); }},
        UnitReplaceCase{"OverlayOff", [](KeyPadConfiguration& c,
                                         KeyPadConfigurationManager& m) { setOverlayMode(c, m, 0, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- limits that survive saving and reading ----

TEST_F(EditorTabActionsTest, LongUnitNamesAndLayoutTitlesKeepWhatTheReaderKeeps) {
    // Renaming clips 250 characters to 199. The layout title is assigned straight to the field,
    // and reading it right away gives 99 characters. Both lengths survive a save and reload.
    renameUnit(edited(), 0, std::string(250, 'u'));
    EXPECT_EQ(unitAt(0).Name.size(), 199u);
    addLayout(edited(), VirtualDeviceSettings());
    edited().virtualDeviceLayouts[0].Name = std::string(150, 't');
    EXPECT_EQ(edited().virtualDeviceLayouts[0].Name.size(), 99u);
    expectRoundTrip();
    EXPECT_EQ(unitAt(0).Name.size(), 199u);
    EXPECT_EQ(edited().virtualDeviceLayouts[0].Name.size(), 99u);
}

// ---- Virtual Device Layouts ----

TEST_F(EditorTabActionsTest, NewLayoutsAreNumberedAndStopAtEight) {
    // The ninth add is ignored. Names are numbered by position from 0.
    for (int n = 0; n < 9; ++n)
        addLayout(edited(), VirtualDeviceSettings());
    ASSERT_EQ(edited().virtualDeviceLayouts.size(), 8u);
    EXPECT_EQ(edited().virtualDeviceLayouts[0].Name, "Virtual Device 0");
    EXPECT_EQ(edited().virtualDeviceLayouts[7].Name, "Virtual Device 7");
    EXPECT_FALSE(canAddLayout(edited()));
}

struct LayoutRecordCase {
    const char* name;
    VirtualDeviceSettings record;
    int deviceType;
    int rows;
    int columns;
    int font;
};

// Builds the settings record a new layout may take its values from.
VirtualDeviceSettings layoutRecord(bool saved, int type, int rows, int columns, int font) {
    VirtualDeviceSettings record;
    record.saved = saved;
    record.deviceType = type;
    record.rows = rows;
    record.columns = columns;
    record.fontIndex = font;
    return record;
}

class LayoutRecordTest : public EditorTabActionsTest,
                         public ::testing::WithParamInterface<LayoutRecordCase> {};

// Without a saved record, a new layout gets type 0, 8 rows, 10 columns and font 1. From a saved
// record each value is taken only if valid, and an invalid one falls back to its default alone.
TEST_P(LayoutRecordTest, ANewLayoutTakesOnlyValidValuesOfASavedRecord) {
    addLayout(edited(), GetParam().record);
    const VirtualDeviceLayout& layout = edited().virtualDeviceLayouts.at(0);
    EXPECT_EQ(layout.deviceType, GetParam().deviceType);
    EXPECT_EQ(layout.rows, GetParam().rows);
    EXPECT_EQ(layout.columns, GetParam().columns);
    EXPECT_EQ(layout.font, GetParam().font);
}

// Zero rows, or a 65536 by 65536 grid whose product, 2^32, does not fit in 32 bits, resets the
// grid to 8 by 10 but keeps type 3 and font 48 or 0. Type 7 and font 49, or -1 for either, fall
// back to 0 and 1 while the grid is kept.
INSTANTIATE_TEST_SUITE_P(
    Records, LayoutRecordTest,
    ::testing::Values(LayoutRecordCase{"NoRecord", VirtualDeviceSettings(), 0, 8, 10, 1},
                      LayoutRecordCase{"NotSaved", layoutRecord(false, 2, 2, 20, 5), 0, 8, 10, 1},
                      LayoutRecordCase{"SavedXK40", layoutRecord(true, 2, 2, 20, 5), 2, 2, 20, 5},
                      LayoutRecordCase{"ZeroRows", layoutRecord(true, 3, 0, 20, 48), 3, 8, 10, 48},
                      LayoutRecordCase{"WrappingProduct", layoutRecord(true, 3, 65536, 65536, 0), 3, 8, 10,
                                       0},
                      LayoutRecordCase{"BadTypeAndFont", layoutRecord(true, 7, 4, 4, 49), 0, 4, 4, 1},
                      LayoutRecordCase{"NegativeFont", layoutRecord(true, -1, 16, 16, -1), 0, 16, 16, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct GridCase {
    const char* name;
    int rows;
    int columns;
    char changed; // 'c' Columns, 'r' Rows, 'f' the per-frame check only
    int value;
    int expectedRows;
    int expectedColumns;
};

class LayoutGridTest : public ::testing::TestWithParam<GridCase> {};

// Setting one side clamps it to 1..128 (0 gives 1, -5 gives 1, 70000 gives 128) and then lowers
// the other side to fit 256 keys. For example, 20 columns over 20 rows leaves 20 rows and 256 / 20
// = 12 columns. The per-frame check alone turns 0 rows into 1, and resets 16 by 17 (272 keys) or
// the wrapping product to 8 by 10.
TEST_P(LayoutGridTest, TheGridStaysWithinOneTo256KeysBeforeAndAfterTheProductRule) {
    VirtualDeviceLayout layout;
    layout.deviceType = VirtualDeviceLayout::kCustom;
    layout.rows = GetParam().rows;
    layout.columns = GetParam().columns;
    if (GetParam().changed == 'c')
        setLayoutColumns(layout, GetParam().value);
    if (GetParam().changed == 'r')
        setLayoutRows(layout, GetParam().value);
    keepLayoutGridValid(layout);
    EXPECT_EQ(layout.rows, GetParam().expectedRows);
    EXPECT_EQ(layout.columns, GetParam().expectedColumns);
}

// 16 by 16 is exactly 256 keys and is kept as it is.
INSTANTIATE_TEST_SUITE_P(Grids, LayoutGridTest,
                         ::testing::Values(GridCase{"Rows20Columns20", 20, 10, 'c', 20, 20, 12},
                                           GridCase{"Columns20Rows20", 8, 20, 'r', 20, 12, 20},
                                           GridCase{"ColumnsZero", 8, 10, 'c', 0, 8, 1},
                                           GridCase{"RowsNegative", 8, 10, 'r', -5, 1, 10},
                                           GridCase{"ColumnsHuge", 2, 10, 'c', 70000, 2, 128},
                                           GridCase{"ProductThatWraps", 65536, 65536, 'f', 0, 8, 10},
                                           GridCase{"ZeroRowsFromAFile", 0, 10, 'f', 0, 1, 10},
                                           GridCase{"TooManyKeys", 16, 17, 'f', 0, 8, 10},
                                           GridCase{"Exactly256", 16, 16, 'f', 0, 16, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutTypeTest, DeviceTypesFixTheGridAndCustomKeepsIt) {
    VirtualDeviceLayout layout;
    for (const auto& [type, rows, columns] :
         std::vector<std::tuple<int, int, int>>{{2, 2, 20}, {1, 8, 16}, {3, 8, 16}, {0, 8, 10}, {9, 8, 10}}) {
        // Types 1 and 3 give 8 by 16, type 2 gives 2 by 20, type 0 gives 8 by 10, and 9 is outside
        // the list so it changes nothing.
        setLayoutDeviceType(layout, type);
        EXPECT_EQ(layout.rows, rows) << type;
        EXPECT_EQ(layout.columns, columns) << type;
    }
    EXPECT_EQ(layout.deviceType, 0) << "a type outside the list is ignored";
    // The font scale is clamped to 0.05..3.0, so 0 and -1 both give 0.05 and 5 gives 3.
    for (const auto& [typed, kept] :
         std::vector<std::pair<float, float>>{{5.0f, 3.0f}, {0.0f, 0.05f}, {-1.0f, 0.05f}, {1.5f, 1.5f}})
        EXPECT_FLOAT_EQ(keptFontScale(typed), kept) << typed;
    const char* const labels[] = {"a", "b"};
    // An index outside 0..count-1 gives an empty label instead of reading past the array.
    EXPECT_STREQ(comboEntry(labels, 2, 1), "b");
    EXPECT_STREQ(comboEntry(labels, 2, 2), "");
    EXPECT_STREQ(comboEntry(labels, 2, -1), "");
}

// The checks come in order: no name means not defined, then no defined keys, then hidden.
// recountDefinedKeys is needed after naming a key directly so the count sees it. Unit 9 lies
// outside 0..7 and reads as not defined.
TEST_F(EditorTabActionsTest, ThePreferredUnitsFirstProblemIsTheWarning) {
    VirtualDeviceLayout layout;
    layout.initialUnitNumber = 1;
    EXPECT_EQ(preferredUnitWarning(edited(), layout), "The preferred unit is not defined");
    unitAt(1).Name = "One";
    EXPECT_EQ(preferredUnitWarning(edited(), layout), "The preferred unit has no defined keys");
    unitAt(1).hideFromVirtualUnits = true;
    unitAt(1).key(0, 0).Name = "a key";
    unitAt(1).recountDefinedKeys();
    EXPECT_EQ(preferredUnitWarning(edited(), layout), "The preferred unit is hidden from Virtual Devices");
    unitAt(1).hideFromVirtualUnits = false;
    EXPECT_EQ(preferredUnitWarning(edited(), layout), "");
    layout.initialUnitNumber = 9;
    EXPECT_EQ(preferredUnitWarning(edited(), layout), "The preferred unit is not defined");
}

TEST_F(EditorTabActionsTest, AdjustLayoutWithRowsAtTopMovesEveryKeyDownOneRow) {
    addLayout(edited(), VirtualDeviceSettings());
    // This is the shared global record, so it is saved here and restored at the end for the tests
    // that follow.
    VirtualDeviceSettings& record = GlobalSettings().virtualDevices[0];
    const VirtualDeviceSettings before = record;
    record = layoutRecord(true, 0, 8, 10, 1);
    EXPECT_FALSE(offersAdjustLayout(edited(), edited().virtualDeviceLayouts[0], record));
    edited().virtualDeviceLayouts[0].deviceType = VirtualDeviceLayout::kCustom;
    setLayoutRows(edited().virtualDeviceLayouts[0], 9);
    // The adjustment is offered only once the Custom layout's 9 rows differ from the record's 8.
    ASSERT_TRUE(offersAdjustLayout(edited(), edited().virtualDeviceLayouts[0], record));
    // Keys are numbered down each column. With 8 rows, key 9 is column 1, row 1. After a row is
    // added at the top, each column has 9 rows, so it moves to 1 * 9 + 1 + 1 = 11, while keys of
    // column 0 move by one.
    unitAt(0).key(0, 9).Name = "row 1 column 1";
    std::array<bool, 8> ticked{};
    // Only unit 0 is ticked for the adjustment.
    ticked[0] = true;
    adjustLayoutUnits(0, ticked, true, false);
    EXPECT_TRUE(unitAt(0).key(0, 0).Name.empty()) << "row 0 is new and blank";
    EXPECT_EQ(unitAt(0).key(0, 1).Name, "zero");
    EXPECT_EQ(unitAt(0).key(0, 4).Name, "three");
    EXPECT_EQ(unitAt(0).key(0, 9 + 2).Name, "row 1 column 1");
    // The record now holds 9 rows, so the layout matches it and the adjustment is not offered
    // again.
    EXPECT_EQ(record.rows, 9);
    EXPECT_FALSE(offersAdjustLayout(edited(), edited().virtualDeviceLayouts[0], record)) << "done once";
    record = before;
}

TEST_F(EditorTabActionsTest, DeletedLayoutsGoAndTheOthersKeepTheirOrder) {
    for (int n = 0; n < 3; ++n)
        addLayout(edited(), VirtualDeviceSettings());
    edited().virtualDeviceLayouts[1].deleted = true;
    // Only layouts flagged deleted are removed, and the rest keep their order and names.
    removeDeletedLayouts(edited());
    ASSERT_EQ(edited().virtualDeviceLayouts.size(), 2u);
    EXPECT_EQ(edited().virtualDeviceLayouts[0].Name, "Virtual Device 0");
    EXPECT_EQ(edited().virtualDeviceLayouts[1].Name, "Virtual Device 2");
}

// ---- Include Files ----

TEST_F(EditorTabActionsTest, AnAddedIncludeMergesAtOnceAndARemovedOneKeepsItsContent) {
    // The include file defines only key 5, "five", on a unit named "Shared". listIncludeFiles must
    // run first to fill availableIncludeFiles. Adding the include merges it at once: key 5 is
    // filled and key 0 keeps "zero". Removing it only unlists it.
    writePluginFile("include/Shared.JSON", namedKeysDocument("Shared", {"", "", "", "", "", "five"}).dump(4));
    listIncludeFiles(*manager);
    ASSERT_EQ(manager->availableIncludeFiles, std::vector<std::string>{"Shared.JSON"});
    ASSERT_TRUE(addIncludeFile(edited(), "Shared.JSON"));
    EXPECT_TRUE(isIncludeFileListed(edited(), "Shared.JSON"));
    EXPECT_EQ(unitAt(0).key(0, 5).Name, "five");
    EXPECT_EQ(unitAt(0).key(0, 0).Name, "zero");
    removeIncludeFile(edited(), 0);
    EXPECT_TRUE(edited().includeFiles.empty());
    EXPECT_EQ(unitAt(0).key(0, 5).Name, "five") << "kept until a reload";
}

TEST_F(EditorTabActionsTest, AnIncludeThatFailsToLoadStaysListedAndIsReported) {
    // Broken JSON is still added and listed, and the document keeps its keys. A missing file is
    // accepted too.
    writePluginFile("include/Broken.json", "{ not json");
    listIncludeFiles(*manager);
    EXPECT_TRUE(addIncludeFile(edited(), "Broken.json"));
    EXPECT_EQ(edited().includeFiles, std::vector<std::string>{"Broken.json"});
    EXPECT_EQ(unitAt(0).key(0, 0).Name, "zero") << "nothing else lost";
    EXPECT_TRUE(addIncludeFile(edited(), "Missing.json"));
    EXPECT_TRUE(isIncludeFileMissing("Missing.json", manager->availableIncludeFiles));
    // The missing check compares names case-sensitively against the listed files.
    EXPECT_TRUE(isIncludeFileMissing("broken.json", manager->availableIncludeFiles)) << "exact case";
    EXPECT_FALSE(isIncludeFileMissing("Broken.json", manager->availableIncludeFiles));
    // A name that climbs out of the include folder is refused, so only the two earlier names stay
    // listed.
    EXPECT_FALSE(addIncludeFile(edited(), "../escape.json"));
    EXPECT_EQ(edited().includeFiles.size(), 2u);
}

TEST_F(EditorTabActionsTest, DeletingTheFirstOfThreeIncludesMovesTheOthersUp) {
    edited().includeFiles = {"a.json", "b.json", "c.json"};
    // -1 and 3 are outside the three entries, so neither removes anything.
    for (int outside : {-1, 3})
        removeIncludeFile(edited(), outside);
    removeIncludeFile(edited(), 0);
    EXPECT_EQ(edited().includeFiles, (std::vector<std::string>{"b.json", "c.json"}));
}

// ---- Global Formulas ----

class FormulaTabTest : public EditorTabActionsTest {
  protected:
    void SetUp() override {
        // Each test starts with formulas F0..F3, whose expressions are "0".."3".
        EditorTabActionsTest::SetUp();
        for (int n = 0; n < 4; ++n) {
            Formula formula(true);
            formula.setName("F" + std::to_string(n));
            formula.setExpression(std::to_string(n));
            edited().formulas.items.push_back(formula);
        }
    }

    // Key 0 reads formula position as its logic dataref.
    NewDataRef& keyReadsFormula(int key, int position) {
        // Binds the key's logic dataref to the formula dataref and sets its index the way the
        // dataref field does, which also fills FormulaID from the formula at that position.
        NewDataRef& dataref = unitAt(0).key(0, key).logicDataref;
        EXPECT_EQ(dataref.bindByName("QNT/Tovenal/FormulaFloat"), "");
        EXPECT_EQ(dataref.setIndex(position), ""); // as the dataref field sets it
        return dataref;
    }

    FormulaSet& formulas() { return edited().formulas; }
};

TEST_F(FormulaTabTest, AKeyFollowsItsFormulaAcrossASwapAndTheUseIsCounted) {
    // Key 0 reads formula 3 and takes its ID.
    NewDataRef& dataref = keyReadsFormula(0, 3);
    const std::string id = formulas().items[3].ID;
    EXPECT_EQ(dataref.FormulaID, id);
    formulas().selectedIndex = 1;
    // The swap moves the items but leaves selectedIndex at 1. refreshFormulaUses then follows the
    // ID and moves the key's index from 3 to 0, and the use counts move with it.
    swapFormulas(formulas(), 3, 0);
    EXPECT_EQ(formulas().selectedIndex, 1);
    EXPECT_EQ(formulas().items[0].getName(), "F3");
    refreshFormulaUses(formulas(), edited());
    EXPECT_EQ(dataref.getIndex(), 0);
    EXPECT_EQ(dataref.FormulaID, id);
    EXPECT_EQ(formulas().items[0].useCount, 1);
    EXPECT_EQ(formulas().items[3].useCount, 0);
    EXPECT_EQ(formulaUseRoles(0).size(), 1u);
    EXPECT_TRUE(formulaUseRoles(3).empty());
    // Formula 0 is still used, so deleting it is refused. Formula 3 has no uses and can be
    // deleted. The index and ID survive a round trip.
    EXPECT_FALSE(deleteUnusedFormula(formulas(), 0)) << "a used formula stays";
    EXPECT_TRUE(deleteUnusedFormula(formulas(), 3));
    expectRoundTrip();
    EXPECT_EQ(unitAt(0).key(0, 0).logicDataref.getIndex(), 0);
    EXPECT_EQ(unitAt(0).key(0, 0).logicDataref.FormulaID, id);
}

// Positions a file can hold: only one inside the list is used.
class FormulaIndexTest : public FormulaTabTest, public ::testing::WithParamInterface<int> {};

TEST_P(FormulaIndexTest, APositionOutsideTheListIsNeverUsed) {
    // The saved text is edited as if a file had left an index outside the list and an ID no
    // formula has.
    keyReadsFormula(0, 1);
    // What a file can leave behind: any index, and an ID no formula has.
    std::string changed = keyPadConfigurationText(edited());
    const std::string id = formulas().items[1].ID;
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"\"Dataref Index\": 1", "\"Dataref Index\": " + std::to_string(GetParam())},
             {"\"Formula ID\": \"" + id + "\"", "\"Formula ID\": \"00000000000000000000000000000000\""}}) {
        // Each piece of text must be found, or the test stops, so a change to the writer's format
        // cannot pass unnoticed.
        const std::size_t at = changed.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        changed.replace(at, from.size(), to);
    }
    loadText(changed);
    refreshFormulaUses(formulas(), edited());
    // One usage entry shows the key's dataref was checked, yet no formula's count goes up.
    ASSERT_EQ(formulaDatarefUsage().size(), 1u) << "the key's dataref was looked at";
    for (const Formula& formula : formulas().items)
        EXPECT_EQ(formula.useCount, 0) << formula.getName();
}

// Positions -1 and -100, 4 (one past the last of four), 99 and the largest int.
INSTANTIATE_TEST_SUITE_P(Positions, FormulaIndexTest, ::testing::Values(-1, -100, 4, 99, 2147483647));

TEST_F(FormulaTabTest, CopyTakesTheTickedFormulasAndPasteGivesNewIds) {
    std::vector<Formula> clipboard;
    // With nothing ticked, the clipboard stays empty.
    copyTickedFormulas(formulas(), clipboard);
    EXPECT_TRUE(clipboard.empty()) << "nothing ticked: no copy";
    formulas().items[1].selected = true;
    formulas().items[3].selected = true;
    // Copying takes ticked formulas in list order, clears their ticks in the list and leaves the
    // copies unticked.
    copyTickedFormulas(formulas(), clipboard);
    ASSERT_EQ(clipboard.size(), 2u);
    EXPECT_EQ(clipboard[0].getName(), "F1");
    EXPECT_FALSE(clipboard[0].selected);
    EXPECT_FALSE(hasTickedFormulas(formulas()));
    // The other document already holds an ID from the clipboard, and it never asked for a paste.
    KeyPadConfiguration& other = manager->addConfiguration();
    other.formulas.items.push_back(formulas().items[1]); // an ID already there
    formulas().pasteRequested = true;
    runPendingFormulaPaste(other.formulas, clipboard);
    // A paste runs only where pasteRequested is set. It appends at the end with IDs fresh enough
    // that all six differ, then clears the flag.
    runPendingFormulaPaste(formulas(), clipboard);
    ASSERT_EQ(formulas().items.size(), 6u);
    EXPECT_EQ(formulas().items[4].getName(), "F1");
    std::set<std::string> ids;
    for (const Formula& formula : formulas().items)
        ids.insert(formula.ID);
    EXPECT_EQ(ids.size(), 6u) << "pasted formulas never share an ID";
    EXPECT_FALSE(formulas().pasteRequested);
    EXPECT_EQ(other.formulas.items.size(), 1u) << "no paste was asked there";
}

TEST_F(FormulaTabTest, PastedFormulasWithErrorsArePastedAndReportedInOneBox) {
    // Both clipboard formulas are default-built, and "1 +" does not parse. Both are still appended
    // (4 + 2 = 6), and every error goes into a single box.
    std::vector<Formula> clipboard(2);
    clipboard[0].setExpression("1 +");
    clipboard[1].setExpression("2");
    formulas().pasteRequested = true;
    runPendingFormulaPaste(formulas(), clipboard);
    EXPECT_EQ(formulas().items.size(), 6u);
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Formula Errors");
    EXPECT_FALSE(shown[0].text.empty());
}

TEST_F(FormulaTabTest, DeletingTheLastSelectedFormulaSelectsTheNewLast) {
    // Deleting the selected last formula selects the new last, 2. Deleting the rest from the front
    // leaves selectedIndex at 0 and an empty list, which refreshFormulaUses must still accept.
    formulas().selectedIndex = 3;
    EXPECT_TRUE(deleteUnusedFormula(formulas(), 3));
    EXPECT_EQ(formulas().selectedIndex, 2);
    for (int n = 0; n < 3; ++n)
        deleteUnusedFormula(formulas(), 0);
    EXPECT_EQ(formulas().selectedIndex, 0);
    EXPECT_TRUE(formulas().items.empty());
    refreshFormulaUses(formulas(), edited()); // nothing to do
}

} // namespace
