/*
 * Checks publishFormulaResults on a FormulaSet. Every formula is evaluated, and only the first
 * hundred results are copied into floatResults and into intResults, truncated. The return value is
 * the failing formulas' error texts joined by newlines, and empty when none fails. A second call
 * with fewer formulas must zero the slots they no longer fill.
 */
#include "plugin/core/FormulaPublication.h"
#include "plugin/model/FormulaSet.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Appends a formula whose constructor gets the global flag, which defaults to true.
void addFormula(FormulaSet& set, const std::string& expression, bool global = true) {
    Formula formula(global);
    formula.setExpression(expression);
    set.items.push_back(std::move(formula));
}

TEST(FormulaPublicationTest, TheFirstHundredResultsArePublishedAsFloatAndTruncatedInt) {
    xpsim::Host host;
    FormulaSet set;
    addFormula(set, "2.75");
    addFormula(set, "-2.75", false);
    addFormula(set, "1e20");
    addFormula(set, "-1e20");
    // Fills items 4 through 149, so there are 150 formulas and item i evaluates to i.
    for (int i = 4; i < 150; ++i) {
        addFormula(set, std::to_string(i));
    }
    EXPECT_EQ(publishFormulaResults(set), "");
    EXPECT_FLOAT_EQ(set.floatResults[0], 2.75f);
    // Truncation goes toward zero: 2.75 gives 2 and -2.75 gives -2.
    EXPECT_EQ(set.intResults[0], 2);
    EXPECT_EQ(set.intResults[1], -2);
    // 1e20 and -1e20 lie outside the int range and are clamped to INT_MAX and INT_MIN.
    EXPECT_EQ(set.intResults[2], INT_MAX);
    EXPECT_EQ(set.intResults[3], INT_MIN);
    EXPECT_EQ(set.intResults[20], 20);
    EXPECT_EQ(set.intResults[99], 99);
    // Formulas past the hundredth are still evaluated, only not published.
    EXPECT_FLOAT_EQ(set.items[149].getStoredResult(), 149.0f);

    // With fewer formulas the slots they no longer fill are cleared, not left stale.
    set.items.resize(2);
    // Only items 0 and 1 remain, so slots 2 through 99 must be written as zero on this call.
    EXPECT_EQ(publishFormulaResults(set), "");
    EXPECT_EQ(set.intResults[1], -2);
    for (const int slot : {2, 3, 20, 99}) {
        EXPECT_EQ(set.intResults[slot], 0) << slot;
        EXPECT_EQ(set.floatResults[slot], 0.0f) << slot;
    }
}

TEST(FormulaPublicationTest, ErrorTextsAreJoined) {
    xpsim::Host host;
    FormulaSet set;
    addFormula(set, "1 +");
    addFormula(set, "3");
    addFormula(set, "* 2");
    const std::string errors = publishFormulaResults(set);
    EXPECT_FALSE(errors.empty());
    // Only the two failing items contribute text, joined in item order with one newline; the good
    // item between them is still published in slot 1.
    EXPECT_EQ(errors, set.items[0].getLastErrorText() + "\n" + set.items[2].getLastErrorText());
    EXPECT_EQ(set.intResults[1], 3);
}

} // namespace
