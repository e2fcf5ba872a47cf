#include "plugin/core/FormulaPublication.h"

#include "plugin/model/DatarefReadScope.h"
#include "plugin/model/FormulaSet.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Toward zero; a result outside int (or not a number) saturates (or gives 0).
int truncatedResult(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(static_cast<double>(value));
    return static_cast<int>(
        std::clamp(truncated, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

std::string publishFormulaResults(FormulaSet& set) {
    const DatarefReadScope readsOnce;
    std::fill(std::begin(set.floatResults), std::end(set.floatResults), 0.0f);
    std::fill(std::begin(set.intResults), std::end(set.intResults), 0);
    for (size_t i = 0; i < set.items.size(); ++i) {
        Formula& formula = set.items[i];
        formula.evaluate();
        if (i >= static_cast<size_t>(FormulaSet::kResultCount)) {
            continue;
        }
        if (!formula.Global) {
            formula.evaluate();
        }
        set.floatResults[i] = formula.getStoredResult();
        set.intResults[i] = truncatedResult(formula.getStoredResult());
    }
    return set.collectErrorTexts();
}
