#pragma once
#include <cstddef>
#include <functional>
#include <string>

// The global formulas of the current configuration as the formula-result datarefs
// ("QNT/Tovenal/FormulaFloat" and "QNT/Tovenal/FormulaInt") see them: an ordered list whose
// positions are the datarefs' array indexes, each formula known by its ID. The configuration's
// formula set implements it; the configuration manager installs the source of the current one.
class FormulaList {
  public:
    virtual ~FormulaList() = default;
    virtual std::size_t formulaCount() const = 0;
    virtual const std::string& formulaIdAt(std::size_t position) const = 0;

    // Position of the first formula with this ID, or -1.
    int findFormulaById(const std::string& id) const;
};

using FormulaListSource = std::function<const FormulaList&()>;

// Installs where the current formulas come from; an empty source restores the empty list.
void setFormulaListSource(FormulaListSource source);
// The current configuration's formulas, or an empty list while no source is installed.
const FormulaList& currentFormulaList();
