/*
 * Tests how the plugin builds pending speech from a number and a text with placeholders, how
 * queued and pending texts are handed to the host's speech output at the next frame, how legacy
 * semicolon lists of bracketed conditions choose one item, and how a speech set is tested against
 * a dataref. Speech is read back through getPendingSpeech and the host's spokenTexts list.
 */
#include "PluginFixture.h"

#include "plugin/config/LegacyConditionText.h"
#include "plugin/core/Speech.h"
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/NewDataRef.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Splitting on whitespace lets comparisons ignore the padding spaces placed around numbers.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

// listOf(3) gives "Item0[=0];Item1[=1];Item2[=2]", so value i picks the item named Itemi.
std::string listOf(int items) {
    std::string list;
    for (int i = 0; i < items; ++i) {
        list += (i > 0 ? ";" : "") + std::string("Item") + std::to_string(i) + "[=" + std::to_string(i) + "]";
    }
    return list;
}

class SpeechTest : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        // Speech left by startup is cleared, so every test begins with nothing pending or spoken.
        host->runFrames(3);
        clearPendingSpeech();
        host->clearSpoken();
    }
};

TEST_F(SpeechTest, NumberPlaceholdersSpellOrKeepTheNumber) {
    setPendingSpeech("12.5", "Heading [N] set");
    EXPECT_EQ(words(getPendingSpeech()),
              (std::vector<std::string>{"Heading", "1", "2", "point", "5", "set"}));
    // [N] spells the number digit by digit with "point" for the dot and pads it with spaces.
    EXPECT_EQ(getPendingSpeech(), "Heading  1 2 point 5   set");
    setPendingSpeech("12.5", "Heading [n] set");
    EXPECT_EQ(words(getPendingSpeech()), (std::vector<std::string>{"Heading", "12.5", "set"}));
    setPendingSpeech("12.5", "Heading set");
    // Without a placeholder the number is still put into the text, as the word list shows.
    EXPECT_EQ(words(getPendingSpeech()), (std::vector<std::string>{"Heading", "12.5", "set"}));
    setPendingSpeech(nullptr, "Gear down");
    EXPECT_EQ(getPendingSpeech(), "Gear down");
    setPendingSpeech(nullptr, std::string(2500, 'a'));
    // A 2500-character text is cut to 1999 characters.
    EXPECT_EQ(getPendingSpeech().size(), 1999u);
}

TEST_F(SpeechTest, QueuedTextsAreSpokenInOrderAtTheStartOfTheNextFrame) {
    queueSpeech("The dataref can not be set to a value less than %s", "10");
    queueSpeech("%s", "second");
    setPendingSpeech(nullptr, "pending");
    setPendingSpeech(nullptr, "newer");
    EXPECT_TRUE(host->spokenTexts().empty());
    host->runFrame();
    EXPECT_EQ(
        host->spokenTexts(),
        (std::vector<std::string>{"The dataref can not be set to a value less than 10", "second", "newer"}));
    host->runFrame();
    EXPECT_EQ(host->spokenTexts().size(), 3u);
}

TEST_F(SpeechTest, QueuedTextIsCutAtItsLimit) {
    queueSpeech("%s", std::string(3000, 'b').c_str());
    host->runFrame();
    ASSERT_EQ(host->spokenTexts().size(), 1u);
    EXPECT_EQ(host->spokenTexts()[0].size(), 1999u);
}

struct LegacyListCase {
    const char* list;
    // Null means no number is given; an empty string means a number that is empty.
    const char* number;
    int value;
    const char* spoken;
    const char* error;
};

TEST_F(SpeechTest, LegacySlotListsChooseTheirItem) {
    // In these cases a plain item is chosen when no condition matches: 5 gives Other, and with 8,
    // 8 & 4 is 0, so Last is chosen, not First. When no item matches at all, as in "Not two[!=2]"
    // with 2, the speech becomes empty. When a number is given, the first item with a placeholder
    // is used, and a list without one leaves the speech as it was. A bracket that never closes
    // gives the error message and changes nothing.
    const LegacyListCase cases[] = {
        {"Off[=0];On[=1];Other", nullptr, 1, "On", ""},
        {"Off[=0];On[=1];Other", nullptr, 5, "Other", ""},
        {"Off[=0];On[=1];Other", nullptr, 0, "Off", ""},
        {"Low[<3];High[>=3]", nullptr, 3, "High", ""},
        {"Not two[!=2]", nullptr, 2, "", ""},
        {"Set [n];Off[=0]", nullptr, 0, "Off", ""},
        {"First;Last;Bits[&4]", nullptr, 12, "Bits", ""},
        {"First;Last;Bits[&4]", nullptr, 8, "Last", ""},
        {"Off[=0];Set to [N];Set [n]", "4", -1, "Set to  4  ", ""},
        {"Off[=0];Set [n] now", "4", -1, "Set  4  now", ""},
        {"Off[=0];On", "4", -1, "unchanged", ""},
        {"Set [n]", "", -1, "unchanged", ""},
        {"Off[=0;On", nullptr, 1, "unchanged",
         "The speech string Off[=0 has a an incomplete logic expression"},
    };
    for (const LegacyListCase& c : cases) {
        setPendingSpeech(nullptr, "unchanged");
        EXPECT_EQ(setLegacySlotSpeech(c.number, c.list, c.value), c.error) << c.list;
        EXPECT_EQ(getPendingSpeech(), c.spoken) << c.list << " with " << c.value;
    }
}

TEST_F(SpeechTest, LegacyListsHoldAtMostTwentyItems) {
    setPendingSpeech(nullptr, "unchanged");
    EXPECT_EQ(setLegacySlotSpeech(nullptr, listOf(20), 19), "");
    EXPECT_EQ(getPendingSpeech(), "Item19");
    setPendingSpeech(nullptr, "unchanged");
    EXPECT_EQ(setLegacySlotSpeech(nullptr, listOf(21), 0), "More than 20 speech strings specified");
    EXPECT_EQ(getPendingSpeech(), "unchanged");
    // Twenty semicolons make 21 empty items, which is also one too many.
    EXPECT_EQ(setLegacySlotSpeech(nullptr, ";;;;;;;;;;;;;;;;;;;;", 0),
              "More than 20 speech strings specified");
}

TEST_F(SpeechTest, SpeechSetIsTestedAgainstTheSourceWhenOneIsGiven) {
    NewDataRef battery;
    ASSERT_EQ(battery.bindByName("sim/cockpit/electrical/battery_on"), "");
    NewDataRef avionics;
    ASSERT_EQ(avionics.bindByName("sim/cockpit/electrical/avionics_on"), "");
    host->setDataRef("sim/cockpit/electrical/battery_on", 1.0);
    ConditionalSpeechSet set;
    SpeechItem on;
    on.test.type = LogicTest::kEqual;
    on.test.setCompareValue("1");
    on.Speech = "Switched on";
    set.items.push_back(on);

    // With no source given, the set is tested against the first dataref, whose value is 1.
    speakFromSpeechSet(nullptr, set, &battery, nullptr);
    EXPECT_EQ(getPendingSpeech(), "Switched on");
    clearPendingSpeech();
    // Given avionics as the source, the test runs against avionics, so nothing is spoken.
    speakFromSpeechSet(nullptr, set, &battery, &avionics);
    EXPECT_EQ(getPendingSpeech(), "");
    set.items[0].Speech = "Value [n]";
    speakFromSpeechSet("3", set, &battery, nullptr);
    EXPECT_EQ(getPendingSpeech(), "Value  3 ");
}

struct ConditionCase {
    const char* text;
    int op;
    int operand;
    bool negate;
};

// A bare number parses like [&4], with op 0 and that number as operand. Click names ignore case
// and spaces inside the brackets; a negated click name keeps only the negate flag, and a text that
// is not a number leaves the operand at 0.
TEST(LegacyConditionParseTest, ConditionTextsParse) {
    const ConditionCase cases[] = {
        {"[=1]", 1, 1, false},
        {"[!>=10]", 3, 10, true},
        {"[&4]", 0, 4, false},
        {"[< 5]", 4, 5, false},
        {"[<=5]", 5, 5, false},
        {"[>5]", 2, 5, false},
        {"7", 0, 7, false},
        {"[!=0]", 1, 0, true},
        {"RIGHT_click", 7, 0, false},
        {"[ TOP_CLICK ]", 8, 0, false},
        {"[left_click]", 6, 0, false},
        {"[BOTTOM_CLICK]", 9, 0, false},
        {"[!RIGHT_CLICK]", 0, 0, true},
        {"[=x]", 1, 0, false},
        {"", 0, 0, false},
    };
    for (const ConditionCase& c : cases) {
        LegacyCondition condition;
        parseLegacyCondition(c.text, condition);
        EXPECT_EQ(condition.op, c.op) << c.text;
        EXPECT_EQ(condition.operand, c.operand) << c.text;
        EXPECT_EQ(condition.negate, c.negate) << c.text;
    }
    EXPECT_EQ(legacyBracketText("Gear[=1]tail"), "=1");
    // Without an opening bracket the whole text comes back.
    EXPECT_EQ(legacyBracketText("Gear=1]"), "Gear=1]");
}

} // namespace
