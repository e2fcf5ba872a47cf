// The expressive-commands panel, the camera-plugin panel and the list drops shared by the
// editors, run without a window.
#include "plugin/editor/common/CameraPanelActions.h"
#include "plugin/editor/common/ExpressiveCommandActions.h"
#include "plugin/editor/common/ListDragDrop.h"
#include "plugin/model/VistrelConfiguration.h"
#include "tests/config/ConfigFixture.h"

#include <list>
#include <map>

namespace {

std::vector<ExpressiveCommand> panelCommandsNamed(const std::vector<std::string>& names) {
    std::vector<ExpressiveCommand> commands(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        commands[i].Name = names[i];
    return commands;
}

std::vector<std::string> panelNamesOf(const std::vector<ExpressiveCommand>& commands) {
    std::vector<std::string> names;
    for (const ExpressiveCommand& command : commands)
        names.push_back(command.Name);
    return names;
}

// The number in a new command's name is the list size before the add, not a running counter.
// Trace: add gives "Expressive Command 0", which is renamed. The next add sees size 1 and gives
// "Expressive Command 1". Deleting row 0 leaves one row, so the third add also sees size 1 and
// repeats that name, and only the later row is flagged.
TEST(ExpressivePanelTest, NewCommandsAreNamedByTheListSizeBeforeTheAdd) {
    std::vector<ExpressiveCommand> commands;
    addExpressiveCommand(commands);
    EXPECT_EQ(commands[0].Name, "Expressive Command 0");
    EXPECT_FALSE(commands[0].selectedInEditor);
    commands[0].Name = "Renamed";
    addExpressiveCommand(commands);
    EXPECT_EQ(commands[1].Name, "Expressive Command 1");
    deleteExpressiveCommand(commands, 0);
    addExpressiveCommand(commands);
    EXPECT_EQ(panelNamesOf(commands),
              (std::vector<std::string>{"Expressive Command 1", "Expressive Command 1"}));
    EXPECT_EQ(duplicateNameRows(commands), (std::vector<bool>{false, true}));
}

// source and target are row indices into the three-row list A, B, C; expected is the name order
// after the move.
struct PanelMoveCase {
    int source;
    int target;
    std::vector<std::string> expected;
};

class ExpressiveMoveTest : public ::testing::TestWithParam<PanelMoveCase> {};

// A move takes the source row out and puts it in at the target row. For example, 0 to 2 on A, B, C
// gives B, C, A. Any index outside 0..2 leaves the list unchanged.
TEST_P(ExpressiveMoveTest, AMoveShiftsTheRowsBetweenAndKeepsBothEndsInTheList) {
    std::vector<ExpressiveCommand> commands = panelCommandsNamed({"A", "B", "C"});
    moveExpressiveCommand(commands, GetParam().source, GetParam().target);
    EXPECT_EQ(panelNamesOf(commands), GetParam().expected);
}

// With three rows, 3 counts as outside the list, not as a place after the last row, so {0, 3} and
// {3, 0} change nothing.
INSTANTIATE_TEST_SUITE_P(
    Moves, ExpressiveMoveTest,
    ::testing::Values(PanelMoveCase{0, 2, {"B", "C", "A"}}, PanelMoveCase{2, 0, {"C", "A", "B"}},
                      PanelMoveCase{1, 1, {"A", "B", "C"}}, PanelMoveCase{-1, 0, {"A", "B", "C"}},
                      PanelMoveCase{0, 3, {"A", "B", "C"}}, PanelMoveCase{3, 0, {"A", "B", "C"}}));

// The Stream Deck document keeps its commands in a list: a move gives the same order as on a
// vector, and every command stays where it was in memory, so pointers found by Name stay right.
TEST_P(ExpressiveMoveTest, AListMovesTheSameWayAndEveryCommandKeepsItsAddress) {
    // Each node's address is recorded by name before the move, so the check below holds only if
    // the move relinks the list's nodes rather than copying values between them.
    const std::vector<ExpressiveCommand> named = panelCommandsNamed({"A", "B", "C"});
    std::list<ExpressiveCommand> commands(named.begin(), named.end());
    std::map<std::string, const ExpressiveCommand*> addresses;
    for (const ExpressiveCommand& command : commands)
        addresses[command.Name] = &command;
    moveExpressiveCommand(commands, GetParam().source, GetParam().target);
    std::vector<std::string> names;
    for (const ExpressiveCommand& command : commands) {
        names.push_back(command.Name);
        EXPECT_EQ(&command, addresses[command.Name]) << command.Name;
    }
    EXPECT_EQ(names, GetParam().expected);
}

// Three adds give names 0, 1 and 2, and the last is renamed to repeat row 0, so only row 2 is a
// duplicate. The selected pointer is taken before the deletes and still matches afterwards because
// list nodes do not move.
TEST(ExpressivePanelTest, AListAddsDeletesAndSelectsByRow) {
    std::list<ExpressiveCommand> commands;
    addExpressiveCommand(commands);
    addExpressiveCommand(commands);
    addExpressiveCommand(commands);
    commands.back().Name = "Expressive Command 0";
    selectExpressiveCommand(commands, 1);
    ExpressiveCommand* selected = selectedExpressiveCommand(commands);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Name, "Expressive Command 1");
    EXPECT_EQ(duplicateNameRows(commands), (std::vector<bool>{false, false, true}));
    deleteExpressiveCommand(commands, 0);
    deleteExpressiveCommand(commands, 5); // not a row: nothing
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(selectedExpressiveCommand(commands), selected) << "the rest stay in place";
}

// Names are compared case-sensitively, so "a" is not flagged. Every repeat after the first is
// flagged, and the first is not. Selecting one row clears the others, and an out-of-range row
// leaves the selection as it was. Deleting the selected row leaves nothing selected.
TEST(ExpressivePanelTest, OnlyTheSecondOfEqualNamesIsADuplicateAndSelectionIsSingle) {
    std::vector<ExpressiveCommand> commands = panelCommandsNamed({"A", "B", "A", "a", "A"});
    EXPECT_EQ(duplicateNameRows(commands), (std::vector<bool>{false, false, true, false, true}));
    selectExpressiveCommand(commands, 1);
    selectExpressiveCommand(commands, 3);
    EXPECT_EQ(selectedExpressiveCommand(commands), &commands[3]);
    EXPECT_FALSE(commands[1].selectedInEditor);
    selectExpressiveCommand(commands, 5); // outside: the selection stays
    EXPECT_EQ(selectedExpressiveCommand(commands), &commands[3]);
    deleteExpressiveCommand(commands, 3);
    EXPECT_EQ(selectedExpressiveCommand(commands), nullptr);
}

// A default-constructed clipboard counts as empty. Copying clears the clipboard's
// selectedInEditor, and pasting copies Name, expression, DualTrigger and Comments but leaves the
// target's selection alone.
TEST(ExpressivePanelTest, PasteIsOfferedOnlyAfterACopyAndCopiesEveryField) {
    ExpressiveCommand clipboard;
    EXPECT_FALSE(canPasteExpressiveCommand(clipboard));
    std::vector<ExpressiveCommand> commands = panelCommandsNamed({"Source", "Target"});
    commands[0].setExpression("1 + 2");
    commands[0].DualTrigger = true;
    commands[0].Comments = "note";
    commands[0].selectedInEditor = true;
    copyExpressiveCommand(commands[0], clipboard);
    ASSERT_TRUE(canPasteExpressiveCommand(clipboard));
    EXPECT_FALSE(clipboard.selectedInEditor);
    pasteExpressiveCommand(clipboard, commands[1]);
    EXPECT_EQ(commands[1].Name, "Source");
    EXPECT_EQ(commands[1].getExpression(), "1 + 2");
    EXPECT_TRUE(commands[1].DualTrigger);
    EXPECT_EQ(commands[1].Comments, "note");
    EXPECT_FALSE(commands[1].selectedInEditor) << "the target keeps its own selection state";
    // Each of Name, the result dataref's name, the expression or one variable is enough on its own
    // for paste to be offered.
    for (const auto& [only, expected] :
         std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, true}, {3, true}}) {
        ExpressiveCommand partial;
        if (only == 0)
            partial.Name = "n";
        if (only == 1)
            partial.resultDataref.setName("test/float");
        if (only == 2)
            partial.setExpression("1");
        if (only == 3)
            partial.variables.emplace_back();
        EXPECT_EQ(canPasteExpressiveCommand(partial), expected) << only;
    }
}

// Both steps are 20, and shrinking clamps at 100 instead of going below it, so 110 gives 100 and
// not 90.
TEST(ExpressivePanelTest, TheExpressionAreaStopsShrinkingAt100) {
    EXPECT_EQ(smallerExpressionHeight(200), 180);
    EXPECT_EQ(smallerExpressionHeight(110), 100);
    EXPECT_EQ(smallerExpressionHeight(100), 100);
    EXPECT_EQ(largerExpressionHeight(1000), 1020);
}

// "Test" with Dual Trigger: the press now, the release on a later frame whatever happens in
// between.
class ExpressiveTestButtonTest : public ConfigFixture {
  protected:
    // The fixture's own setup runs before the commands are built, because prepareCommands binds to
    // and writes the "test/float" dataref.
    void SetUp() override {
        ConfigFixture::SetUp();
        prepareCommands();
    }

    // Rebuilds all three commands so each loop case starts from the same state. Only row 1 is
    // armed: it is bound to "test/float", has DualTrigger and an expression that reads 11 after
    // the press and 10 after the release. The dataref is reset to 0 so a later write shows up.
    void prepareCommands() {
        commands = panelCommandsNamed({"First", "Tried", "Last"});
        ExpressiveCommand& tried = commands[1];
        // The binding is expected to report no error text.
        EXPECT_EQ(tried.resultDataref.bindByName("test/float"), "");
        tried.setExpression("10 + qnt_key_down");
        tried.DualTrigger = true;
        XPLMSetDataf(XPLMFindDataRef("test/float"), 0.0f);
    }

    // Looks the dataref up on each call, so it reads the current value after every step.
    float result() const { return XPLMGetDataf(XPLMFindDataRef("test/float")); }

    std::vector<ExpressiveCommand> commands;
};

// Each case presses row 1 on frame 7. A release pass on that same frame must do nothing. Then the
// case's change is applied, and the pass on frame 8 writes the release value 10. The dataref is
// then reset to 0, and the pass on frame 9 must leave it at 0, so the release happens only once.
TEST_F(ExpressiveTestButtonTest, TheReleaseFollowsOnTheNextFrameWhateverChanged) {
    struct Case {
        const char* name;
        void (*between)(std::vector<ExpressiveCommand>& commands);
    };
    const Case cases[] = {
        {"nothing", [](std::vector<ExpressiveCommand>&) {}},
        {"another command selected",
         [](std::vector<ExpressiveCommand>& c) { selectExpressiveCommand(c, 2); }},
        {"Dual Trigger switched off", [](std::vector<ExpressiveCommand>& c) { c[1].DualTrigger = false; }},
        {"moved to the front", [](std::vector<ExpressiveCommand>& c) { moveExpressiveCommand(c, 1, 0); }},
    };
    // prepareCommands runs again for each case, so one case's change cannot leak into the next.
    for (const Case& c : cases) {
        prepareCommands();
        testExpressiveCommand(commands[1], 7);
        EXPECT_FLOAT_EQ(result(), 11.0f) << c.name;
        releaseTestedExpressiveCommandsIn(commands, 7, false);
        EXPECT_FLOAT_EQ(result(), 11.0f) << c.name << ": not on the frame of the click";
        c.between(commands);
        releaseTestedExpressiveCommandsIn(commands, 8, false);
        EXPECT_FLOAT_EQ(result(), 10.0f) << c.name;
        XPLMSetDataf(XPLMFindDataRef("test/float"), 0.0f);
        releaseTestedExpressiveCommandsIn(commands, 9, false);
        EXPECT_FLOAT_EQ(result(), 0.0f) << c.name << ": released once";
    }
}

// Deleting a pressed command, or pasting over it, writes its release value before it goes, and
// tryPressed is cleared. Passing true as the last argument releases on the click's own frame 3.
TEST_F(ExpressiveTestButtonTest, ADeletedOrPastedOverCommandIsReleasedFirstAndAClosingWindowReleasesAll) {
    testExpressiveCommand(commands[1], 3);
    deleteExpressiveCommand(commands, 1);
    EXPECT_FLOAT_EQ(result(), 10.0f);
    EXPECT_EQ(commands.size(), 2u);

    prepareCommands();
    testExpressiveCommand(commands[1], 3);
    pasteExpressiveCommand(commands[0], commands[1]);
    EXPECT_FLOAT_EQ(result(), 10.0f);
    EXPECT_FALSE(commands[1].tryPressed);

    prepareCommands();
    testExpressiveCommand(commands[1], 3);
    releaseTestedExpressiveCommandsIn(commands, 3, true);
    EXPECT_FLOAT_EQ(result(), 10.0f) << "forced on the same frame";
}

// Without DualTrigger the press writes 11 and leaves nothing pending, so after the reset a release
// pass leaves 0.
TEST_F(ExpressiveTestButtonTest, WithoutDualTriggerTestPressesOnceAndNeverReleases) {
    commands[1].DualTrigger = false;
    testExpressiveCommand(commands[1], 1);
    EXPECT_FLOAT_EQ(result(), 11.0f);
    XPLMSetDataf(XPLMFindDataRef("test/float"), 0.0f);
    releaseTestedExpressiveCommandsIn(commands, 2, false);
    EXPECT_FLOAT_EQ(result(), 0.0f);
}

// ---- list drops ----

struct PanelDropCase {
    const char* name;
    bool sameList;
    bool sameDocument;
    int source;
    int target;
    bool applies;
};

class ListDropTest : public ::testing::TestWithParam<PanelDropCase> {};

// The payload records the list's address, the source row and generation 4. A drop applies only
// when the list address matches, the generation passed in is still 4, and both source and target
// fall in 0..2 for a row count of 3.
TEST_P(ListDropTest, ADropActsOnlyOnRowsOfTheListItWasDraggedFrom) {
    const int list = 0;
    // Equal value but a separate object, so its address differs from list.
    const int otherList = 0;
    ListDragPayload dragged;
    dragged.list = GetParam().sameList ? static_cast<const void*>(&list) : &otherList;
    dragged.index = GetParam().source;
    dragged.generation = 4;
    EXPECT_EQ(listDropApplies(dragged, &list, GetParam().sameDocument ? 4u : 5u, GetParam().target, 3),
              GetParam().applies);
}

// The row count is 3 in every case, so 3 is out of range for source or target, and -1 is refused
// as a source.
INSTANTIATE_TEST_SUITE_P(Drops, ListDropTest,
                         ::testing::Values(PanelDropCase{"Inside", true, true, 0, 2, true},
                                           PanelDropCase{"OtherList", false, true, 0, 2, false},
                                           PanelDropCase{"OtherDocument", true, false, 0, 2, false},
                                           PanelDropCase{"SourceBeyond", true, true, 3, 0, false},
                                           PanelDropCase{"NegativeSource", true, true, -1, 0, false},
                                           PanelDropCase{"TargetBeyond", true, true, 0, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The generation passed in is 0 and both rows are in range, yet a default payload still does not
// apply.
TEST(ListDropStateTest, NoDragBegunMeansNoDrop) {
    const int list = 0;
    EXPECT_FALSE(listDropApplies(ListDragPayload(), &list, 0, 1, 3));
}

// ---- camera-plugin panel ----

std::string cameraLine(const std::string& category, int fields) {
    // Builds a line of `fields` comma-separated cells: the category, then "x" in each cell except
    // index 2, which holds "7". For example, cameraLine("C", 3) gives "C,x,7".
    std::string line = category;
    for (int f = 1; f < fields; ++f)
        line += "," + std::string(f == 2 ? "7" : "x");
    return line;
}

// The first raw line acts as a header, and parseLines reads the rows after it.
VistrelConfiguration cameraConfiguration(const std::vector<std::string>& lines) {
    VistrelConfiguration configuration;
    configuration.rawLines = lines;
    configuration.parseLines();
    return configuration;
}

// Only the first row after the header decides the tabs: 47 fields hide them and 48 show them.
// Later rows may be shorter. A missing cell reads as empty, whether it lies past its row's end
// (row 1 has cells 0..47) or past the last row (row 9). Row 3 has 71 cells, so cell 70 is "x".
TEST(CameraPanelTest, OnlyTheFirstCameraRowNeeds48FieldsAndMissingCellsReadEmpty) {
    EXPECT_FALSE(showsCameraTabs(cameraConfiguration({})));
    EXPECT_FALSE(showsCameraTabs(cameraConfiguration({"header"})));
    EXPECT_FALSE(showsCameraTabs(cameraConfiguration({"header", cameraLine("Cockpit", 47)})));
    const VistrelConfiguration shortLater =
        cameraConfiguration({"header", cameraLine("Cockpit", 48), "Cabin,only two", cameraLine("Wing", 71)});
    EXPECT_TRUE(showsCameraTabs(shortLater));
    EXPECT_EQ(cameraField(shortLater, 2, 1), "only two");
    EXPECT_EQ(cameraField(shortLater, 2, 33), "");
    EXPECT_EQ(cameraField(shortLater, 2, 45), "");
    EXPECT_EQ(cameraField(shortLater, 1, 48), "");
    EXPECT_EQ(cameraField(shortLater, 9, 0), "");
    EXPECT_EQ(cameraField(shortLater, 3, 70), "x");
}

struct PrefixCase {
    const char* name;
    std::string prefix;
    CameraPrefixCheck expected;
};

class CameraPrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(CameraPrefixTest, APrefixIsRefusedWhenItBreaksTheColumnsOrTheLengthLimit) {
    VistrelConfiguration configuration =
        cameraConfiguration({"header", cameraLine("Cockpit", 48), cameraLine(std::string(20, 'c'), 48)});
    // Kept so a refused add can be shown to leave every raw line untouched.
    const std::vector<std::string> before = configuration.rawLines;
    // The check and the add must agree: an add succeeds exactly when the check says kUsable.
    EXPECT_EQ(checkCategoryPrefix(configuration, GetParam().prefix), GetParam().expected);
    const bool added = addCategoryPrefix(configuration, GetParam().prefix);
    EXPECT_EQ(added, GetParam().expected == CameraPrefixCheck::kUsable);
    if (!added) {
        EXPECT_EQ(configuration.rawLines, before);
    }
    // Every refusal except an empty prefix must come with non-empty error text.
    if (GetParam().expected != CameraPrefixCheck::kUsable &&
        GetParam().expected != CameraPrefixCheck::kEmpty) {
        EXPECT_FALSE(categoryPrefixError(configuration, GetParam().expected).empty());
    }
}

// Ten characters pass and eleven are too long. A comma, a line feed or a carriage return anywhere
// in the prefix would split a cell or a line, so each is refused.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, CameraPrefixTest,
    ::testing::Values(PrefixCase{"Empty", "", CameraPrefixCheck::kEmpty},
                      PrefixCase{"Short", "QNT ", CameraPrefixCheck::kUsable},
                      PrefixCase{"ExactlyTheLimit", std::string(10, 'p'), CameraPrefixCheck::kUsable},
                      PrefixCase{"OneTooMany", std::string(11, 'p'), CameraPrefixCheck::kTooLong},
                      PrefixCase{"Comma", "a,", CameraPrefixCheck::kBreaksColumns},
                      PrefixCase{"LineFeed", "a\n", CameraPrefixCheck::kBreaksColumns},
                      PrefixCase{"CarriageReturn", "\r", CameraPrefixCheck::kBreaksColumns}),
    [](const auto& info) { return std::string(info.param.name); });

// Adding "QNT " and then removing it must give back the exact raw lines. Row 0, the header, never
// changes, and the categories map is rebuilt after each step, so it holds the prefixed and then
// the bare names.
TEST(CameraPanelTest, AddThenRemoveThePrefixRestoresTheLinesAndNeverTouchesTheHeader) {
    VistrelConfiguration configuration =
        cameraConfiguration({"Category,Name", cameraLine("Cockpit", 48), cameraLine("Cabin", 48)});
    const std::vector<std::string> before = configuration.rawLines;
    ASSERT_TRUE(addCategoryPrefix(configuration, "QNT "));
    EXPECT_EQ(configuration.rawLines[0], "Category,Name");
    EXPECT_EQ(cameraField(configuration, 1, 0), "QNT Cockpit");
    EXPECT_EQ(configuration.categories.count("QNT Cabin"), 1u);
    ASSERT_TRUE(removeCategoryPrefix(configuration, "QNT "));
    EXPECT_EQ(configuration.rawLines, before);
    EXPECT_EQ(configuration.categories.count("Cabin"), 1u);
}

} // namespace
