// The small text languages inside the legacy key file's fields: conditions, speech, command and
// colour lists, and labels.
#include "plugin/config/LegacyConditionText.h"
#include "plugin/config/LegacyLabelText.h"
#include "plugin/config/LegacyListText.h"
#include "tests/config/ConfigFixture.h"

#include <string>
#include <vector>

namespace {

// One legacy condition text with the negate flag, test type and compare value that parsing it must
// leave in a LogicTest.
struct ConditionCase {
    std::string text;
    bool negate;
    int type;
    std::string compare;
};

// The cases show the grammar. A leading '!' negates. An operator is read with or without square
// brackets around it. A bare value becomes an kAnd test. An operator with no operand, as in "[>=]"
// or "<=", gives kAlwaysTrue. Click names are matched without regard to case and surrounding
// spaces, but "!RIGHT_CLICK" stays a plain kAnd value. The compare value keeps at most 49
// characters, so 60 sevens come back as 49.
TEST(LegacyConditionTest, KeyFileConditionsBecomeLogicTests) {
    const ConditionCase cases[] = {
        {"1", false, LogicTest::kAnd, "1"},
        {"=0", false, LogicTest::kEqual, "0"},
        {"!=0", true, LogicTest::kEqual, "0"},
        {">5", false, LogicTest::kGreaterThan, "5"},
        {">=2.5", false, LogicTest::kGreaterOrEqual, "2.5"},
        {"[>= 2]", false, LogicTest::kGreaterOrEqual, "2"},
        {"<=10", false, LogicTest::kLessOrEqual, "10"},
        {"&4", false, LogicTest::kAnd, "4"},
        {"[< 3]", false, LogicTest::kLessThan, "3"},
        {"!>3", true, LogicTest::kGreaterThan, "3"},
        {"[>=]", false, LogicTest::kAlwaysTrue, ""},
        {"<=", false, LogicTest::kAlwaysTrue, ""},
        {"> <4", false, LogicTest::kLessThan, "4"}, // a '>' without '=' lets '<' look at the rest
        {"Right_Click", false, LogicTest::kRightClick, ""},
        {" bottom_click ", false, LogicTest::kBottomClick, ""},
        {"!RIGHT_CLICK", true, LogicTest::kAnd, "RIGHT_CLICK"},
        {"", false, LogicTest::kAnd, ""},
        {"]=1[", false, LogicTest::kEqual, "1["}, // a ']' before the '[' is no bracket pair
        {"=" + std::string(60, '7'), false, LogicTest::kEqual, std::string(49, '7')},
    };
    // Each case starts from a kRange test comparing against "old", so the parse has to overwrite
    // the type and the value rather than leave them.
    for (const ConditionCase& c : cases) {
        LogicTest test(LogicTest::kRange, "old");
        // Negate starts as the opposite of the expected result, so a parse that never writes the
        // flag fails this case.
        test.negate = !c.negate;
        logicTestFromLegacyText(test, c.text);
        EXPECT_EQ(test.negate, c.negate) << c.text;
        EXPECT_EQ(test.type, c.type) << c.text;
        EXPECT_EQ(test.getCompareValue(), c.compare) << c.text;
    }
}

// The 60-character value from the last case, now parsed with a warnings list: exactly one note is
// added, and it names the 49-character cut.
TEST(LegacyConditionTest, ACutCompareValueLeavesANote) {
    LogicTest test;
    LegacyWarnings warnings;
    logicTestFromLegacyText(test, "=" + std::string(60, '7'), &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cut to 49 characters"), std::string::npos) << warnings[0];
}

class LegacyListTest : public ConfigFixture {};

// Entries are split on ';', and a condition is read only from a bracket at the end of an entry.
// "Altitude [N] feet" keeps its inner bracket as speech. "[n]" stays whole as speech and gets an
// Always True test, as does an entry with no bracket at all.
TEST_F(LegacyListTest, SpeechEntriesTakeTheirBracketedConditionOrSpeakAlways) {
    ConditionalSpeechSet set;
    EXPECT_EQ(speechSetFromLegacyText(set, "Gear down[=1];Gear up[=0];Altitude [N] feet;[n];Hello"), "");
    ASSERT_EQ(set.items.size(), 5u);
    const struct {
        std::string speech;
        int type;
        std::string compare;
    } expected[] = {{"Gear down", LogicTest::kEqual, "1"},
                    {"Gear up", LogicTest::kEqual, "0"},
                    {"Altitude [N] feet", LogicTest::kAlwaysTrue, ""},
                    {"[n]", LogicTest::kAlwaysTrue, ""},
                    {"Hello", LogicTest::kAlwaysTrue, ""}};
    for (std::size_t i = 0; i < set.items.size(); ++i) {
        EXPECT_EQ(set.items[i].Speech, expected[i].speech);
        EXPECT_EQ(set.items[i].test.type, expected[i].type) << expected[i].speech;
        EXPECT_EQ(set.items[i].test.getCompareValue(), expected[i].compare) << expected[i].speech;
    }
    // An empty text returns no error and leaves the five items from the first parse in place.
    EXPECT_EQ(speechSetFromLegacyText(set, ""), "");
    EXPECT_EQ(set.items.size(), 5u) << "an empty list adds nothing";
}

// The speech, command and colour lists all take 99 entries. At 100 the whole list is refused
// rather than cut.
TEST_F(LegacyListTest, NinetyNineEntriesAreAListAndAHundredAreRefusedWhole) {
    // One "a" followed by 98 more ";a" pieces makes 99 entries.
    std::string ninetyNine = "a";
    for (int i = 1; i < 99; ++i) {
        ninetyNine += ";a";
    }
    ConditionalSpeechSet speech;
    EXPECT_EQ(speechSetFromLegacyText(speech, ninetyNine), "");
    EXPECT_EQ(speech.items.size(), 99u);
    ConditionalSpeechSet refused;
    // A 100th entry returns this error and keeps none of the entries on a fresh set.
    EXPECT_EQ(speechSetFromLegacyText(refused, ninetyNine + ";a"), "Too Many Conditional Strings");
    EXPECT_TRUE(refused.items.empty());

    // One name plus 99 more makes 100 commands, one past the limit.
    std::string commands = "test/command";
    for (int i = 1; i < 100; ++i) {
        commands += ";test/command";
    }
    CommandSet set;
    EXPECT_EQ(commandSetFromLegacyText(set, commands), "Too Many True COmmands");
    EXPECT_TRUE(set.commands.empty());

    std::string colors = "FF0000";
    for (int i = 1; i < 99; ++i) {
        colors += ";00FF00";
    }
    // Colour parsing returns nothing, so refusal is seen only through the item count and the
    // warnings list.
    KeyPadColorSet colorSet{true, "000000"};
    colorSetFromLegacyText(colorSet, colors);
    EXPECT_EQ(colorSet.items.size(), 99u);
    LegacyWarnings warnings;
    // The same set is reused: the refused 100-entry list empties the 99 items left by the call
    // above and adds one warning that names "100 entries".
    colorSetFromLegacyText(colorSet, colors + ";0000FF", &warnings);
    EXPECT_TRUE(colorSet.items.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("100 entries"), std::string::npos) << warnings[0];
}

// No star and a single '*' both give kModeContinuous, and '**' gives kModeRepeat. Spaces inside
// and around a name are dropped. Names that do not resolve are left out of the set and reported
// one per line.
TEST_F(LegacyListTest, StarsChooseTheModeAndMissingCommandsAreReported) {
    CommandSet set;
    const std::string error = commandSetFromLegacyText(set, "sim/lights/beacon_lights_toggle;sim/engines/"
                                                            "engage_starters*;sim/autopilot/heading_up**; "
                                                            "sim/ autopilot/heading;no/such;");
    // "no/such" is reported, and so is the empty entry after the final ';', which appears as a
    // blank name before the line break.
    EXPECT_EQ(error, "Command Not Found: no/such \nCommand Not Found:  \n");
    const struct {
        std::string name;
        int mode;
    } expected[] = {{"sim/lights/beacon_lights_toggle", kModeContinuous},
                    {"sim/engines/engage_starters", kModeContinuous},
                    {"sim/autopilot/heading_up", kModeRepeat},
                    {"sim/autopilot/heading", kModeContinuous}};
    ASSERT_EQ(set.commands.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(set.commands[i].name, expected[i].name);
        EXPECT_EQ(set.commands[i].mode, expected[i].mode) << expected[i].name;
        // Each kept command's handle must equal a fresh XPLMFindCommand lookup of the cleaned
        // name.
        EXPECT_EQ(set.commands[i].handle, XPLMFindCommand(expected[i].name.c_str()));
    }
}

// An entry holds one colour, or two joined by ':', each with an optional '#', and may end in a
// bracketed condition. Hex "FFA500" decodes to 255, 165, 0.
TEST_F(LegacyListTest, ColourEntriesHoldOneOrTwoColoursAndACondition) {
    KeyPadColorSet set{true, "000000"};
    set.setDefaultColor("123456");
    colorSetFromLegacyText(set, "FF0000[>0];#00FF00:FFA500[=1];0000FF");
    // After the parse the default colour reads "000000" again, not the "123456" set just before
    // it.
    EXPECT_EQ(set.getDefaultColor(), "000000");
    ASSERT_EQ(set.items.size(), 3u);
    EXPECT_EQ(set.items[0].colors, (ColorList{RgbColor(255, 0, 0)}));
    EXPECT_EQ(set.items[0].test.type, LogicTest::kGreaterThan);
    EXPECT_EQ(set.items[0].test.getCompareValue(), "0");
    EXPECT_EQ(set.items[1].colors, (ColorList{RgbColor(0, 255, 0), RgbColor(255, 165, 0)}));
    EXPECT_EQ(set.items[1].test.type, LogicTest::kEqual);
    EXPECT_EQ(set.items[2].colors, (ColorList{RgbColor(0, 0, 255)}));
    // An entry without a bracket has no compare value at all, rather than an empty one.
    EXPECT_FALSE(set.items[2].test.hasCompareValue());
}

// ---- labels ----

class LegacyLabelTest : public ConfigFixture {
  protected:
    // The label segments below read LOGIC_ data from element 2 of "test/floats" and NUMERIC_ data
    // from "test/float". The scale factor of 10 is what the SegmentKinds test expects to see
    // copied into a segment.
    void SetUp() override {
        ConfigFixture::SetUp();
        ASSERT_EQ(key.logicDataref.bindByName("test/floats[2]"), "");
        ASSERT_EQ(key.numericDataref.bindByName("test/float"), "");
        key.numericDataref.ScaleFactor = 10;
    }

    KeyPadKey key;
};

TEST_F(LegacyLabelTest, ItemsLinesAndSegmentsOfALabel) {
    KeyPadKeyConditionalLines labels;
    // In this C++ literal, "\\n" is a backslash and an 'n' in the key file text, and that pair
    // separates the lines of one item. ';' separates the items, and a trailing bracket is the
    // item's condition.
    EXPECT_EQ(conditionalLinesFromLegacyText(labels, "ALT\\n{LOGIC_INT 1 %5}[>0];OFF", key), "");
    ASSERT_EQ(labels.items.size(), 2u);
    const ConditionalLinesItem& shown = labels.items[0];
    EXPECT_EQ(shown.test.type, LogicTest::kGreaterThan);
    ASSERT_EQ(shown.lines.size(), 2u);
    ASSERT_EQ(shown.lines[0].segments.size(), 1u);
    EXPECT_EQ(shown.lines[0].segments[0].Text, "ALT");
    ASSERT_EQ(shown.lines[1].segments.size(), 1u);
    const LabelSegment& value = shown.lines[1].segments[0];
    EXPECT_EQ(value.type, LabelSegment::kNumericData);
    EXPECT_EQ(value.Format, "%5");
    EXPECT_TRUE(value.useAsInteger);
    // A LOGIC_ segment takes the logic dataref's name and its element index 2, which stay separate
    // fields.
    EXPECT_EQ(value.dataref.getName(), "test/floats");
    EXPECT_EQ(value.dataref.getIndex(), 2);
    EXPECT_TRUE(value.dataref.isValid());
    EXPECT_TRUE(shown.complexEditor);
    EXPECT_FALSE(labels.items[1].test.hasCompareValue());
    EXPECT_EQ(labels.items[1].lines[0].segments[0].Text, "OFF");
}

// One label piece with the segment type, format, multiplier, integer flag, dataref name and custom
// string index that parsing it must produce.
struct SegmentCase {
    std::string piece;
    int type;
    std::string format;
    float multiplier;
    bool asInteger;
    std::string dataref;
    int customString;
};

// Every case returns no error, and Text always keeps the raw piece. Malformed pieces fall back
// rather than fail. "{NUMERIC_FLOAT}" with no arguments becomes custom string 0. An unreadable
// multiplier "x" leaves 1 and an empty format. A NUMERIC_BUFFER piece ignores whatever follows its
// name. Custom string indexes up to 49 are accepted here.
TEST_F(LegacyLabelTest, SegmentKinds) {
    const SegmentCase cases[] = {
        {"{LOGIC_FLOAT 1 %6.2}", LabelSegment::kNumericData, "%6.2", 1.0f, false, "test/floats", 0},
        {"{LOGIC_INT 100 %3}", LabelSegment::kNumericData, "%3", 100.0f, true, "test/floats", 0},
        {"{NUMERIC_INT 0.5 %}", LabelSegment::kNumericData, "%", 0.5f, true, "test/float", 0},
        {"{NUMERIC_FLOAT}", LabelSegment::kCustomString, "", 1.0f, false, "", 0},
        {"{NUMERIC_FLOAT x}", LabelSegment::kNumericData, "", 1.0f, false, "test/float", 0},
        {"{NUMERIC_BUFFER}", LabelSegment::kNumericBuffer, "", 1.0f, false, "", 0},
        {"{NUMERIC_BUFFER {LOGIC_INT 2 %d}", LabelSegment::kNumericBuffer, "", 1.0f, false, "", 0},
        {"{7}", LabelSegment::kCustomString, "", 1.0f, false, "", 7},
        {"{49}", LabelSegment::kCustomString, "", 1.0f, false, "", 49},
        {"HDG", LabelSegment::kText, "", 1.0f, false, "", 0},
        {"", LabelSegment::kText, "", 1.0f, false, "", 0},
        // A format past its 199 bytes is cut before the character that would not fit whole.
        {"{LOGIC_FLOAT 1 %" + std::string(197, '0') + "\xC3\xA9}", LabelSegment::kNumericData,
         "%" + std::string(197, '0'), 1.0f, false, "test/floats", 0},
    };
    for (const SegmentCase& c : cases) {
        LabelSegment segment;
        EXPECT_EQ(labelSegmentFromLegacyText(segment, c.piece, key), "") << c.piece;
        EXPECT_EQ(segment.type, c.type) << c.piece;
        EXPECT_EQ(segment.Text, c.piece);
        EXPECT_EQ(segment.Format, c.format) << c.piece;
        EXPECT_FLOAT_EQ(segment.multiplier, c.multiplier) << c.piece;
        EXPECT_EQ(segment.useAsInteger, c.asInteger) << c.piece;
        EXPECT_EQ(segment.dataref.getName(), c.dataref) << c.piece;
        EXPECT_EQ(segment.customStringIndex, c.customString) << c.piece;
    }
    // This piece is parsed again so the scale factor copied from the key's numeric dataref can be
    // checked.
    LabelSegment numeric;
    labelSegmentFromLegacyText(numeric, "{NUMERIC_INT 1 %}", key);
    EXPECT_EQ(numeric.dataref.ScaleFactor, 10) << "the numeric dataref's Scale Factor goes along";
}

// "{60}" in the second item is an invalid custom string index, so that item, with both of its
// lines, is dropped. "A" and "C" remain, and the error is returned after three newlines.
TEST_F(LegacyLabelTest, ABadSegmentDropsItsWholeItemAndSaysWhy) {
    KeyPadKeyConditionalLines labels;
    EXPECT_EQ(conditionalLinesFromLegacyText(labels, "A;{60}\\nB;C", key),
              "\n\n\n[ERROR] Invalid Custom String Index");
    ASSERT_EQ(labels.items.size(), 2u);
    EXPECT_EQ(labels.items[1].lines[0].segments[0].Text, "C");

    // A key whose numeric dataref failed to bind makes a NUMERIC_ segment fail, and the label
    // keeps no item.
    KeyPadKey unbound;
    ASSERT_EQ(unbound.numericDataref.bindByName("no/such/dataref"), "Dataref not found");
    KeyPadKeyConditionalLines missing;
    EXPECT_EQ(conditionalLinesFromLegacyText(missing, "{NUMERIC_INT 1 %}", unbound),
              "\n\n\nDataref not found: no/such/dataref");
    EXPECT_TRUE(missing.items.empty());
}

// "`" plus a digit forces that colour index. A backslash takes the next two characters as the font
// number, or as many characters as remain. Braces start new segments only when they form a pair,
// and text on either side of a backslash mark joins into one segment.
TEST_F(LegacyLabelTest, LineMarksSetTheColourAndFontAndLeaveTheText) {
    struct LineCase {
        std::string text;
        bool force;
        int colorIndex;
        int font;
        std::vector<std::string> segments;
    };
    const LineCase cases[] = {
        {"`1\\05HDG", true, 1, 5, {"HDG"}},
        {"`0HDG", true, 0, -1, {"HDG"}},
        {"A{7}B{NUMERIC_BUFFER}", false, 0, -1, {"A", "{7}", "B", "{NUMERIC_BUFFER}"}},
        {"a}b{7}", false, 0, -1, {"a}b", "{7}"}},
        {"{open", false, 0, -1, {"{open"}},
        {"", false, 0, -1, {""}},
        {"X\\", false, 0, 0, {"X"}}, // a backslash at the end reads nothing past it
        {"X\\3", false, 0, 3, {"X"}},
        // Two characters, not two bytes, go with the backslash: no piece of a character is left.
        {"\\5\xC3\xA9Z", false, 0, 5, {"Z"}},
        {"X\\\xE2\x82\xACYZ", false, 0, 0, {"XZ"}},
    };
    for (const LineCase& c : cases) {
        LabelLine line;
        // Starting from 44 shows that a line without a backslash mark writes -1 rather than
        // leaving the old font.
        line.fontIndex = 44;
        EXPECT_EQ(labelLineFromLegacyText(line, c.text, key), "") << c.text;
        EXPECT_EQ(line.forceColorIndex, c.force) << c.text;
        EXPECT_EQ(line.fontColorIndex, c.colorIndex) << c.text;
        EXPECT_EQ(line.fontIndex, c.font) << c.text;
        std::vector<std::string> texts;
        for (const LabelSegment& segment : line.segments) {
            texts.push_back(segment.Text);
        }
        EXPECT_EQ(texts, c.segments) << c.text;
    }
}

// Within one item, 99 lines separated by "\\n" are accepted, and a 100th line returns the same
// error that the speech list uses.
TEST_F(LegacyLabelTest, NinetyNineLinesMakeAnItemAndAHundredAreRefused) {
    std::string lines = "a";
    for (int i = 1; i < 99; ++i) {
        lines += "\\na";
    }
    ConditionalLinesItem item;
    EXPECT_EQ(linesItemFromLegacyText(item, lines, key), "");
    EXPECT_EQ(item.lines.size(), 99u);
    ConditionalLinesItem refused;
    EXPECT_EQ(linesItemFromLegacyText(refused, lines + "\\na", key), "Too Many Conditional Strings");
}

// A single 600-character text comes back as one line of 499 characters. The call still returns no
// error and records the cut as a warning.
TEST_F(LegacyLabelTest, ALabelBeyondItsLimitIsCutAndSaysSo) {
    KeyPadKeyConditionalLines labels;
    LegacyWarnings warnings;
    EXPECT_EQ(conditionalLinesFromLegacyText(labels, std::string(600, 'x'), key, &warnings), "");
    ASSERT_EQ(labels.items.size(), 1u);
    EXPECT_EQ(labels.items[0].lines[0].segments[0].Text.size(), 499u);
    EXPECT_FALSE(warnings.empty());
}

} // namespace
