#pragma once
#include "plugin/model/ConditionsBase.h"
#include "plugin/model/Formula.h"
#include "plugin/model/FormulaList.h"

#include <string>

// A configuration's global formulas, with the results published through the plugin's
// formula-result datarefs ("QNT/Tovenal/FormulaFloat" and "QNT/Tovenal/FormulaInt").
class FormulaSet : public ConditionalSet<Formula>, public FormulaList {
  public:
    static constexpr int kResultCount = 100;

    std::string getAddLabel() const override { return "Add Formula"; }
    // A new Global formula with a fresh ID, named "Formula <count before adding>", selected.
    void addPendingItem() override;

    // Formulas gone, selection 0, no pending add, results 0, no paste request.
    void reset();
    // The error texts of all formulas, empty ones skipped, joined with "\n".
    std::string collectErrorTexts() const;

    std::size_t formulaCount() const override { return items.size(); }
    const std::string& formulaIdAt(std::size_t position) const override { return items[position].ID; }

    float floatResults[kResultCount] = {};
    int intResults[kResultCount] = {};
    bool pasteRequested = false;
};
