#pragma once
#include "plugin/model/Formula.h"
#include "plugin/model/FormulaList.h"
#include "plugin/model/NumericBufferAccess.h"
#include "xpsim/Host.h"
#include "xpsim/Simulator.h"
#include "xpsim/SimulatorFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Formulas for the formula-result datarefs to find, standing in for a configuration's set.
class TestFormulaList : public FormulaList {
  public:
    std::size_t formulaCount() const override { return formulas.size(); }
    const std::string& formulaIdAt(std::size_t position) const override { return formulas[position].ID; }
    std::vector<Formula> formulas;
};

// A simulated X-Plane with a few datarefs of every kind the binding classes handle, the test's
// formula list installed as the current one, and a numeric buffer the test controls.
class SimulatorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        define("test/int", xplmType_Int, 0, true);
        define("test/float", xplmType_Float, 0, true);
        define("test/double", xplmType_Double, 0, true);
        define("test/floats", xplmType_FloatArray, 4, true);
        define("test/ints", xplmType_IntArray, 4, true);
        define("test/bytes", xplmType_Data, 8, true);
        define("test/dual", xplmType_Int | xplmType_Float, 0, true);
        define("test/readonly", xplmType_Float, 0, false);
        define("test/readonly_ints", xplmType_IntArray, 4, false);
        define("QNT/Tovenal/custom_string_0", xplmType_Data, 200, true);
        define("QNT/Tovenal/FormulaFloat", xplmType_FloatArray, 100, false);
        define("QNT/Tovenal/FormulaInt", xplmType_IntArray, 100, false);
        setFormulaListSource([this]() -> const FormulaList& { return formulaList; });
        setNumericBufferAccess({[this]() { return numericBuffer; },
                                [this]() {
                                    numericBuffer.clear();
                                    ++bufferClears;
                                }});
    }

    void TearDown() override {
        setFormulaListSource(nullptr);
        setNumericBufferAccess({});
    }

    static void define(const std::string& name, XPLMDataTypeID types, int size, bool writable) {
        xpsim::DataRefDefinition definition;
        definition.name = name;
        definition.types = types;
        definition.size = size;
        definition.writable = writable;
        xpsim::sim().datarefs.defineSimulators(definition);
    }

    // A formula with a given ID and name, added to the current list.
    Formula& addFormula(const std::string& id) {
        formulaList.formulas.emplace_back();
        formulaList.formulas.back().ID = id;
        return formulaList.formulas.back();
    }

    xpsim::Host host;
    TestFormulaList formulaList;
    std::string numericBuffer;
    int bufferClears = 0;
};
