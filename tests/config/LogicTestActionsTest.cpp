// The logic test panels' actions, run without a window: drops of dragged rows, choosing an item,
// the data-source page's Default, the offered types and which source the editor's result reads.
#include "plugin/editor/common/LogicTestActions.h"
#include "plugin/editor/common/ListDragDrop.h"
#include "plugin/model/ConditionalSpeechSet.h"
#include "tests/config/ConfigFixture.h"

namespace {

using LogicTestActionsTest = ConfigFixture;

// Each item's compare value is set to its own speech text, so a test that did not move with its
// item shows up in logicActionsOrder.
ConditionalSpeechSet logicActionsSet(const std::vector<std::string>& texts) {
    ConditionalSpeechSet set;
    for (const std::string& text : texts) {
        SpeechItem item;
        item.Speech = text;
        item.test.setCompareValue(text);
        set.items.push_back(item);
    }
    return set;
}

// Joins the speech texts and adds '!' after any item whose test no longer matches its text. An
// untouched set of four gives "abcd".
std::string logicActionsOrder(const ConditionalSpeechSet& set) {
    std::string order;
    for (const SpeechItem& item : set.items) {
        order += item.Speech + (item.test.getCompareValue() == item.Speech ? "" : "!");
    }
    return order;
}

// Only the first case reorders: rows 3 and 0 change places, giving "dbca". A drop onto the same
// row, one from another list, one from generation 6 when 7 is current, one with an index outside
// the four rows, or a bare int32 of another panel's size changes nothing. The return value reports
// whether anything moved. The selection stays on row 2 either way.
TEST_F(LogicTestActionsTest, ADropActsOnlyOnTheListItLeftInTheSameDocument) {
    ConditionalSpeechSet other = logicActionsSet({"x", "y"});
    struct Case {
        const char* name;
        int from;
        int target;
        bool fromOtherList;
        uint32_t generation;
        bool plainInt;
        const char* order;
    };
    const Case cases[] = {
        {"HandleThreeOntoZero", 3, 0, false, 7, false, "dbca"},
        {"OntoItself", 2, 2, false, 7, false, "abcd"},
        {"FromAnotherList", 1, 0, true, 7, false, "abcd"},
        {"FromAReplacedDocument", 1, 0, false, 6, false, "abcd"},
        {"RowTheListNoLongerHas", 4, 0, false, 7, false, "abcd"},
        {"OntoARowBeyondTheList", 0, 4, false, 7, false, "abcd"},
        {"BareIndexOfAnotherPanel", 1, 0, false, 7, true, "abcd"},
    };
    for (const Case& c : cases) {
        ConditionalSpeechSet set = logicActionsSet({"a", "b", "c", "d"});
        set.selectedIndex = 2;
        ListDragPayload payload;
        payload.index = c.from;
        payload.generation = c.generation;
        payload.list = c.fromOtherList ? static_cast<const void*>(&other) : static_cast<const void*>(&set);
        const int32_t bare = c.from;
        // The 7 passed here is the current generation that each payload's generation is compared
        // against.
        const bool dropped = c.plainInt ? dropLogicTest(set, &bare, sizeof bare, 7, c.target)
                                        : dropLogicTest(set, &payload, sizeof payload, 7, c.target);
        EXPECT_EQ(logicActionsOrder(set), c.order) << c.name << ": tests move with their elements";
        EXPECT_EQ(dropped, std::string(c.order) != "abcd") << c.name;
        EXPECT_EQ(set.selectedIndex, 2) << c.name;
    }
    EXPECT_EQ(logicActionsOrder(other), "xy");
}

// Index 5 does not exist among three items, so the selection reads 0 and auto-select stays on.
TEST_F(LogicTestActionsTest, ChoosingAnItemSelectsItAndSwitchesAutoSelectOff) {
    ConditionalSpeechSet set = logicActionsSet({"a", "b", "c"});
    bool autoSelect = true;
    chooseLogicTestItem(set, 5, autoSelect);
    EXPECT_EQ(set.selectedIndex, 0);
    EXPECT_TRUE(autoSelect) << "no item was chosen";
    chooseLogicTestItem(set, 2, autoSelect);
    EXPECT_EQ(set.selectedIndex, 2);
    EXPECT_FALSE(autoSelect);
}

// Turning the override on while it is already on keeps the typed name and scale. Turning it off
// clears the flag, empties the name and resets the scale factor to 1.
TEST_F(LogicTestActionsTest, DefaultDiscardsTheOverrideDatarefAndOverrideKeepsIt) {
    LogicTest test;
    setDataSourceOverride(test, true);
    test.dataSource().setName("test/float");
    test.dataSource().ScaleFactor = 10;
    setDataSourceOverride(test, true);
    EXPECT_EQ(test.dataSource().getName(), "test/float");
    setDataSourceOverride(test, false);
    EXPECT_FALSE(test.overrideDataSource);
    EXPECT_EQ(test.dataSource().getName(), "");
    EXPECT_EQ(test.dataSource().ScaleFactor, 1);
}

TEST_F(LogicTestActionsTest, ClickTypesAreOfferedOnlyWhereAllowedAndOnlyComparisonsTakeAValue) {
    // With click types allowed, 12 choices are offered; without them, 8.
    EXPECT_EQ(logicTestTypeChoices(true), 12);
    EXPECT_EQ(logicTestTypeChoices(false), 8) << "\"=\" to \"Always True\"";
    // Every type up to and including kRange uses a compare value, and every type after it does
    // not.
    for (int type = 0; type < LogicTest::kTypeCount; ++type) {
        EXPECT_EQ(usesCompareValue(type), type <= LogicTest::kRange) << type;
    }
}

// The check follows the source in use: the logic dataref when there is no override, and the
// override source when there is one. An unresolved override fails even with a bound logic dataref.
TEST_F(LogicTestActionsTest, TheResultIsShownOnlyWhenTheSourceInUseIsValid) {
    struct Case {
        const char* name;
        const char* logic;
        bool overrideSource;
        const char* source;
        bool valid;
    };
    const Case cases[] = {
        {"LogicBound", "test/int", false, "", true},
        {"NoLogic", "", false, "", false},
        {"NoLogicValidOverride", "", true, "test/float", true},
        {"LogicBoundInvalidOverride", "test/int", true, "test/unknown", false},
    };
    for (const Case& c : cases) {
        ExpressiveDataref logic;
        logic.setName(c.logic);
        logic.resolve();
        LogicTest test;
        test.overrideDataSource = c.overrideSource;
        test.dataSource().setName(c.source);
        test.dataSource().resolve();
        EXPECT_EQ(logicTestSourceValid(test, logic), c.valid) << c.name;
    }
}

} // namespace
