/*
 * Tests DatarefReadScope: while a scope object lives, the first read of each dataref element is
 * kept, and later reads in the same scope return that value even after the host changes it. A
 * write made through a dataref inside the scope is still seen by the next read.
 * DatarefReadRecording, created inside a scope, stores each distinct read in a caller-supplied
 * array. It reports itself incomplete when the array runs out of room or the evaluated expression
 * draws a random number or reads a last value. recordedReadsUnchanged, called in a later scope,
 * compares the stored reads with what the host now holds.
 */
#include "plugin/model/DatarefReadScope.h"
#include "plugin/model/Formula.h"
#include "tests/model/SimulatorFixture.h"

#include <cstdlib>
#include <string>

namespace {

class DatarefReadScopeTest : public SimulatorFixture {
  protected:
    // Builds a formula whose single variable A is bound to the named dataref, so each test
    // expression can refer to A.
    static Formula readScopeFormula(const std::string& expression, const std::string& dataref) {
        Formula formula(false);
        formula.setExpression(expression);
        FormulaVariable variable;
        variable.setName("A");
        variable.dataref.bindByName(dataref);
        formula.variables.push_back(variable);
        return formula;
    }
};

// Covers int, float, double and array elements, so every read path goes through the scope's kept
// value.
TEST_F(DatarefReadScopeTest, InAScopeEachDatarefElementIsReadOnceOfEveryKind) {
    const struct {
        const char* name; // a name with "[index]" reads one element
        double first;
        double later;
    } cases[] = {{"test/int", 3, 4},
                 {"test/float", 1.5, 2.5},
                 {"test/double", 7.25, 8.5},
                 {"test/floats[2]", 6, 9},
                 {"test/ints[1]", 11, 12}};
    for (const auto& c : cases) {
        NewDataRef dataref;
        ASSERT_EQ(dataref.bindByName(c.name), "") << c.name;
        // Drops any "[index]" part because the host takes the name and the index separately:
        // "test/floats[2]" gives "test/floats". With no bracket, find returns npos and substr
        // keeps the whole name.
        const std::string plainName = std::string(c.name).substr(0, std::string(c.name).find('['));
        const int index = dataref.getIndex();
        // Arrays are written at the bound element; scalars ignore the index.
        const auto set = [&](double value) {
            if (dataref.isArray()) {
                host.setDataRef(plainName, value, index);
            } else {
                host.setDataRef(plainName, value);
            }
        };
        set(c.first);
        {
            const DatarefReadScope scope;
            EXPECT_FLOAT_EQ(dataref.getFloat(), static_cast<float>(c.first)) << c.name;
            set(c.later);
            // The host now holds the later value, but the scope still returns the first one:
            // test/int reads 3, not 4.
            EXPECT_FLOAT_EQ(dataref.getFloat(), static_cast<float>(c.first)) << c.name << ": read once";
            // getValue is served from the same kept read, so the double 7.25 gives the integer 7.
            EXPECT_EQ(dataref.getValue().integer, static_cast<int>(c.first)) << c.name;
        }
        EXPECT_FLOAT_EQ(dataref.getFloat(), static_cast<float>(c.later)) << c.name << ": outside, read again";
        // The first scope has ended here; this one lives to the end of the loop pass and starts
        // with an empty table.
        const DatarefReadScope next;
        EXPECT_FLOAT_EQ(dataref.getFloat(), static_cast<float>(c.later))
            << c.name << ": a new scope reads again";
    }
}

// More distinct elements than the scope's table first holds: it grows, and every element read
// before still gives the value it was read with.
TEST_F(DatarefReadScopeTest, ReadsBeyondTheFirstTableSizeKeepEveryEarlierValue) {
    // Each element holds its own index, so a kept value that was overwritten or moved while the
    // table grew shows up as a wrong number.
    constexpr int kElements = 600;
    define("test/many", xplmType_FloatArray, kElements, true);
    const XPLMDataRef many = XPLMFindDataRef("test/many");
    ASSERT_NE(many, nullptr);
    for (int i = 0; i < kElements; ++i)
        host.setDataRef("test/many", i, i);
    const DatarefReadScope scope;
    for (int i = 0; i < kElements; ++i)
        ASSERT_EQ(readDatavfElement(many, i), static_cast<float>(i));
    // Every element now differs on the host, so any element read from the host a second time
    // breaks the match.
    for (int i = 0; i < kElements; ++i)
        host.setDataRef("test/many", -1, i);
    int readAgain = 0;
    for (int i = 0; i < kElements; ++i)
        readAgain += readDatavfElement(many, i) != static_cast<float>(i) ? 1 : 0;
    EXPECT_EQ(readAgain, 0) << "elements read from X-Plane a second time in one scope";
}

TEST_F(DatarefReadScopeTest, AWriteThroughADatarefIsSeenByTheNextReadInTheScope) {
    NewDataRef result;
    ASSERT_EQ(result.bindByName("test/float"), "");
    // The copy is bound to the same element, so it shares that element's entry in the scope.
    NewDataRef reader = result;
    host.setDataRef("test/float", 1);
    const DatarefReadScope scope;
    EXPECT_EQ(reader.getFloat(), 1.0f);
    // Writing through one copy must update the kept value; otherwise the reader would still see 1.
    result.setFloat(5);
    EXPECT_EQ(reader.getFloat(), 5.0f) << "a formula reading another's result sees the new value";
}

TEST_F(DatarefReadScopeTest, ARecordingKeepsTheDistinctReadsAndSeesTheirChanges) {
    NewDataRef a;
    NewDataRef b;
    ASSERT_EQ(a.bindByName("test/int"), "");
    ASSERT_EQ(b.bindByName("test/floats[3]"), "");
    host.setDataRef("test/int", 2);
    // Two slots are enough for the two distinct elements read below.
    RecordedRead reads[2];
    int count = 0;
    {
        const DatarefReadScope scope;
        DatarefReadRecording recording(reads, 2);
        a.getInt();
        b.getFloat();
        // A repeat read of a's element is not stored a second time, so the count stays at 2.
        a.getValue();
        count = recording.count();
        EXPECT_TRUE(recording.complete());
    }
    EXPECT_EQ(count, 2) << "a read repeated is kept once";
    {
        // A fresh scope makes the comparison read the host again instead of the kept values.
        const DatarefReadScope scope;
        EXPECT_TRUE(recordedReadsUnchanged(reads, count));
    }
    // A change of the first read or of the last one is seen.
    for (int changed = 0; changed < 2; ++changed) {
        // On the first pass only the int moves, to 3. On the second it is back at 2 and the float
        // element is set to 1.
        host.setDataRef("test/int", changed == 0 ? 3 : 2);
        host.setDataRef("test/floats", changed == 1 ? 1 : 0, 3);
        const DatarefReadScope scope;
        EXPECT_FALSE(recordedReadsUnchanged(reads, count)) << "read " << changed;
    }
    const DatarefReadScope scope;

    // One slot cannot hold the two distinct reads that follow, so the recording must report that
    // it is incomplete.
    RecordedRead one[1];
    DatarefReadRecording full(one, 1);
    a.getInt();
    b.getInt();
    EXPECT_FALSE(full.complete()) << "more reads than room";
}

TEST_F(DatarefReadScopeTest, ARecordingOfARandomExpressionIsIncomplete) {
    const struct {
        const char* expression;
        bool complete;
    } cases[] = {{"A * 2 + ROUND(A)", true}, {"A + RND(1000)", false}, {"RANDOM(A)", false}};
    host.setDataRef("test/int", 3);
    for (const auto& c : cases) {
        Formula formula = readScopeFormula(c.expression, "test/int");
        const DatarefReadScope scope;
        RecordedRead reads[2];
        DatarefReadRecording recording(reads, 2);
        // Evaluating twice within one scope reads A twice, which must still fit in two slots.
        formula.evaluate();
        formula.evaluate();
        EXPECT_EQ(recording.complete(), c.complete) << c.expression;
    }
}

// The last value is whatever the previous evaluation left, which the reads do not tell.
TEST_F(DatarefReadScopeTest, ARecordingOfAnExpressionReadingALastValueIsIncomplete) {
    const struct {
        const char* expression;
        bool complete;
    } cases[] = {{"A - LastValueOf_A", false}, {"lastvalueof_a", false}, {"A * 2", true}};
    host.setDataRef("test/int", 3);
    for (const auto& c : cases) {
        Formula formula = readScopeFormula(c.expression, "test/int");
        // This evaluation outside the scope leaves a last value for the recorded evaluation to
        // read.
        formula.evaluate();
        const DatarefReadScope scope;
        RecordedRead reads[2];
        DatarefReadRecording recording(reads, 2);
        formula.evaluate();
        EXPECT_EQ(recording.complete(), c.complete) << c.expression;
    }
}

TEST_F(DatarefReadScopeTest, AnUnchangedExpressionKeepsItsResultButRandomDrawsAgain) {
    host.setDataRef("test/int", 3);
    // With A = 3 the result is 3 * 2 = 6; after A changes to 4 it is 8.
    Formula fixed = readScopeFormula("A * 2", "test/int");
    fixed.evaluate();
    EXPECT_EQ(fixed.getStoredResult(), 6.0f);
    host.setDataRef("test/int", 4);
    fixed.evaluate();
    EXPECT_EQ(fixed.getStoredResult(), 8.0f) << "a changed input runs the expression again";

    Formula random = readScopeFormula("RND(1000000) + A", "test/int");
    // Seeds std::rand so the run can be repeated.
    std::srand(7);
    random.evaluate();
    const float first = random.getStoredResult();
    random.evaluate();
    // A stays 3, so only the random draw can change the result between the two evaluations.
    EXPECT_NE(random.getStoredResult(), first) << "the same inputs, a new draw";
}

} // namespace
