/*
 * Tests ExpressiveCommand against the host datarefs, numeric buffer and clear counter that
 * SimulatorFixture provides. Each test builds a named command through the command helper, sets
 * flags, then calls evaluate with true for a key press or false for a release and checks the
 * returned error text, the datarefs written and the state of the buffer. Error texts each start
 * with a line break and are joined in one string. The last two tests check that the fingerprint
 * follows the content and that JSON reading and writing round-trips and reports bad records.
 */
#include "plugin/model/ExpressiveCommand.h"
#include "tests/model/SimulatorFixture.h"

#include <string>
#include <utility>

namespace {

class ExpressiveCommandTest : public SimulatorFixture {
  protected:
    // An empty result name leaves the result dataref unbound, for the tests that check a missing
    // result.
    ExpressiveCommand command(const std::string& expression, const std::string& result) {
        ExpressiveCommand c;
        c.Name = "cmd";
        c.setExpression(expression);
        if (!result.empty())
            c.resultDataref.bindByName(result);
        return c;
    }
};

TEST_F(ExpressiveCommandTest, ReadsAndEmptiesTheNumericBuffer) {
    ExpressiveCommand c = command("qnt_number_buffer_value*10 + QNT_NUMBER_BUFFER_LENGTH", "test/float");
    c.AllowNumberBufferInput = true;
    numericBuffer = "12";
    // Buffer "12" gives value 12 and length 2, so the result is 12 * 10 + 2 = 122; an empty string
    // means no error.
    EXPECT_EQ(c.evaluate(true), "");
    EXPECT_EQ(host.getDataRef("test/float"), 122);
    EXPECT_EQ(numericBuffer, "");
    // Reading the buffer empties it through exactly one clear.
    EXPECT_EQ(bufferClears, 1);

    numericBuffer = "7";
    c.AllowNumberBufferInput = false;
    c.evaluate(true);
    // With buffer input off the buffer is left untouched.
    EXPECT_EQ(numericBuffer, "7");
}

TEST_F(ExpressiveCommandTest, DualTriggerSeesKeyDownAndRelease) {
    // With DualTrigger set, qnt_key_down is 1 on the press and 0 on the release, so one command
    // can act on both.
    ExpressiveCommand c = command("IF(qnt_key_down, 1, 0)", "test/int");
    c.DualTrigger = true;
    c.evaluate(true);
    EXPECT_EQ(host.getDataRef("test/int"), 1);
    EXPECT_TRUE(c.keyDownLatch);
    c.evaluate(false);
    EXPECT_EQ(host.getDataRef("test/int"), 0);
    EXPECT_FALSE(c.keyDownLatch);
    // Press and release share one compiled program.
    EXPECT_EQ(c.getCompileCount(), 1u);
}

TEST_F(ExpressiveCommandTest, ResultDatarefProblems) {
    ExpressiveCommand none = command("1", "");
    none.AllowNumberBufferInput = true;
    numericBuffer = "5";
    EXPECT_EQ(none.evaluate(true), "\nYou must specify a result dataref");
    // The buffer is emptied even though the missing result stops the evaluation.
    EXPECT_EQ(numericBuffer, "");

    EXPECT_EQ(command("1", "test/readonly").evaluate(true), "\nRead Only Result dataref: test/readonly");
    ExpressiveCommand unbound = command("1", "");
    unbound.resultDataref.setName("no/such");
    EXPECT_EQ(unbound.evaluate(true), "\nInvalid Result dataref: no/such");
}

TEST_F(ExpressiveCommandTest, WritesSlavesThatCanTakeTheValue) {
    ExpressiveCommand c = command("4", "test/float");
    NewDataRef readOnly, writable;
    readOnly.bindByName("test/readonly");
    writable.bindByName("test/double");
    c.resultDataref.slaveDatarefs = {readOnly, writable};
    EXPECT_EQ(c.evaluate(true), "\nRead Only Result dataref: test/readonly");
    EXPECT_EQ(host.getDataRef("test/float"), 4);
    // The read-only slave is reported, but the main result and the writable slave still receive 4
    // while the read-only one keeps 0.
    EXPECT_EQ(host.getDataRef("test/double"), 4);
    EXPECT_EQ(host.getDataRef("test/readonly"), 0);
}

TEST_F(ExpressiveCommandTest, SyntaxErrorsWriteNothing) {
    host.setDataRef("test/float", 9);
    ExpressiveCommand c = command("1+", "test/float");
    c.AllowNumberBufferInput = true;
    numericBuffer = "3";
    EXPECT_EQ(c.evaluate(true), "\nExpression Error: Syntax error in <1+> in expression <1+>");
    EXPECT_EQ(host.getDataRef("test/float"), 9);
    // A syntax error writes no result yet still empties the buffer.
    EXPECT_EQ(numericBuffer, "");
}

TEST_F(ExpressiveCommandTest, AResultThatIsNotAFiniteNumberIsReportedAndNotWritten) {
    host.setDataRef("test/float", 9);
    const std::pair<const char*, const char*> cases[] = {
        {"10^400", "inf"}, {"-10^400", "-inf"}, {"NAN", "nan"}};
    for (const auto& [expression, shown] : cases) {
        // 10^400 overflows a double to infinity; each such result is reported with its printed
        // form and test/float keeps 9.
        EXPECT_EQ(command(expression, "test/float").evaluate(true),
                  std::string("\nThe result is not a number a dataref can take: ") + shown);
        EXPECT_EQ(host.getDataRef("test/float"), 9) << expression;
    }
}

TEST_F(ExpressiveCommandTest, VariablesAndTheirProblems) {
    host.setDataRef("test/int", 6);
    ExpressiveCommand c = command("a*2+b", "test/float");
    FormulaVariable a, b;
    a.setName("a");
    a.dataref.bindByName("test/int");
    b.setName("b");
    b.dataref.bindByName("no/such");
    c.variables = {a, b};
    EXPECT_EQ(c.evaluate(true), "\nInvalid dataref for variable: b");
    // a reads 6 and the unbound b counts as zero, so 6 * 2 + 0 = 12 is written while b's problem
    // is reported.
    EXPECT_EQ(host.getDataRef("test/float"), 12);
    c.setExpression("LastValueOf_a");
    // A command offers no LastValueOf_ name for its variables, so the name is unknown and the
    // binding error for b comes first.
    EXPECT_EQ(c.evaluate(true), "\nInvalid dataref for variable: b\nExpression Error: Syntax error in "
                                "<LASTVALUEOF_A> in expression <LastValueOf_a>");
}

TEST_F(ExpressiveCommandTest, FingerprintFollowsTheContent) {
    ExpressiveCommand first = command("1+1", "test/float");
    ExpressiveCommand second = command("1+1", "test/float");
    first.updateFingerprint();
    second.updateFingerprint();
    // The fingerprint is 32 characters and equal for commands of equal content.
    EXPECT_EQ(first.fingerprint.size(), 32u);
    EXPECT_EQ(first.fingerprint, second.fingerprint);
    second.DualTrigger = true;
    second.updateFingerprint();
    EXPECT_NE(first.fingerprint, second.fingerprint);
    // Copy assignment brings second back to first's content, so the next difference comes from
    // Comments alone.
    second = first;
    second.Comments = "changed";
    second.updateFingerprint();
    EXPECT_NE(first.fingerprint, second.fingerprint);
}

TEST_F(ExpressiveCommandTest, JsonRoundTripAndReports) {
    ExpressiveCommand c = command("a // comment\n+1", "test/float");
    c.Comments = "c";
    c.AllowNumberBufferInput = true;
    for (int i = 0; i < 12; ++i) {
        FormulaVariable v;
        v.setName("v" + std::to_string(i));
        c.variables.push_back(v);
    }
    const nlohmann::json written = c.toJson();
    ExpressiveCommand read;
    read.fromJson(written);
    ASSERT_EQ(read.variables.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(read.variables[i].getName(), "v" + std::to_string(i));
    // The comment and its line break are stripped from the prepared expression: "a // comment\n+1"
    // becomes "a +1".
    EXPECT_EQ(read.getPreparedExpression(), "a +1");
    EXPECT_TRUE(read.AllowNumberBufferInput);
    // Writing what was read gives the same JSON, so no field is lost or changed on the way.
    EXPECT_EQ(read.toJson(), written);

    ExpressiveCommand noResult;
    // A record without a result dataref is accepted without an error text.
    EXPECT_EQ(noResult.fromJson({{"Name", "x"}}), "");
    nlohmann::json emptyResult = written;
    emptyResult["Result Dataref"]["Dataref Name"] = "";
    emptyResult.erase("Variables");
    // An empty result name is reported as not writable, with no name after the colon.
    EXPECT_EQ(noResult.fromJson(emptyResult), "[ERROR] The result dataref must be writable\n");
    emptyResult["Result Dataref"]["Dataref Name"] = "test/readonly";
    EXPECT_EQ(noResult.fromJson(emptyResult), "[ERROR] The result dataref must be writable: test/readonly\n");
    // JSON that is not an object gives only the general reading error.
    EXPECT_EQ(noResult.fromJson(nlohmann::json("text")),
              "[ERROR] Unexpected error while reading Expressive Command\n");
}

} // namespace
