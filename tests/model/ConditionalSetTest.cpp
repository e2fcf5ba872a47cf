/*
 * Tests the conditional sets: speech, key-label, command, color and formula sets. Editing goes
 * through shared operations: removeItem and swapItems check their range and keep the selection in
 * the list, and addPendingItem acts only when addPending is set. Lookups walk the items in order
 * and take the first one whose LogicTest passes against a dataref, and each set treats an unbound
 * dataref and a miss in its own way. Other tests check how label text converts to lines and back,
 * the complexEditor flag, removal of flagged lines and segments, deep copies, and formula errors
 * and reset.
 */
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/FormulaSet.h"
#include "plugin/model/KeyPadColorSet.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"
#include "plugin/model/KeyPadKeyConditionalLines.h"
#include "tests/model/KeyModelFixture.h"

#include <string>
#include <vector>

namespace {

using ConditionalSetTest = KeyModelFixture;

// A speech set whose item i speaks "i".
ConditionalSpeechSet speechSet(int count) {
    ConditionalSpeechSet set;
    for (int i = 0; i < count; ++i) {
        set.items.push_back(SpeechItem{LogicTest(LogicTest::kEqual, "1"), std::to_string(i)});
    }
    return set;
}

// Joins the speeches in order, so with single-digit speeches "021" reads as items 0, 2, 1.
std::string speeches(const ConditionalSpeechSet& set) {
    std::string text;
    for (const SpeechItem& item : set.items) {
        text += item.Speech;
    }
    return text;
}

// One removal case: the set size, the selection before, the index removed, the selection expected
// after, and the speeches left.
struct RemoveCase {
    int count;
    int selected;
    int removed;
    int expectedSelected;
    const char* remaining;
};

// Traced: removing the selected last of three clamps the selection from 2 to 1. Removing the
// selected middle item keeps index 1, which now names "2". An index of -1 or 3 changes nothing,
// and an empty set stays at 0. removeItem returns the new selection.
TEST_F(ConditionalSetTest, RemoveKeepsTheSelectionInsideTheList) {
    const RemoveCase cases[] = {
        {3, 2, 2, 1, "01"},                        // the selected last item of three
        {1, 0, 0, 0, ""},                          // the only item
        {3, 1, 0, 1, "12"},                        // an item below the selection: same number, next item
        {3, 1, 1, 1, "02"},   {3, 1, 3, 1, "012"}, // out of range: nothing
        {3, 1, -1, 1, "012"}, {0, 0, 0, 0, ""},
    };
    for (const RemoveCase& c : cases) {
        ConditionalSpeechSet set = speechSet(c.count);
        set.selectedIndex = c.selected;
        EXPECT_EQ(set.removeItem(c.removed), c.expectedSelected) << c.count << " remove " << c.removed;
        EXPECT_EQ(set.selectedIndex, c.expectedSelected);
        EXPECT_EQ(speeches(set), c.remaining);
    }
}

// The whole item moves, test type included, and the selection keeps its index. The out-of-range
// pairs (0, 3) and (-1, 1) are ignored.
TEST_F(ConditionalSetTest, SwapExchangesWholeItemsAndKeepsTheSelection) {
    ConditionalSpeechSet set = speechSet(3);
    set.items[0].test.type = LogicTest::kAlwaysTrue;
    set.selectedIndex = 1;
    set.swapItems(0, 2);
    EXPECT_EQ(speeches(set), "210");
    EXPECT_EQ(set.items[2].test.type, LogicTest::kAlwaysTrue);
    EXPECT_EQ(set.selectedIndex, 1);
    set.swapItems(0, 3);
    set.swapItems(-1, 1);
    EXPECT_EQ(speeches(set), "210");
}

// Each set fills a new item its own way. Speech: the first item always passes, later ones test
// equality with an empty value, and the selection stays put. Labels: later items compare with "1",
// start with one text segment, and the selection moves to them. Commands: nothing happens without
// addPending, which is cleared after use. Formulas: each is named by its index, global, and given
// a distinct 32-character ID.
TEST_F(ConditionalSetTest, AddingToEachSet) {
    ConditionalSpeechSet speech;
    speech.addPending = true;
    speech.addPendingItem();
    speech.addPending = true;
    speech.addPendingItem();
    ASSERT_EQ(speech.items.size(), 2u);
    EXPECT_EQ(speech.items[0].test.type, LogicTest::kAlwaysTrue);
    EXPECT_EQ(speech.items[1].test.type, LogicTest::kEqual);
    EXPECT_EQ(speech.items[1].test.getCompareValue(), "");
    EXPECT_EQ(speech.selectedIndex, 0) << "the speech selection does not move";
    EXPECT_EQ(speech.getAddLabel(), "Add Speech");

    KeyPadKeyConditionalLines labels;
    labels.addPending = true;
    labels.addPendingItem();
    labels.addPending = true;
    labels.addPendingItem();
    ASSERT_EQ(labels.items.size(), 2u);
    EXPECT_EQ(labels.items[0].test.type, LogicTest::kAlwaysTrue);
    EXPECT_EQ(labels.items[1].test.getCompareValue(), "1");
    ASSERT_EQ(labels.items[1].lines.size(), 1u);
    ASSERT_EQ(labels.items[1].lines[0].segments.size(), 1u);
    EXPECT_EQ(labels.items[1].lines[0].segments[0].type, LabelSegment::kText);
    EXPECT_EQ(labels.selectedIndex, 1);
    EXPECT_EQ(labels.getAddLabel(), "Add Key Label");

    KeyPadConditionalCommandSet commands;
    commands.addPendingItem();
    EXPECT_TRUE(commands.items.empty()) << "nothing pending";
    commands.addPending = true;
    commands.addPendingItem();
    EXPECT_FALSE(commands.addPending);
    ASSERT_EQ(commands.items.size(), 1u);
    EXPECT_EQ(commands.items[0].test.type, LogicTest::kAlwaysTrue);
    EXPECT_TRUE(commands.items[0].commandSet.empty());
    EXPECT_EQ(commands.getAddLabel(), "Add Conditional Command");

    FormulaSet formulas;
    for (int i = 0; i < 4; ++i) {
        formulas.addPending = true;
        formulas.addPendingItem();
    }
    ASSERT_EQ(formulas.items.size(), 4u);
    EXPECT_EQ(formulas.items[3].getName(), "Formula 3");
    EXPECT_TRUE(formulas.items[3].Global);
    EXPECT_EQ(formulas.items[3].ID.size(), 32u);
    EXPECT_NE(formulas.items[3].ID, formulas.items[2].ID);
    EXPECT_EQ(formulas.selectedIndex, 3);
    EXPECT_EQ(formulas.formulaIdAt(1), formulas.items[1].ID);
    EXPECT_EQ(formulas.getAddLabel(), "Add Formula");
}

// Items are tried in order: 2 fails "= 1" and passes "> 1". Once the always-true item is popped, 0
// passes nothing and gives "". With no dataref the "= 1" test passes, as if the value were 1.
TEST_F(ConditionalSetTest, SpeechTakesTheFirstPassingItem) {
    NewDataRef dataref = bound("test/int");
    host.setDataRef("test/int", 2);
    ConditionalSpeechSet set;
    set.items.push_back(SpeechItem{LogicTest(LogicTest::kEqual, "1"), "one"});
    set.items.push_back(SpeechItem{LogicTest(LogicTest::kGreaterThan, "1"), "more"});
    set.items.push_back(SpeechItem{LogicTest(LogicTest::kAlwaysTrue, ""), "any"});
    EXPECT_EQ(set.getActiveSpeech(&dataref), "more");
    host.setDataRef("test/int", 1);
    EXPECT_EQ(set.getActiveSpeech(&dataref), "one");
    set.items.pop_back();
    host.setDataRef("test/int", 0);
    EXPECT_EQ(set.getActiveSpeech(&dataref), "") << "all fail";
    EXPECT_EQ(set.getActiveSpeech(nullptr), "one") << "unbound: \"1\" passes";
}

// The default item answers an empty set or all tests failing. A null dataref returns the first
// item without testing it, and an empty compare value passes for any value, here 7.
TEST_F(ConditionalSetTest, LabelLookupFallsBackToTheDefaultItem) {
    KeyPadKeyConditionalLines set;
    NewDataRef dataref = bound("test/int");
    EXPECT_EQ(&set.getActiveItem(&dataref), &set.defaultItem) << "empty set";
    set.items.resize(2);
    set.items[0].test = LogicTest(LogicTest::kEqual, "5");
    set.items[1].test = LogicTest(LogicTest::kEqual, "6");
    host.setDataRef("test/int", 6);
    EXPECT_EQ(&set.getActiveItem(&dataref), &set.items[1]);
    host.setDataRef("test/int", 7);
    EXPECT_EQ(&set.getActiveItem(&dataref), &set.defaultItem) << "all fail";
    EXPECT_EQ(&set.getActiveItem(nullptr), &set.items[0]) << "unbound: the first item";
    set.items[1].test.setCompareValue("");
    EXPECT_EQ(&set.getActiveItem(&dataref), &set.items[1]) << "an empty Compare Value applies";

    set.defaultItem.lines.resize(1);
    set.defaultItem.complexEditor = true;
    set.addPending = true;
    // reset clears the items, the default item's lines and complexEditor flag, and the pending
    // add.
    set.reset();
    EXPECT_TRUE(set.items.empty());
    EXPECT_TRUE(set.defaultItem.lines.empty());
    EXPECT_FALSE(set.defaultItem.complexEditor);
    EXPECT_FALSE(set.addPending);
}

// Unlike labels there is no default item: a miss returns nullptr, and a null dataref gets no
// first-item rule; its tests simply fail against 1. Only the empty compare value passes without a
// dataref.
TEST_F(ConditionalSetTest, CommandItemLookupHasNoDefaultAndNoUnboundRule) {
    KeyPadConditionalCommandSet set;
    set.items.resize(2);
    set.items[0].test = LogicTest(LogicTest::kEqual, "5");
    set.items[1].test = LogicTest(LogicTest::kEqual, "6");
    NewDataRef dataref = bound("test/int");
    host.setDataRef("test/int", 6);
    EXPECT_EQ(set.getActiveItem(&dataref), &set.items[1]);
    host.setDataRef("test/int", 7);
    EXPECT_EQ(set.getActiveItem(&dataref), nullptr);
    EXPECT_EQ(set.getActiveItem(nullptr), nullptr) << "\"5\" and \"6\" do not read 1";
    set.items[1].test.setCompareValue("");
    EXPECT_EQ(set.getActiveItem(nullptr), &set.items[1]);
}

// A set font index, a segment type other than text, or a forced color each turn the flag on;
// setting the font back to -1 leaves it on.
TEST_F(ConditionalSetTest, ComplexFlagTurnsOnButNeverOff) {
    ConditionalLinesItem item;
    item.setLinesFromText("plain");
    EXPECT_FALSE(item.complexEditor);
    item.lines[0].fontIndex = 3;
    item.updateComplexFlag();
    EXPECT_TRUE(item.complexEditor);
    item.lines[0].fontIndex = -1;
    item.updateComplexFlag();
    EXPECT_TRUE(item.complexEditor);

    ConditionalLinesItem segmentType;
    segmentType.setLinesFromText("a");
    segmentType.lines[0].segments.emplace_back();
    segmentType.lines[0].segments.back().type = LabelSegment::kNumericBuffer;
    segmentType.updateComplexFlag();
    EXPECT_TRUE(segmentType.complexEditor);
    ConditionalLinesItem forced;
    forced.setLinesFromText("a");
    forced.lines[0].forceColorIndex = true;
    forced.updateComplexFlag();
    EXPECT_TRUE(forced.complexEditor);
}

// Input text, the segment text expected on each line, and the text expected back from
// getLinesText.
struct LinesTextCase {
    const char* text;
    std::vector<std::string> lines;
    const char* back;
};

// Parsing splits on newlines and drops one final empty piece: "A\n\nB\n" gives A, "", B. Output
// joins with newlines and adds one more when the last line is blank, so HDG, "" gives "HDG\n\n".
// Carriage returns stay in the text, and the four lines made first are replaced.
TEST_F(ConditionalSetTest, PlainTextFormOfALabel) {
    const LinesTextCase cases[] = {
        {"A\n\nB\n", {"A", "", "B"}, "A\n\nB"}, {"A\nB", {"A", "B"}, "A\nB"}, {"", {}, ""}, {"\n", {""}, "\n"},
        {"x\r\ny", {"x\r", "y"}, "x\r\ny"},
        // Blank lines at either end come back: a label pushed down, or up, keeps its place.
        {"\nHDG", {"", "HDG"}, "\nHDG"}, {"\n\nHDG", {"", "", "HDG"}, "\n\nHDG"},
        {"HDG\n\n", {"HDG", ""}, "HDG\n\n"}, {"\n\n", {"", ""}, "\n\n"},
        {"\nA\n\n\n", {"", "A", "", ""}, "\nA\n\n\n"},
    };
    for (const LinesTextCase& c : cases) {
        ConditionalLinesItem item;
        item.lines.resize(4);
        item.setLinesFromText(c.text);
        std::vector<std::string> lines;
        for (LabelLine& line : item.lines) {
            ASSERT_EQ(line.segments.size(), 1u);
            EXPECT_EQ(line.fontIndex, -1);
            lines.push_back(line.segments[0].Text);
        }
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(item.getLinesText(), c.back) << c.text;
        ConditionalLinesItem again;
        again.setLinesFromText(item.getLinesText());
        EXPECT_EQ(again.getLinesText(), c.back) << "the same lines back from their own text: " << c.text;
        EXPECT_EQ(again.lines.size(), item.lines.size()) << c.text;
    }
    ConditionalLinesItem twoSegments;
    twoSegments.setLinesFromText("a");
    twoSegments.lines[0].segments.emplace_back();
    twoSegments.lines[0].segments[1].Text = "b";
    EXPECT_EQ(twoSegments.getLinesText(), "a\nb") << "every segment on a line of its own";
}

TEST_F(ConditionalSetTest, RemovingFlaggedLinesAndSegments) {
    ConditionalLinesItem item;
    item.setLinesFromText("only\n");
    item.lines[0].deletePending = true;
    item.removeFlaggedLines();
    EXPECT_EQ(item.lines.size(), 1u) << "a single line stays";
    item.setLinesFromText("a\nb\nc\n");
    item.lines[0].deletePending = true;
    item.lines[2].deletePending = true;
    item.removeFlaggedLines();
    EXPECT_EQ(item.getLinesText(), "b");
    item.setLinesFromText("a\nb\n");
    item.lines[0].deletePending = item.lines[1].deletePending = true;
    item.removeFlaggedLines();
    EXPECT_TRUE(item.lines.empty());

    LabelLine line;
    line.segments.resize(1);
    line.segments[0].deletePending = true;
    line.removeFlaggedSegments();
    EXPECT_EQ(line.segments.size(), 1u);
    line.segments.resize(3);
    line.segments[2].Text = "kept";
    line.removeFlaggedSegments();
    EXPECT_EQ(line.getText(), "kept");
}

// Changing the original's first color and clearing its data source after copying leaves the copy's
// color, default, background flag and bound dataref as they were.
TEST_F(ConditionalSetTest, CopiesAreDeep) {
    KeyPadColorSet original(true, "00FF00");
    original.addPending = true;
    original.addPendingItem();
    original.items[0].test.overrideDataSource = true;
    original.items[0].test.dataSource().bindByName("test/int");
    original.selectedIndex = 0;
    KeyPadColorSet copy = original;
    original.items[0].colors[0] = RgbColor(1, 2, 3);
    original.items[0].test.dataSource().reset();
    EXPECT_EQ(copy.items[0].colors[0], RgbColor(0, 255, 0));
    EXPECT_EQ(copy.getDefaultColor(), "00FF00");
    EXPECT_TRUE(copy.backgroundSet);
    EXPECT_EQ(copy.items[0].test.existingDataSource()->getName(), "test/int");

    // The self-assignment goes through a reference, the way it is met in use.
    const KeyPadColorSet& self = copy; // through a reference, as a self-assignment meets it in use
    copy = self;
    EXPECT_EQ(copy.items.size(), 1u) << "self-assignment changes nothing";
}

// Errors are gathered in item order, joined by newlines, and skip the formula that evaluated.
// reset also zeroes the result slots at 4 and 99 and clears the paste request.
TEST_F(ConditionalSetTest, FormulaSetResetAndErrorTexts) {
    FormulaSet set;
    set.items.resize(3);
    set.items[0].setExpression("1+");
    set.items[2].setExpression("2+");
    set.items[1].setExpression("2");
    for (Formula& formula : set.items) {
        formula.evaluate();
    }
    const std::string errors = set.collectErrorTexts();
    EXPECT_EQ(errors, set.items[0].getLastErrorText() + "\n" + set.items[2].getLastErrorText());
    set.floatResults[4] = 1.0f;
    set.intResults[99] = 1;
    set.pasteRequested = true;
    set.reset();
    EXPECT_TRUE(set.items.empty());
    EXPECT_EQ(set.floatResults[4], 0.0f);
    EXPECT_EQ(set.intResults[99], 0);
    EXPECT_FALSE(set.pasteRequested);
}

} // namespace
