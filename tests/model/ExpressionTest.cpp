/*
 * Tests the expression parser CMathParser and the split search of ExpressionCompiler through their
 * public calls only. Most tests go through evaluateText, which builds a fresh parser, sets the
 * text, binds variables, evaluates, and turns a CParserException into a recorded message, so one
 * assertion can check a value or an exact error text. Two parameterised suites hold the grammar:
 * one of expected values, one of expected failure messages. Separate tests cover comparison
 * boundaries, random ranges, name rules, the nesting limit, reuse of a compiled program while
 * variables change, added C functions, and number parsing under a decimal-comma locale.
 */
#include "plugin/model/ExpressionCompiler.h"
#include "plugin/model/MathParser.h"
#include "tests/model/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The outcome of evaluating one text: a value, or the exact message of the failure.
struct Outcome {
    // Set only in the catch branch, so failed false with value 0.0 is a real result and not a
    // leftover default.
    bool failed = false;
    double value = 0.0;
    std::string message;
};

// A new parser per call keeps variables and added functions of one case out of the next. Only
// CParserException is caught, so any other exception escapes and fails the test. Example: "A+B"
// with A = 7 and B = 3 gives value 10 and failed false.
Outcome evaluateText(const std::string& text,
                     const std::vector<std::pair<std::string, double>>& variables = {}) {
    CMathParser parser;
    Outcome outcome;
    try {
        parser.setExpression(text);
        for (const auto& [name, value] : variables)
            parser.setVariable(name, value);
        // When evaluate throws, this assignment never happens and value keeps 0.0.
        outcome.value = parser.evaluate();
    } catch (const CParserException& e) {
        outcome.failed = true;
        // The message is kept whole because the error suite compares complete strings, quoting and
        // case included.
        outcome.message = e.getMessage();
    }
    return outcome;
}

struct ValueCase {
    const char* text;
    double expected;
};

class ExpressionValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, EvaluatesTo) {
    const ValueCase& c = GetParam();
    // The table values assume exactly these four variables. The name X1E shows how a letter E
    // after a name is read: "X1E+5" is the variable plus five, 10 + 5 = 15, while "1E+5*2" is a
    // number with an exponent, 100000 * 2 = 200000.
    const Outcome outcome = evaluateText(c.text, {{"A", 7}, {"B", 3}, {"C", 2}, {"X1E", 10}});
    // ASSERT stops the case here, so the value of a failed evaluation is never compared.
    ASSERT_FALSE(outcome.failed) << c.text << ": " << outcome.message;
    // EXPECT_DOUBLE_EQ accepts a difference of a few units in the last place, so results like
    // A/B*C-1 match 7.0 / 3 * 2 - 1 even when rounding differs slightly.
    EXPECT_DOUBLE_EQ(outcome.value, c.expected) << c.text;
}

// Worked readings of the table: "2^3^2" is 64, so ^ groups from the left as (2^3)^2 rather than
// 2^9 = 512; "!A+B" is 0, so ! covers the whole sum, !(7+3), rather than giving !7 + 3 = 3;
// "MOD(7.9, 3.9)" is 1 and "INTPOW(2,3.9)" is 8 because those arguments are cut to whole numbers;
// "MOD(1E20, 7)" treats 1E20 as INT_MAX, in line with the saturating TRUNC cases.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ExpressionValue,
    ::testing::Values(
        // precedence and grouping
        ValueCase{"2+3*4", 14}, ValueCase{"(2+3)*4", 20}, ValueCase{"[2+3]*4", 20}, ValueCase{"{2+3}*4", 20},
        ValueCase{"2^3^2", 64}, ValueCase{"A-B-C", 2}, ValueCase{"16/4/2", 2}, ValueCase{"((A)+(B))", 10},
        ValueCase{"( (A) + (B) ) * 2", 20}, ValueCase{"  2 + 3  ", 5},
        // prefix operators
        ValueCase{"-2^2", -4}, ValueCase{"2*-3", -6}, ValueCase{"2--3", 5}, ValueCase{"+5", 5},
        ValueCase{"- 5", -5}, ValueCase{"!0", 1}, ValueCase{"!A+B", 0}, ValueCase{"!0+0", 1},
        ValueCase{"!A&B", 0}, ValueCase{"!0&B", 1},
        // comparisons and logic
        ValueCase{"A<>B", 1}, ValueCase{"A<>A", 0}, ValueCase{"A<=7", 1}, ValueCase{"A>=8", 0},
        ValueCase{"A<8", 1}, ValueCase{"A>8", 0}, ValueCase{"A=7", 1}, ValueCase{"0|0", 0},
        ValueCase{"0|2", 1}, ValueCase{"1&2", 1}, ValueCase{"1&0", 0}, ValueCase{"1+1=2", 1},
        ValueCase{"A<=-B", 0}, ValueCase{"1<2=1", 1},
        // numbers and exponents next to names
        ValueCase{"1E+5*2", 200000}, ValueCase{"X1E+5", 15}, ValueCase{"X+1E+5", 100000},
        ValueCase{"0.5E+3*2", 1000}, ValueCase{"0X10", 16}, ValueCase{"1.5E-3*1000", 1.5},
        // default variables, case
        ValueCase{"X+Y", 0}, ValueCase{"PI*2", 6.28318530717958}, ValueCase{"sin(pi/2)", 1},
        ValueCase{"SIN (0)", 0}, ValueCase{"a*b", 21},
        // functions and argument counts
        ValueCase{"MAX(1, MIN(5, 3), 2)", 3}, ValueCase{"MAX(3)", 3}, ValueCase{"MIN(4,2,8)", 2},
        ValueCase{"AVG(1,2,3,4)", 2.5}, ValueCase{"SUM(1,2,3)", 6}, ValueCase{"SQR(3)", 9},
        ValueCase{"SQRT(16)", 4}, ValueCase{"ABS(-2)", 2}, ValueCase{"SIGN(-3)", -1}, ValueCase{"SIGN(0)", 0},
        ValueCase{"TRUNC(-2.7)", -2}, ValueCase{"CEIL(1.2)", 2}, ValueCase{"FLOOR(-1.2)", -2},
        ValueCase{"POW(2,10)", 1024}, ValueCase{"INTPOW(2,3.9)", 8}, ValueCase{"LOGN(8,2)", 3},
        ValueCase{"LOG(1000)", 3}, ValueCase{"LN(1)", 0}, ValueCase{"EXP(0)", 1}, ValueCase{"COS(0)", 1},
        ValueCase{"ATAN(0)", 0}, ValueCase{"SINH(0)", 0}, ValueCase{"COSH(0)", 1}, ValueCase{"TAN(0)", 0},
        ValueCase{"COTAN(ATAN(2))", 0.5}, ValueCase{"MOD(-7, 3)", -1}, ValueCase{"5%3", 2},
        ValueCase{"MOD(7.9, 3.9)", 1}, ValueCase{"RANDOM(0)", 0}, ValueCase{"RND(0)", 0},
        // IF evaluates only the chosen branch; NaN counts as true
        ValueCase{"IF(1, 5, 1/0)", 5}, ValueCase{"IF(0, 1/0, 6)", 6}, ValueCase{"IF(NAN, 1, 2)", 1},
        ValueCase{"IF(A>B, A, B)+1", 8}, ValueCase{"IF(0,1,IF(1,2,3))*10", 20},
        // operands that end a branch stay apart from the operation that follows the call
        ValueCase{"A+IF(1, 1, 5)", 8}, ValueCase{"A+IF(0, 1, 5)", 12}, ValueCase{"10-IF(1,2,B)", 8},
        ValueCase{"A*IF(0,1,B)", 21}, ValueCase{"A<IF(1,B,10)", 0}, ValueCase{"2/IF(0,1,4)", 0.5},
        ValueCase{"IF(1,A,B)-C", 5}, ValueCase{"IF(0,A+1,B*2)>C", 1}, ValueCase{"A/B*C-1", 7.0 / 3 * 2 - 1},
        // NaN rules
        ValueCase{"NAN=NAN", 0}, ValueCase{"NAN<>NAN", 1}, ValueCase{"NAN<1", 0}, ValueCase{"!NAN", 0},
        ValueCase{"NAN|0", 1}, ValueCase{"NAN&1", 1}, ValueCase{"SIGN(NAN)", 0}, ValueCase{"TRUNC(NAN)", 0},
        // saturating int conversions
        ValueCase{"TRUNC(1E300)", INT_MAX}, ValueCase{"TRUNC(-1E300)", INT_MIN},
        ValueCase{"MOD(-2147483648, -1)", 0}, ValueCase{"MOD(1E20, 7)", 2147483647 % 7}));

struct ErrorCase {
    const char* text;
    const char* message;
};

class ExpressionError : public ::testing::TestWithParam<ErrorCase> {};

// Only A and B are set here, so any other name in an error text is unknown to the parser.
TEST_P(ExpressionError, FailsWith) {
    const ErrorCase& c = GetParam();
    const Outcome outcome = evaluateText(c.text, {{"A", 7}, {"B", 3}});
    // On an unexpected success the value that came out is printed, to show what the parser made of
    // the text.
    ASSERT_TRUE(outcome.failed) << c.text << " gave " << outcome.value;
    EXPECT_EQ(outcome.message, c.message);
}

// Two message forms appear: syntax errors found while compiling quote the failing part upper-cased
// in angle brackets and then the text as typed, e.g. "a*--b" gives <A*--B> and <a*--b>, while
// bracket, empty and blank checks quote the plain text. "IF(0, 1, 1/0)" fails while "IF(0, 1/0,
// 6)" gives 6, since only the chosen branch runs; "MOD(5, 0.5)" divides by zero because 0.5 is cut
// to 0.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ExpressionError,
    ::testing::Values(
        ErrorCase{"", "Expression is empty."}, ErrorCase{"(1+2", "Brackets do not match in expression (1+2"},
        ErrorCase{"1+2)", "Brackets do not match in expression 1+2)"},
        ErrorCase{")1+2(", "Brackets do not match in expression )1+2("},
        ErrorCase{"   ", "Syntax error in expression    "},
        ErrorCase{"( )", "Syntax error in expression ( )"},
        ErrorCase{"2---3", "Syntax error in <2---3> in expression <2---3>"},
        ErrorCase{"a*--b", "Syntax error in <A*--B> in expression <a*--b>"},
        ErrorCase{"A!B", "Syntax error in <A!B> in expression <A!B>"},
        ErrorCase{"A==B", "Syntax error in <=B> in expression <A==B>"},
        ErrorCase{"A!=B", "Syntax error in <A!=B> in expression <A!=B>"},
        ErrorCase{".5E+3*2", "Syntax error in <.5E> in expression <.5E+3*2>"},
        ErrorCase{"unknown+1", "Syntax error in <UNKNOWN> in expression <unknown+1>"},
        ErrorCase{"SIN()", "Syntax error in expression SIN()"},
        ErrorCase{"SIN(1,2)", "Syntax error in <1,2> in expression <SIN(1,2)>"},
        ErrorCase{"POW(1)", "Function POW does not take 1 parameters. POW takes 2 parameters."},
        ErrorCase{"IF(1,2)", "Function IF does not take 2 parameters. IF takes 3 parameters."},
        ErrorCase{"MAX(1,)", "Syntax error in <1,> in expression <MAX(1,)>"},
        ErrorCase{"1/0", "Division by Zero"}, ErrorCase{"5%0", "Division by Zero"},
        ErrorCase{"MOD(5, 0.5)", "Division by Zero"}, ErrorCase{"COTAN(0)", "Division by Zero"},
        ErrorCase{"LOGN(8, 1)", "Division by Zero"}, ErrorCase{"INF/2", "INFINITY encountered."},
        ErrorCase{"2/INF", "INFINITY encountered."}, ErrorCase{"MOD(INF, 2)", "INFINITY encountered."},
        ErrorCase{"LOGN(0, 2)", "INFINITY encountered."},
        ErrorCase{"SQRT(-1)", "Error: value for square root must be greater than or equal to zero."},
        ErrorCase{"IF(0, 1, 1/0)", "Division by Zero"}));

// A comparison compiles to one instruction of its own, or fused with a constant or a variable on
// its right: each form at equality and a step either side.
TEST(ExpressionComparison, EveryCompiledFormHoldsExactlyOnItsSideOfTheBoundary) {
    // Expected results for A just below, equal to and just above 7, one row per comparison
    // operator.
    const struct {
        const char* op;
        double below;
        double equal;
        double above;
    } operators[] = {{"<", 1, 0, 0}, {"<=", 1, 1, 0}, {">", 0, 0, 1},
                     {">=", 0, 1, 1}, {"=", 0, 1, 0},  {"<>", 1, 0, 1}};
    // 7 on the right as a constant, a variable, an expression, and the end of a branch.
    const char* const rights[] = {"7", "B", "(B*1)", "IF(1,B,0)"};
    for (const auto& o : operators) {
        for (const char* right : rights) {
            // Builds texts such as "A<=B" or "A<>IF(1,B,0)", one per operator and right-hand form.
            const std::string text = std::string("A") + o.op + right;
            // 6.75 and 7.25 are exact in binary, so each case sits a clean step either side of 7
            // with no rounding in the input.
            const std::pair<double, double> cases[] = {{6.75, o.below}, {7.0, o.equal}, {7.25, o.above}};
            for (const auto& [a, expected] : cases) {
                const Outcome outcome = evaluateText(text, {{"A", a}, {"B", 7}});
                ASSERT_FALSE(outcome.failed) << text << ": " << outcome.message;
                // Exact equality is fine because a comparison yields only 0 or 1. Example:
                // "A<IF(1,B,0)" with A = 7.0 must give 0, the equal entry of the "<" row.
                EXPECT_EQ(outcome.value, expected) << text << " with A = " << a;
            }
        }
    }
}

// 2000 rounds give each range check many draws to fail on if a draw falls outside its bounds.
TEST(ExpressionRandom, DrawsStayWithinTheirRangeWhateverTheLibrarysRandMax) {
    for (int i = 0; i < 2000; ++i) {
        const double whole = evaluateText("RND(10)").value;
        // RND(10) must give a whole number from 0 to 10, both ends allowed.
        EXPECT_TRUE(whole >= 0 && whole <= 10 && whole == std::trunc(whole)) << whole;
        const double real = evaluateText("RANDOM(1)").value;
        EXPECT_TRUE(real >= 0 && real <= 1) << real;
        // A huge negative bound is accepted; every draw must lie between INT_MIN and 0.
        const double huge = evaluateText("RND(-1E300)").value;
        EXPECT_TRUE(huge <= 0 && huge >= INT_MIN) << huge;
    }
}

// The limit is 255 characters: 256 is refused for a called function and for a variable, 255 is
// accepted.
TEST(ExpressionNames, LongNamesAreRefused) {
    const std::string name256(256, 'F');
    const Outcome call = evaluateText(name256 + "(1)");
    EXPECT_EQ(call.message,
              "Function name in " + name256 + "(1) is too long. Maximum possible name length is 255.");

    CMathParser parser;
    const std::string variable256(256, 'v');
    try {
        parser.setVariable(variable256, 1);
        // Reached only when setVariable returns without throwing.
        FAIL() << "a 256-character variable name was accepted";
    } catch (const CParserException& e) {
        EXPECT_EQ(e.getMessage(),
                  variable256 + " is too long. Maximum possible function or variable name length is 255.");
    }
    EXPECT_NO_THROW(parser.setVariable(std::string(255, 'v'), 1));
}

TEST(ExpressionNames, RulesForVariablesAndFunctions) {
    CMathParser parser;
    EXPECT_THROW(parser.setVariable("1abc", 0), CParserException);
    try {
        parser.setVariable("my var", 0);
    } catch (const CParserException& e) {
        EXPECT_EQ(e.getMessage(), "my var is not a valid function or variable name.");
    }
    try {
        // Function names match regardless of case, so "Sin" clashes with the built-in SIN and
        // throws before the null function could be stored.
        parser.addFunction("Sin", 1, nullptr);
        FAIL();
    } catch (const CParserException& e) {
        EXPECT_EQ(e.getMessage(), "Function Sin already exists.");
    }
    // A leading underscore and later digits are allowed, unlike the leading digit of "1abc".
    EXPECT_NO_THROW(parser.setVariable("_a1", 0));
}

TEST(ExpressionNames, InfAndNanAreConstantsEvenWhenDefinedAsVariables) {
    // INF stays the constant infinity although a variable INF = 1 is set, so INF>1E308 is 1.
    const Outcome outcome = evaluateText("INF>1E308", {{"INF", 1}});
    EXPECT_EQ(outcome.value, 1);
    EXPECT_TRUE(std::isnan(evaluateText("NAN", {{"NAN", 1}}).value));
}

// The depth limit is 250 and counts operator nesting as well as brackets.
TEST(ExpressionDepth, DeepNestingFailsWithItsOwnMessage) {
    const std::string tooDeep = std::string(300, '(') + "1" + std::string(300, ')');
    EXPECT_EQ(evaluateText(tooDeep).message, "Expression is nested too deeply. Maximum depth is 250.");
    std::string chain = "1";
    for (int i = 0; i < 1000; ++i)
        chain += "+1";
    // A flat chain of 1000 additions hits the same depth message as 300 brackets.
    EXPECT_EQ(evaluateText(chain).message, "Expression is nested too deeply. Maximum depth is 250.");
    std::string prefixes(1000, '!');
    // A run of 1001 '!' signs fails as a syntax error quoting the whole text, not with the depth
    // message.
    EXPECT_EQ(evaluateText(prefixes + "!1").message,
              "Syntax error in <" + prefixes + "!1> in expression <" + prefixes + "!1>");
    // 200 levels lie inside the limit of 250 and evaluate to 1.
    const std::string fine = std::string(200, '(') + "1" + std::string(200, ')');
    EXPECT_EQ(evaluateText(fine).value, 1);
}

TEST(ExpressionCompiled, VariablesChangeWithoutRecompiling) {
    CMathParser parser;
    parser.setExpression("A*2+B");
    // setVariable returns a pointer to the variable's storage; writing through it changes later
    // results without another setVariable call.
    double* a = parser.setVariable("a", 1);
    parser.setVariable("B", 1);
    EXPECT_EQ(parser.evaluate(), 3);
    // After the first evaluate the program is compiled and stays so.
    EXPECT_FALSE(parser.needsCompile());
    *a = 10;
    // Variable names ignore case, so "b" updates the B set above instead of adding a new variable.
    parser.setVariable("b", 5);
    // 10 * 2 + 5 = 25, taking the value written through the pointer and the one reset by name.
    EXPECT_EQ(parser.evaluate(), 25);
    EXPECT_FALSE(parser.needsCompile());
}

TEST(ExpressionCompiled, FailedCompileLeavesNoProgram) {
    CMathParser parser;
    parser.setExpression("1+");
    EXPECT_THROW(parser.compile(), CParserException);
    // A failed compile keeps no partial program and leaves the parser marked as needing a compile.
    EXPECT_TRUE(parser.getProgram().empty());
    EXPECT_TRUE(parser.needsCompile());
}

// Registered with one parameter, so only arguments[0] is read.
double twice(CMathParser*, const double* arguments, int) {
    return 2 * arguments[0];
}
// Registered with -1 below, which lets the call take any number of arguments; count is how many
// were given.
double countArguments(CMathParser*, const double*, int count) {
    return count;
}

TEST(ExpressionCompiled, AddedFunctionsAreCalled) {
    CMathParser parser;
    parser.addFunction("twice", 1, twice);
    parser.addFunction("count", -1, countArguments);
    parser.setExpression("TWICE(3)+COUNT(1,2,3,4)");
    // Functions added in lower case are called in upper case: 2 * 3 + 4 = 10.
    EXPECT_EQ(parser.evaluate(), 10);
}

TEST(ExpressionLocale, NumbersParseInTheCLocaleWhateverTheProcessLocale) {
    DecimalCommaLocale locale;
    if (!locale.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    // With LC_NUMERIC set to a comma locale, the point in "1.5" must still read as the decimal
    // separator, giving 3.
    const Outcome outcome = evaluateText("1.5*2");
    EXPECT_FALSE(outcome.failed) << outcome.message;
    EXPECT_EQ(outcome.value, 3);
}

TEST(ExpressionSplit, FindsTheLoosestOperatorOutsideBrackets) {
    // The result is the index of the loosest-binding operator outside brackets, or -1 when there
    // is none: here the + at index 1, not the * at 3.
    EXPECT_EQ(ExpressionCompiler::findSplitOperator("A+B*C"), 1);
    EXPECT_EQ(ExpressionCompiler::findSplitOperator("A*B+C"), 3);
    // The + inside brackets is skipped, leaving the * at index 5.
    EXPECT_EQ(ExpressionCompiler::findSplitOperator("(A+B)*C"), 5);
    // A two-character operator is reported by the index of its first character.
    EXPECT_EQ(ExpressionCompiler::findSplitOperator("A<=B"), 1);
    EXPECT_EQ(ExpressionCompiler::findSplitOperator("A< =B"), -1 + 2);
    EXPECT_EQ(ExpressionCompiler::findSplitOperator("SIN(1)"), -1);
    // A run of signs gives no split point, in line with its syntax error in the error suite.
    EXPECT_EQ(ExpressionCompiler::findSplitOperator("2---3"), -1);
}

} // namespace
