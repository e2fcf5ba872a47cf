/*
 * Tests Formula, which evaluates an expression over variables bound to simulator datarefs, keeps
 * the last good result and may write it to a result dataref, and also tests
 * stripExpressionComments. The datarefs come from SimulatorFixture's host; tests set them with
 * setDataRef, evaluate, and check the returned error text, getStoredResult, the compile count and
 * the host. Further tests cover case-insensitive variable names, recompiling only on change, text
 * results shaped by a format, the collected error text, and JSON writing and reading with its
 * length cuts, result checks and variable order.
 */
#include "plugin/model/Formula.h"
#include "plugin/model/CommentStripping.h"
#include "plugin/model/ExpressiveDataref.h"
#include "tests/model/SimulatorFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class FormulaTest : public SimulatorFixture {
  protected:
    // A variable bound to a dataref of the simulator.
    static FormulaVariable variable(const std::string& name, const std::string& dataref) {
        FormulaVariable v;
        v.setName(name);
        v.dataref.bindByName(dataref);
        return v;
    }

    // A dataref record in the form fromJson reads, with no limits and no increment.
    static nlohmann::json datarefRecord(const std::string& name) {
        return {{"Dataref Name", name},   {"Dataref Index", 0},      {"Min", ""}, {"Max", ""},
                {"Increment Amount", ""}, {"Increment Mode", "None"}};
    }
};

TEST(CommentStripping, CommentsGoWithTheirLineBreak) {
    // A comment runs from // to the end of its line and takes the line break with it, so "*2"
    // joins the line before.
    EXPECT_EQ(stripExpressionComments("A+B // add them\n*2"), "A+B *2");
    EXPECT_EQ(stripExpressionComments("A/B/C"), "A/B/C");
    // A text of comment only becomes empty, also with no closing line break.
    EXPECT_EQ(stripExpressionComments("// all comment"), "");
    EXPECT_EQ(stripExpressionComments("1 ///x\n+1//y\n"), "1 +1");
    EXPECT_EQ(stripExpressionComments(""), "");
}

// LastValueOf_a holds the value a had before its latest change: 0 until a first reads 2, then 2
// once a becomes 5, and still 2 while a stays 5.
TEST_F(FormulaTest, EvaluatesOverBoundVariablesAndTracksLastValues) {
    host.setDataRef("test/float", 2);
    host.setDataRef("test/int", 3);
    Formula formula;
    formula.variables.push_back(variable("a", "test/float"));
    formula.variables.push_back(variable("b", "test/int"));
    formula.setExpression("a*b + LastValueOf_a");
    EXPECT_EQ(formula.evaluate(), "");
    EXPECT_EQ(formula.getStoredResult(), 6.0f); // last value of a is still 0

    host.setDataRef("test/float", 5);
    EXPECT_EQ(formula.evaluate(), "");
    EXPECT_EQ(formula.getStoredResult(), 17.0f); // 5*3 + 2
    EXPECT_EQ(formula.evaluate(), "");
    EXPECT_EQ(formula.getStoredResult(), 17.0f); // no change: the last value stays 2
    // Three evaluations share one compile, since neither the text nor the variables changed.
    EXPECT_EQ(formula.getCompileCount(), 1u);
}

TEST_F(FormulaTest, UnboundVariablesCountAsZeroAndHaveNoLastValue) {
    Formula formula;
    formula.variables.push_back(variable("gone", "no/such"));
    formula.setExpression("gone+1");
    // An unbound variable is reported but counts as zero, so gone+1 gives 1.
    EXPECT_EQ(formula.evaluate(), "\nInvalid dataref for variable: gone");
    EXPECT_EQ(formula.getStoredResult(), 1.0f);
    formula.setExpression("LastValueOf_gone+1");
    // Unbound variables get no LastValueOf_ name, so the text fails and the stored result keeps 1.
    EXPECT_EQ(formula.evaluate(),
              "\nInvalid dataref for variable: gone\nExpression Error: Syntax error in <LASTVALUEOF_GONE> in "
              "expression <LastValueOf_gone+1>");
    EXPECT_EQ(formula.getStoredResult(), 1.0f);
}

TEST_F(FormulaTest, VariablesOverrideDefaultsAndShareNamesCaseInsensitively) {
    host.setDataRef("test/float", 4);
    host.setDataRef("test/int", 9);
    Formula formula;
    formula.variables.push_back(variable("pi", "test/float"));
    formula.setExpression("PI*2");
    formula.evaluate();
    // A variable named pi takes the place of the built-in constant: 4 * 2 = 8.
    EXPECT_EQ(formula.getStoredResult(), 8.0f);

    formula.variables.push_back(variable("PI", "test/int"));
    formula.evaluate();
    // "PI" matches "pi" regardless of case, and the value from the later variable is used: 9 * 2 =
    // 18.
    EXPECT_EQ(formula.getStoredResult(), 18.0f);
}

TEST_F(FormulaTest, ARefusedVariableNameStopsTheEvaluation) {
    host.setDataRef("test/float", 1);
    host.setDataRef("test/int", 1);
    Formula formula;
    formula.variables.push_back(variable("ok", "test/float"));
    formula.variables.push_back(variable("bad name", "test/int"));
    formula.setExpression("ok");
    // A name the parser refuses stops the whole evaluation with the parser's message.
    EXPECT_EQ(formula.evaluate(), "\nExpression Error: bad name is not a valid function or variable name.");
    EXPECT_EQ(formula.variables[1].currentValue, 1.0f); // read before the parser refused it
}

TEST_F(FormulaTest, ErrorsKeepThePreviousResult) {
    Formula formula;
    // With no text the stored result stays at its initial 0.
    EXPECT_EQ(formula.evaluate(), "\nExpression Error: Expression is empty.");
    EXPECT_EQ(formula.getStoredResult(), 0.0f);
    formula.setExpression("6*7");
    formula.evaluate();
    formula.setExpression("1/0");
    EXPECT_EQ(formula.evaluate(), "\nExpression Error: Division by Zero");
    // The failed evaluation keeps 42 from "6*7" and records its error text for getLastErrorText.
    EXPECT_EQ(formula.getStoredResult(), 42.0f);
    EXPECT_EQ(formula.getLastErrorText(), "\nExpression Error: Division by Zero");
}

TEST_F(FormulaTest, RecompilesOnlyWhenTextOrVariablesChange) {
    host.setDataRef("test/float", 1);
    Formula formula;
    formula.variables.push_back(variable("a", "test/float"));
    formula.setExpression("ROUND(a*2.6)");
    for (int i = 0; i < 100; ++i)
        formula.evaluate();
    // a = 1 gives ROUND(2.6) = 3 on every one of the 100 evaluations.
    EXPECT_EQ(formula.getStoredResult(), 3.0f);
    EXPECT_EQ(formula.getCompileCount(), 1u);

    formula.variables[0].setName("b");
    formula.setExpression("ROUND(b*2.6)");
    formula.evaluate();
    // Renaming the variable with the new text forces a second compile.
    EXPECT_EQ(formula.getCompileCount(), 2u);
    formula.variables[0].dataref.bindByName("no/such");
    formula.evaluate();
    // Rebinding a variable's dataref also counts as a change and forces a third compile.
    EXPECT_EQ(formula.getCompileCount(), 3u);

    Formula copy(formula); // a copy compiles for itself
    copy.evaluate();
    // The copy's count starts over and reaches 1 after its own evaluation.
    EXPECT_EQ(copy.getCompileCount(), 1u);
}

TEST_F(FormulaTest, GlobalFormulasWriteTheirResultDataref) {
    Formula formula;
    formula.setExpression("3.14159");
    formula.resultDataref.bindByName("test/double");
    EXPECT_EQ(formula.evaluate(), "");
    // EXPECT_NEAR allows for the value passing through a double dataref.
    EXPECT_NEAR(host.getDataRef("test/double"), 3.14159, 1e-6);

    formula.resultDataref.bindByName("test/readonly");
    EXPECT_EQ(formula.evaluate(), "\nRead Only Result dataref: test/readonly");

    formula.resultDataref.bindByName("no/such");
    EXPECT_EQ(formula.evaluate(), "\nInvalid Result dataref: no/such");

    formula.resultDataref.bindByName("test/float");
    formula.Global = false;
    // With Global false, even a writable binding is reported as an invalid result dataref.
    EXPECT_EQ(formula.evaluate(), "\nInvalid Result dataref: test/float");

    Formula unnamed;
    unnamed.setExpression("1");
    // With no result dataref named, nothing is written and no error is returned.
    EXPECT_EQ(unnamed.evaluate(), "");
}

TEST_F(FormulaTest, TextResultsUseTheSafeFormat) {
    struct Case {
        const char* format;
        const char* text;
    };
    const Case cases[] = {
        {".2", "3.14"}, {"", "3.141590"}, {"8.3", "   3.142"}, {"s%n", "3.141590"}, {"%", "3.141590"}};
    for (const Case& c : cases) {
        Formula formula;
        formula.setExpression("3.14159");
        formula.setFormat(c.format);
        // The custom string dataref takes the formatted text instead of a number.
        formula.resultDataref.bindByName("QNT/Tovenal/custom_string_0");
        EXPECT_EQ(formula.evaluate(), "");
        EXPECT_EQ(formula.resultDataref.getCustomString(), c.text) << c.format;
    }
}

TEST_F(FormulaTest, ErrorTextCollectsBindingAndEvaluationProblems) {
    host.setDataRef("test/float", 2);
    Formula formula;
    formula.resultDataref.setName("test/double");
    FormulaVariable a;
    a.setName("a");
    a.dataref.setName("test/float");
    formula.variables.push_back(a);
    formula.setExpression("a*2");
    // getErrorText also evaluates, so the bound result dataref receives 2 * 2 = 4.
    EXPECT_EQ(formula.getErrorText(), "");
    EXPECT_EQ(host.getDataRef("test/double"), 4);

    formula.resultDataref.setName("missing/result");
    formula.variables[0].dataref.setName("missing/var");
    // Binding problems come first, result before variable, then a blank line and the evaluation's
    // own errors.
    EXPECT_EQ(
        formula.getErrorText(),
        "Result Dataref Error: Dataref not found: missing/result\nVariable: a Dataref Error: Dataref not "
        "found: missing/var\n\nInvalid dataref for variable: a\nInvalid Result dataref: missing/result");
}

TEST_F(FormulaTest, JsonRoundTripKeepsTwelveVariablesInOrder) {
    Formula formula;
    formula.setName("Twelve");
    formula.setFormat(".1");
    formula.Comments = "note";
    formula.Locked = true;
    formula.resultDataref.setName("test/float");
    std::string expression;
    for (int i = 0; i < 12; ++i) {
        FormulaVariable v;
        v.setName("v" + std::to_string(i));
        v.dataref.setName("test/ints");
        v.dataref.slaveDatarefs.clear();
        formula.variables.push_back(v);
        // Builds "v0+v1+...+v11", the same names in the same order as the variables.
        expression += (i ? "+" : "") + v.getName();
    }
    formula.setExpression(expression + " // sum");
    const nlohmann::json written = formula.toJson();

    Formula read;
    EXPECT_EQ(read.fromJson(written), "");
    ASSERT_EQ(read.variables.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(read.variables[i].getName(), "v" + std::to_string(i));
    EXPECT_EQ(read.getName(), "Twelve");
    EXPECT_EQ(read.getFormat(), ".1");
    EXPECT_EQ(read.ID, formula.ID);
    // The comment is stripped, leaving the space before it.
    EXPECT_EQ(read.getPreparedExpression(), expression + " ");
    EXPECT_TRUE(read.Locked);
    // Global was never set and is true by default.
    EXPECT_TRUE(read.Global);
    EXPECT_EQ(read.toJson(), written);
}

TEST_F(FormulaTest, JsonReaderCutsTextsAndChecksTheResultDataref) {
    const nlohmann::json record = {{"Name", std::string(150, 'n')},
                                   {"Format", std::string(25, '1')},
                                   {"Result Dataref", datarefRecord("test/readonly")}};
    Formula formula;
    EXPECT_EQ(formula.fromJson(record), "[ERROR] The result dataref must be writable: test/readonly\n");
    // Name is cut to 99 characters and Format to 19.
    EXPECT_EQ(formula.getName().size(), 99u);
    EXPECT_EQ(formula.getFormat().size(), 19u);
    EXPECT_TRUE(formula.Global);
    // A record without an ID gets a 32-character one.
    EXPECT_EQ(formula.ID.size(), 32u);

    EXPECT_EQ(formula.fromJson({{"Result Dataref", datarefRecord("no/such")}}),
              "Dataref not found: no/such\nDataref not found: no/such\n"
              "[ERROR] The result dataref must be writable: no/such\n");
    // With Global false the result dataref is not checked, so the missing one gives no error.
    EXPECT_EQ(formula.fromJson({{"Global", false}, {"Result Dataref", datarefRecord("no/such")}}), "");
    EXPECT_EQ(formula.fromJson({{"Name", "kept"}, {"Variables", {{"0", "not an object"}}}}),
              "[ERROR] Unexpected error while reading Formula\n\n");
    // Fields read before the bad variable entry stay in place after the general error.
    EXPECT_EQ(formula.getName(), "kept");
    EXPECT_EQ(formula.variables.size(), 1u);
    EXPECT_EQ(formula.fromJson(nlohmann::json::array()), "[ERROR] Unexpected error while reading Formula\n");
}

TEST_F(FormulaTest, VariablesOfEveryNameAreReadNumbersFirstThenByName) {
    nlohmann::json variables;
    for (const char* name : {"10", "2", "0", "b", "A", "01", "x1"})
        variables[name] = {{"Name", std::string("v") + name}};
    Formula formula;
    EXPECT_EQ(formula.fromJson({{"Variables", variables}}), "");
    std::vector<std::string> names;
    for (const FormulaVariable& v : formula.variables)
        names.push_back(v.getName());
    // Keys that are plain numbers come first in numeric order (0, 2, 10); all other keys follow in
    // byte order, so "01" sorts among the names and "A" before "b".
    EXPECT_EQ(names, (std::vector<std::string>{"v0", "v2", "v10", "v01", "vA", "vb", "vx1"}));

    // The same-named variable written later in the file is the one kept, as the JSON parser keeps it.
    EXPECT_EQ(formula.fromJson(nlohmann::json::parse(
                  R"({"Variables": {"k": {"Name": "first"}, "k": {"Name": "second"}}})")),
              "");
    ASSERT_EQ(formula.variables.size(), 1u);
    EXPECT_EQ(formula.variables[0].getName(), "second");
}

} // namespace
