/*
 * Hands out the current configuration's formula list through an installable source function, with
 * an empty list as the fallback while no source is installed.
 */
#include "plugin/model/FormulaList.h"

#include <utility>

namespace {

class EmptyFormulaList : public FormulaList {
  public:
    std::size_t formulaCount() const override { return 0; }
    const std::string& formulaIdAt(std::size_t) const override {
        // Returns a static empty string so that the reference stays valid after the call.
        static const std::string none;
        return none;
    }
};

FormulaListSource& installedSource() {
    static FormulaListSource source;
    return source;
}

} // namespace

int FormulaList::findFormulaById(const std::string& id) const {
    const std::size_t count = formulaCount();
    // A linear scan in which the first match wins among duplicate IDs; an empty list always gives
    // -1.
    for (std::size_t i = 0; i < count; ++i)
        if (formulaIdAt(i) == id)
            return static_cast<int>(i);
    return -1;
}

void setFormulaListSource(FormulaListSource source) {
    installedSource() = std::move(source);
}

const FormulaList& currentFormulaList() {
    static const EmptyFormulaList empty;
    const FormulaListSource& source = installedSource();
    // An empty std::function tests false. The source is called again on every request, so a newly
    // installed source takes effect at once.
    return source ? source() : empty;
}
