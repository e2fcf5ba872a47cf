/*
 * Checks how a logic test compares a dataref's value with its compare text, for each test type,
 * with negation and scaling, and for unbound and overridden data sources. Each case binds a test
 * dataref by name, with an optional scale, and sets its value through the simulated host before
 * evaluating. Click types read the click-area bits passed in, descriptions are written only while
 * the fixture reports an editor open, and legacy conditions are evaluated through their own
 * function.
 */
#include "plugin/model/LogicTest.h"
#include "tests/model/DecimalCommaLocale.h"
#include "tests/model/KeyModelFixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using LogicTestTest = KeyModelFixture;

struct EvaluateCase {
    const char* dataref; // "" for an unbound dataref
    double value;
    int scale;
    int type;
    const char* compare;
    bool negate;
    bool expected;
};

TEST_F(LogicTestTest, EvaluateOverIntFloatScaledDualAndUnboundDatarefs) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked cases: And on 6 with 4 is 6 & 4 = 4, nonzero, so true, and the float 6.9 is read as 6
    // first. Range "5" alone has upper bound 0, so 0 lies outside 5..0. Compare text that does not
    // parse, such as "junk", reads as 0, so 7 > 0 holds.
    const EvaluateCase cases[] = {
        // int dataref, int and float comparisons
        {"test/int", 1, 1, LogicTest::kEqual, "1", false, true},
        {"test/int", 1, 1, LogicTest::kEqual, "1", true, false},
        {"test/int", 1, 1, LogicTest::kEqual, "1.0", false, true},
        {"test/int", 1, 1, LogicTest::kEqual, "1.5", false, false},
        {"test/int", 3, 1, LogicTest::kLessThan, "5", false, true},
        {"test/int", 5, 1, LogicTest::kLessOrEqual, "5", false, true},
        {"test/int", 5, 1, LogicTest::kGreaterOrEqual, "6", false, false},
        {"test/int", 7, 1, LogicTest::kGreaterThan, "6", false, true},
        {"test/int", 7, 1, LogicTest::kGreaterThan, "junk", false, true},
        // And is a bit test on the integer value
        {"test/int", 4, 1, LogicTest::kAnd, "4", false, true},
        {"test/int", 5, 1, LogicTest::kAnd, "4", false, true},
        {"test/int", 6, 1, LogicTest::kAnd, "4", false, true},
        {"test/int", 7, 1, LogicTest::kAnd, "4", false, true},
        {"test/int", 12, 1, LogicTest::kAnd, "4", false, true},
        {"test/int", 8, 1, LogicTest::kAnd, "4", false, false},
        {"test/int", 8, 1, LogicTest::kAnd, "4", true, true},
        {"test/float", 6.9, 1, LogicTest::kAnd, "4", false, true},
        // Range is inclusive at both ends
        {"test/int", 5, 1, LogicTest::kRange, "5 10", false, true},
        {"test/int", 10, 1, LogicTest::kRange, "5 10", false, true},
        {"test/int", 11, 1, LogicTest::kRange, "5 10", false, false},
        {"test/int", 11, 1, LogicTest::kRange, "5 10", true, true},
        {"test/float", 10.5, 1, LogicTest::kRange, "5 10", false, false},
        {"test/float", 5.0, 1, LogicTest::kRange, "5 10", false, true},
        {"test/int", 0, 1, LogicTest::kRange, "5", false, false}, // upper bound 0
        // a float dataref compares as float whatever the text holds
        {"test/float", 0.5, 1, LogicTest::kGreaterThan, "0", false, true},
        {"test/float", 0.5, 1, LogicTest::kEqual, "0", false, false},
        {"test/double", 2.25, 1, LogicTest::kEqual, "2.25", false, true},
        // scaled float datarefs compare the truncated scaled value as int
        {"test/float", 29.92, 100, LogicTest::kEqual, "2992", false, true},
        {"test/float", 29.92, 100, LogicTest::kRange, "2990 2995", false, true},
        {"test/float", 29.92, 100, LogicTest::kRange, "2993.9 2995", false, false},
        {"test/float", 29.92, 100, LogicTest::kGreaterThan, "2991.9", false, true},
        // dual-typed: int without a point in the text, float with one
        {"test/dual", 2.5, 1, LogicTest::kEqual, "2", false, true},
        {"test/dual", 2.5, 1, LogicTest::kEqual, "2.5", false, true},
        {"test/dual", 2.5, 1, LogicTest::kGreaterThan, "2", false, false},
        {"test/dual", 2.5, 1, LogicTest::kRange, "2.1 2.6", false, true},
        // unbound: the Compare Value reads 1, and Negate does not apply
        {"", 0, 1, LogicTest::kEqual, "1", false, true},
        {"", 0, 1, LogicTest::kEqual, "1", true, true},
        {"", 0, 1, LogicTest::kEqual, "2", false, false},
        {"", 0, 1, LogicTest::kGreaterThan, "", true, false},
        // Always True, and click types through plain evaluate
        {"test/int", 0, 1, LogicTest::kAlwaysTrue, "", false, true},
        {"test/int", 0, 1, LogicTest::kAlwaysTrue, "", true, false},
        {"", 0, 1, LogicTest::kAlwaysTrue, "5", false, true},
        {"test/int", 0, 1, LogicTest::kRightClick, "", false, false},
        {"test/int", 0, 1, LogicTest::kRightClick, "", true, true},
        // conversions that saturate instead of overflowing
        {"test/float", 3e9, 10, LogicTest::kRange, "1e30 1e31", false, true},
        {"test/float", nan, 2, LogicTest::kEqual, "0", false, true},
        {"test/float", -3e9, 10, LogicTest::kLessOrEqual, "-1e20", false, true},
        {"test/int", 1, 1, LogicTest::kEqual, "99999999999999999999", false, false},
    };
    // Saturation: 3e9 * 10 and both bounds 1e30 and 1e31 clamp to the largest int, so the value
    // lies in the range. NaN * 2 reads as 0. -3e9 * 10 and -1e20 both clamp to the smallest int.
    for (const EvaluateCase& c : cases) {
        NewDataRef dataref;
        // An empty name leaves the dataref unbound, where the compare value must read 1 and Negate
        // is not applied.
        if (*c.dataref != '\0') {
            // The scale is applied before comparing: 29.92 x 100 compares as the truncated 2992. A
            // dual-typed dataref is read as an int, 2.5 as 2, when the compare text has no point,
            // and as a float when it has one.
            dataref = bound(c.dataref, c.scale);
            ASSERT_TRUE(host.setDataRef(c.dataref, c.value)) << c.dataref;
        }
        LogicTest test(c.type, c.compare);
        test.negate = c.negate;
        EXPECT_EQ(test.evaluate(&dataref), c.expected)
            << c.dataref << " = " << c.value << " x" << c.scale << " type " << c.type << " \"" << c.compare
            << "\" negate " << c.negate;
    }
}

TEST_F(LogicTestTest, CompareValueIsReadInTheCLocale) {
    // The test only means something while a decimal-comma locale is active, so it is skipped
    // otherwise.
    DecimalCommaLocale comma;
    if (!comma.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    NewDataRef dataref = bound("test/float");
    host.setDataRef("test/float", 1.5);
    // 1.5 and the bounds 1.25 and 1.75 must still parse with a point.
    EXPECT_TRUE(LogicTest(LogicTest::kEqual, "1.5").evaluate(&dataref));
    EXPECT_TRUE(LogicTest(LogicTest::kRange, "1.25 1.75").evaluate(&dataref));
}

TEST_F(LogicTestTest, OverrideDataSourceReplacesTheCallersDataref) {
    host.setDataRef("test/int", 3);
    NewDataRef callers = bound("test/float");
    LogicTest test(LogicTest::kEqual, "3");
    // The caller's float dataref does not equal 3, and with nullptr the unbound rule applies,
    // where 3 is not 1.
    EXPECT_FALSE(test.evaluate(&callers));
    EXPECT_FALSE(test.evaluate(nullptr));

    test.overrideDataSource = true;
    EXPECT_FALSE(test.evaluate(&callers)) << "no data source yet: the unbound rule";
    EXPECT_EQ(test.existingDataSource(), nullptr) << "evaluating creates no data source";
    test.dataSource().bindByName("test/int");
    // Once bound, the test's own source, test/int = 3, is used whatever the caller passes, nullptr
    // included.
    EXPECT_TRUE(test.evaluate(&callers));
    EXPECT_TRUE(test.evaluate(nullptr));

    test.overrideDataSource = false;
    // With the override off, the caller's dataref is used again.
    EXPECT_FALSE(test.evaluate(&callers));
}

TEST_F(LogicTestTest, CopiesOwnTheirDataSource) {
    LogicTest original(LogicTest::kEqual, "3");
    original.overrideDataSource = true;
    original.dataSource().bindByName("test/int");
    LogicTest copy = original;
    // Resetting the original's source leaves the copy's binding in place, so each test owns a
    // separate source.
    original.dataSource().reset();
    ASSERT_NE(copy.existingDataSource(), nullptr);
    EXPECT_EQ(copy.existingDataSource()->getName(), "test/int");
    host.setDataRef("test/int", 3);
    EXPECT_TRUE(copy.evaluate(nullptr));
    EXPECT_FALSE(original.evaluate(nullptr));
}

TEST_F(LogicTestTest, CompareValueKeepsItsFirst49Bytes) {
    LogicTest test(LogicTest::kEqual, std::string(60, '7'));
    // 60 sevens keep their first 49.
    EXPECT_EQ(test.getCompareValue(), std::string(49, '7'));
    // 48 bytes plus a two-byte character would need 50, so the character is dropped whole rather
    // than split.
    test.setCompareValue(std::string(48, 'a') + "\xC3\xA9"); // the two-byte character does not fit
    EXPECT_EQ(test.getCompareValue(), std::string(48, 'a'));
}

struct ClickCase {
    int type;
    int bits;
    bool negate;
    bool expected;
    const char* description;
};

TEST_F(LogicTestTest, ClickTypesTestTheClickAreaAndIgnoreNegate) {
    // Each click type reads only the bits passed in, and Negate does not change the result: Right
    // Click with negate still holds on bits 1.
    const ClickCase cases[] = {
        {LogicTest::kRightClick, 1, false, true, "(Right Click)"},
        {LogicTest::kRightClick, 1, true, true, "(Right Click)"},
        {LogicTest::kRightClick, 2, false, false, ""},
        {LogicTest::kLeftClick, 0, false, true, "(Left Click)"},
        {LogicTest::kLeftClick, 3, true, false, ""},
        {LogicTest::kTopClick, 1, false, true, "(Top Click)"},
        {LogicTest::kTopClick, 2, false, false, ""},
        {LogicTest::kBottomClick, 3, false, true, "(Bottom Click)"},
    };
    NewDataRef dataref = bound("test/int");
    for (const ClickCase& c : cases) {
        LogicTest test(c.type, "");
        test.negate = c.negate;
        EXPECT_EQ(test.evaluateWithClickArea(&dataref, c.bits), c.expected) << c.type << " bits " << c.bits;
        EXPECT_EQ(test.description, c.description) << "written with no editor open";
    }
    // Types other than clicks ignore the bits and evaluate the dataref.
    host.setDataRef("test/int", 2);
    EXPECT_TRUE(LogicTest(LogicTest::kEqual, "2").evaluateWithClickArea(&dataref, 1))
        << "other types evaluate";
}

TEST_F(LogicTestTest, DescriptionsAreWrittenOnlyWhileAnEditorIsOpen) {
    NewDataRef integer = bound("test/int");
    NewDataRef real = bound("test/float");
    host.setDataRef("test/int", 3);
    host.setDataRef("test/float", 10.5);

    LogicTest equal(LogicTest::kEqual, "5");
    equal.negate = true;
    equal.evaluate(&integer);
    // No editor is open yet, so evaluating writes no description.
    EXPECT_EQ(equal.description, "");

    editorOpen = true;
    equal.evaluate(&integer);
    // An int dataref prints as an integer, and Negate adds NOT before the operator.
    EXPECT_EQ(equal.description, "( 3 NOT = 5 )");

    LogicTest intRange(LogicTest::kRange, "1 4");
    intRange.evaluate(&integer);
    EXPECT_EQ(intRange.description, "( 3 RANGE 1 4 )");

    LogicTest greater(LogicTest::kGreaterThan, "2");
    greater.evaluate(&real);
    // A float dataref prints both sides with six decimals.
    EXPECT_EQ(greater.description, "( 10.500000 > 2.000000 )");

    LogicTest floatRange(LogicTest::kRange, "5 10");
    floatRange.negate = true;
    floatRange.evaluate(&real);
    EXPECT_EQ(floatRange.description, "( 10.500000 NOT RANGE 5.000000 10.000000)");

    LogicTest always(LogicTest::kAlwaysTrue, "");
    always.negate = true;
    always.evaluate(&integer);
    // Always True with Negate writes NOT before the type's name.
    EXPECT_EQ(always.description, "NOT  (Always True)");
}

TEST_F(LogicTestTest, TypeNames) {
    int count = 0;
    // count is an out parameter, set to the number of names.
    const char* const* names = getLogicTestTypeNames(count);
    ASSERT_EQ(count, 12);
    EXPECT_STREQ(names[0], "=");
    EXPECT_STREQ(names[5], "AND");
    EXPECT_STREQ(names[6], "RANGE");
    EXPECT_STREQ(names[11], "Bottom Click");
}

struct LegacyCase {
    int op;
    int operand;
    bool negate;
    int value;
    int clickBits;
    bool expected;
};

TEST_F(LogicTestTest, LegacyConditions) {
    const LegacyCase cases[] = {
        {0, 4, false, 12, 0, true}, {0, 4, false, 8, 0, false},   {1, 7, false, 7, 0, true},
        {2, 7, false, 7, 0, false}, {3, 10, true, 9, 0, true},    {3, 10, true, 10, 0, false},
        {4, 10, false, 9, 0, true}, {5, 10, false, 11, 0, false}, {6, 0, false, 0, 0, true},
        {7, 0, false, 0, 1, true},  {7, 0, true, 0, 1, false},    {8, 0, false, 0, 2, false},
        {9, 0, false, 0, 2, true},  {10, 0, false, 0, 0, false},  {10, 0, true, 0, 0, true},
    };
    for (const LegacyCase& c : cases) {
        // clickArea is what the fixture's service reports as the click area, so it is set before
        // each case; the click-type operators depend on it.
        clickArea = c.clickBits;
        EXPECT_EQ(testLegacyCondition(c.value, LegacyCondition{c.op, c.operand, c.negate}), c.expected)
            << "op " << c.op << " operand " << c.operand << " value " << c.value;
    }
}

} // namespace
