// The formula editor's actions, run without a window: the scratch copy, new variables and their
// values after a dataref change, the edit areas' sizes, the expression's clipboard menu and the
// status texts beside the result and the variables.
#include "plugin/editor/common/FormulaActions.h"
#include "plugin/base/Utilities.h"
#include "plugin/editor/common/DatarefFieldActions.h"
#include "plugin/model/Formula.h"
#include "tests/config/ConfigFixture.h"

namespace {

using FormulaActionsTest = ConfigFixture;

// Each of the four kinds of content alone makes a copied formula pasteable, and copying an empty
// formula leaves the scratch unpasteable.
TEST_F(FormulaActionsTest, PasteIsOfferedOnlyAfterCopyingAFormulaWithContent) {
    Formula scratch(false);
    EXPECT_FALSE(canPasteFormula(scratch));
    const std::vector<std::pair<const char*, void (*)(Formula&)>> contents = {
        {"name", [](Formula& f) { f.setName("n"); }},
        {"variable", [](Formula& f) { addFormulaVariable(f); }},
        {"expression", [](Formula& f) { f.setExpression("1"); }},
        {"comment", [](Formula& f) { f.Comments = "c"; }},
    };
    // Each pass first copies a fresh empty source over the scratch, so the content from the pass
    // before no longer counts; only then is one kind of content added and copied again.
    for (const auto& [name, fill] : contents) {
        Formula source(false);
        copyFormulaToScratch(source, scratch);
        EXPECT_FALSE(canPasteFormula(scratch)) << "an empty formula copied";
        fill(source);
        copyFormulaToScratch(source, scratch);
        EXPECT_TRUE(canPasteFormula(scratch)) << name;
    }
}

TEST_F(FormulaActionsTest, CopyThenPasteCarriesTheWholeFormula) {
    Formula source(false);
    source.setName("altitude");
    source.setExpression("ALT * 2");
    source.Comments = "why";
    source.UseAsInteger = true;
    addFormulaVariable(source);
    source.variables[0].setName("ALT");
    typeDatarefName(source.variables[0].dataref, "test/float");
    Formula scratch(false);
    copyFormulaToScratch(source, scratch);
    // The rename after the copy shows that the scratch keeps its own values: the target below
    // still gets "altitude".
    source.setName("changed after the copy");

    Formula target(false);
    pasteFormulaFromScratch(target, scratch);
    EXPECT_EQ(target.getName(), "altitude");
    EXPECT_EQ(target.getExpression(), "ALT * 2");
    EXPECT_EQ(target.getPreparedExpression(), scratch.getPreparedExpression());
    EXPECT_EQ(target.Comments, "why");
    EXPECT_TRUE(target.UseAsInteger);
    // The ID comes across from the scratch along with the rest.
    EXPECT_EQ(target.ID, scratch.ID);
    ASSERT_EQ(target.variables.size(), 1u);
    EXPECT_EQ(target.variables[0].getName(), "ALT");
    EXPECT_EQ(target.variables[0].dataref.getName(), "test/float");
}

TEST_F(FormulaActionsTest, ANewVariableIsEmptyAndFollowsItsNewDatarefsValue) {
    Formula formula(false);
    addFormulaVariable(formula);
    FormulaVariable& variable = formula.variables.back();
    EXPECT_EQ(variable.getName(), "");
    EXPECT_FALSE(variable.dataref.isValid());
    EXPECT_EQ(variable.currentValue, 0.0f);
    EXPECT_EQ(variable.lastValue, 0.0f);

    host->setDataRef("test/float", 12.5);
    // The stale 3.0 shows that restartVariableValues sets both values from the newly typed dataref
    // rather than keeping the old lastValue: both become 12.5.
    variable.lastValue = 3.0f;
    typeDatarefName(variable.dataref, "test/float");
    restartVariableValues(variable);
    EXPECT_EQ(variable.currentValue, 12.5f);
    EXPECT_EQ(variable.lastValue, 12.5f);
    // An unknown dataref puts both values back to 0.
    typeDatarefName(variable.dataref, "test/unknown");
    restartVariableValues(variable);
    EXPECT_EQ(variable.currentValue, 0.0f);
    EXPECT_EQ(variable.lastValue, 0.0f);
}

// Shrinking takes 20 off but never goes below 100: 200 gives 180, 110 gives 100 rather than 90,
// and 100 stays 100. Growing adds 20 with no upper bound, so 5000 gives 5020.
TEST_F(FormulaActionsTest, EditAreasShrinkTo100AtLeastAndGrowWithoutLimit) {
    for (const auto& [height, smaller] :
         std::vector<std::pair<int, int>>{{200, 180}, {110, 100}, {100, 100}}) {
        EXPECT_EQ(smallerEditArea(height), smaller) << height;
    }
    EXPECT_EQ(largerEditArea(100), 120);
    EXPECT_EQ(largerEditArea(5000), 5020);
}

TEST_F(FormulaActionsTest, CutEmptiesThePreparedExpressionAndPasteTakesOnlyText) {
    Formula formula(false);
    formula.setExpression("2 + 3 // five");
    // The clipboard gets the whole text, trailing "// five" included, and both the expression and
    // its prepared form are emptied.
    cutFormulaExpression(formula);
    EXPECT_EQ(getClipboardText(), "2 + 3 // five");
    EXPECT_EQ(formula.getExpression(), "");
    EXPECT_EQ(formula.getPreparedExpression(), "");

    setClipboardText("");
    formula.setExpression("7");
    pasteFormulaExpression(formula);
    EXPECT_EQ(formula.getExpression(), "7") << "an empty clipboard pastes nothing";

    setClipboardText("4 * 5");
    pasteFormulaExpression(formula);
    EXPECT_EQ(formula.getExpression(), "4 * 5");
    // An empty text from evaluate means no error; the stored result of 20 shows the pasted text
    // was prepared, not only stored.
    EXPECT_EQ(formula.evaluate(), "");
    EXPECT_EQ(formula.getStoredResult(), 20.0f) << "the pasted expression is prepared";
}

TEST_F(FormulaActionsTest, TheResultStatusSaysWhyAResultDatarefCannotTakeTheValue) {
    struct Case {
        const char* name;
        const char* expression;
        const char* dataref;
        const char* text;
        bool error;
    };
    // A result is shown in parentheses when there is no result dataref or the dataref is writable.
    // A read-only or unknown dataref gives an error text. 10^400 is beyond a finite number and
    // shows as inf, its negation as -inf, and inf minus inf as nan.
    const Case cases[] = {
        {"NoResultDataref", "2 * 3", "", "(6.000000)", false},
        {"Writable", "2 * 3", "test/float", "(6.000000)", false},
        {"ReadOnly", "2 * 3", "test/readonly", "[ERROR Dataref must be writable]", true},
        {"Unknown", "2 * 3", "test/unknown", "[ERROR Invalid Dataref]", true},
        {"Overflow", "10^400", "", "[ERROR Result is not a finite number (inf)]", true},
        {"NegativeOverflow", "-(10^400)", "test/float", "[ERROR Result is not a finite number (-inf)]", true},
        {"NotANumber", "10^400 - 10^400", "", "[ERROR Result is not a finite number (nan)]", true},
    };
    for (const Case& c : cases) {
        Formula formula(true);
        formula.setExpression(c.expression);
        typeDatarefName(formula.resultDataref, c.dataref);
        formula.evaluate();
        const FormulaStatus status = formulaResultStatus(formula);
        EXPECT_EQ(status.text, c.text) << c.name;
        EXPECT_EQ(status.error, c.error) << c.name;
    }
}

TEST_F(FormulaActionsTest, AVariablesLineNamesItsValueAndDataref) {
    host->setDataRef("test/float", 1250.0);
    FormulaVariable bound;
    bound.setName("ALT");
    typeDatarefName(bound.dataref, "test/float");
    restartVariableValues(bound);
    FormulaVariable unbound;
    unbound.setName("SPD");
    typeDatarefName(unbound.dataref, "test/unknown");
    struct Case {
        FormulaVariable* variable;
        bool open;
        const char* text;
        bool error;
    };
    // A closed line puts the dataref's name after the bracket and an open line leaves it out. For
    // an unbound variable, the bracket holds the dataref's name when the line is closed and the
    // variable's name when it is open, and it is marked as an error either way.
    const Case cases[] = {
        {&bound, false, "[ALT (1250.000000)] test/float", false},
        {&bound, true, "[ALT (1250.000000)]", false},
        {&unbound, false, "[test/unknown (ERROR Invalid Dataref)]", true},
        {&unbound, true, "[SPD (ERROR Invalid Dataref)]", true},
    };
    for (const Case& c : cases) {
        const FormulaStatus status = formulaVariableStatus(*c.variable, c.open);
        EXPECT_EQ(status.text, c.text);
        EXPECT_EQ(status.error, c.error) << c.text;
    }
}

} // namespace
