// Every kind of edit the dataref, logic test and formula panels make, saved and read back: the
// configuration's comparison text comes back unchanged and each edit is still there.
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "plugin/editor/common/DatarefFieldActions.h"
#include "plugin/editor/common/FormulaActions.h"
#include "plugin/editor/common/ListDragDrop.h"
#include "plugin/editor/common/LogicTestActions.h"
#include "tests/config/ConfigFixture.h"

#include <functional>

namespace {

// Each edit gets its own key, reached through unit 0 with 0 as the first argument and the edit's
// position as the second.
class PanelEditsRoundTripTest : public ConfigFixture {
  protected:
    KeyPadKey& roundTripKey(int index) { return configuration().unit(0).key(0, index); }
};

// A named edit applied to a key before saving, with a check run on the same key after the
// configuration is read back.
struct PanelEdit {
    const char* name;
    std::function<void(KeyPadKey&)> edit;
    std::function<bool(KeyPadKey&)> arrived;
};

// The in-memory text is captured before saving, the saved document is read back into the same
// configuration, and then the text, each key's edit and the global formula must all match.
TEST_F(PanelEditsRoundTripTest, EachEditKindComesBackAsSaved) {
    const std::vector<PanelEdit> edits = {
        {"ArrayIndex",
         [](KeyPadKey& key) {
             typeDatarefName(key.logicDataref, "test/floats");
             // The check afterwards expects index 7 on a valid binding, so 12 is clamped to 7 for
             // "test/floats".
             setArrayIndexClamped(key.logicDataref, 12);
         },
         [](KeyPadKey& key) { return key.logicDataref.getIndex() == 7 && key.logicDataref.isValid(); }},
        {"LogicExpression",
         [](KeyPadKey& key) {
             // Switching to an expression lets the logic dataref hold a formula. Its one variable,
             // V, is bound to "test/int".
             setUseExpression(key.logicDataref, true);
             Formula& formula = key.logicDataref.formula();
             formula.setName("twice");
             formula.UseAsInteger = true;
             addFormulaVariable(formula);
             formula.variables[0].setName("V");
             typeDatarefName(formula.variables[0].dataref, "test/int");
             formula.setExpression("V * 2");
             formula.Comments = "doubled";
         },
         [](KeyPadKey& key) {
             const Formula* formula = key.logicDataref.existingFormula();
             return key.logicDataref.UseExpression && formula != nullptr && formula->getName() == "twice" &&
                    formula->getExpression() == "V * 2" && formula->variables.size() == 1u;
         }},
        {"NumericSettingsAndSlave",
         [](KeyPadKey& key) {
             NumericDataref& numeric = key.numericDataref;
             typeDatarefName(numeric, "test/float");
             numeric.IncrementMode = 3;
             numeric.setMin("-10");
             numeric.setMax("10");
             typeIncrementAmount(numeric, "2.5");
             numeric.MultiplyBy = "0.5";
             numeric.ScaleFactor = 100;
             addSlaveDataref(numeric);
             typeDatarefName(numeric.slaveDatarefs[0], "test/int");
         },
         [](KeyPadKey& key) {
             const NumericDataref& numeric = key.numericDataref;
             return numeric.IncrementMode == 3 && numeric.getIncrementAmount() == "2.5" &&
                    numeric.slaveDatarefs.size() == 1u && numeric.slaveDatarefs[0].getName() == "test/int";
         }},
        {"DragAndSetParameters",
         [](KeyPadKey& key) {
             typeDatarefName(key.numericDataref, "test/float");
             key.numericDataref.IncrementMode = 15;
             key.numericDataref.DragFactor = 0.3f;
             key.numericDataref.RadioValue = 4.5f;
         },
         [](KeyPadKey& key) {
             return key.numericDataref.IncrementMode == 15 && key.numericDataref.RadioValue == 4.5f;
         }},
        {"LedTestWithOverride",
         [](KeyPadKey& key) {
             typeDatarefName(key.logicDataref, "test/int");
             // The red blink test is made negated, ranged over "1 5", and reads its own
             // "test/float" source through the override.
             LogicTest& test = key.ledTests[KeyPadKey::kRedBlink];
             test.type = LogicTest::kRange;
             test.negate = true;
             test.setCompareValue("1 5");
             test.comment = "in range";
             setDataSourceOverride(test, true);
             typeDatarefName(test.dataSource(), "test/float");
         },
         [](KeyPadKey& key) {
             const LogicTest& test = key.ledTests[KeyPadKey::kRedBlink];
             return test.negate && test.getCompareValue() == "1 5" && test.overrideDataSource &&
                    test.existingDataSource() != nullptr &&
                    test.existingDataSource()->getName() == "test/float";
         }},
        {"SpeechItemsDropped",
         [](KeyPadKey& key) {
             typeDatarefName(key.numericDataref, "test/int");
             ConditionalSpeechSet& speech = key.numericDataref.speechSet;
             // Each pass sets addPending and then calls addPendingItem, which must leave a new
             // last item for the text.
             for (const char* text : {"first", "second"}) {
                 speech.addPending = true;
                 speech.addPendingItem();
                 speech.items.back().Speech = text;
             }
             ListDragPayload payload;
             payload.index = 1;
             payload.list = &speech;
             // Current generation 0 is passed. Moving row 1 onto row 0 must leave "second" first
             // when the set is read back.
             dropLogicTest(speech, &payload, sizeof payload, 0, 0);
         },
         [](KeyPadKey& key) {
             const auto& items = key.numericDataref.speechSet.items;
             return items.size() == 2u && items[0].Speech == "second";
         }},
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        KeyPadKey& key = roundTripKey(static_cast<int>(i));
        edits[i].edit(key);
        key.updateDefinedFlag(); // as the key detail panel does after each frame
    }
    // A global formula is added in the same pending-item way, then locked and given a result
    // dataref, so the formula list is saved too.
    configuration().formulas.addPending = true;
    configuration().formulas.addPendingItem();
    Formula& global = configuration().formulas.items.back();
    global.setExpression("3");
    global.Locked = true;
    typeDatarefName(global.resultDataref, "test/float");

    const std::string before = keyPadConfigurationText(configuration());
    const std::string saved =
        configurationDocumentText(writeKeyPadConfiguration(configuration(), false), false);
    // The saved text is written to a file, which becomes the configuration's path, so loading
    // reads back exactly what was saved.
    configuration().setPath(writeFile("panels.json", saved));
    ASSERT_TRUE(loadKeyPadConfiguration(configuration())) << host->logText();
    // sameText compares the text captured before saving with the text after loading, so nothing
    // outside the checked edits may change either.
    EXPECT_TRUE(sameText(keyPadConfigurationText(configuration()), before));
    for (std::size_t i = 0; i < edits.size(); ++i) {
        EXPECT_TRUE(edits[i].arrived(roundTripKey(static_cast<int>(i)))) << edits[i].name;
    }
    ASSERT_EQ(configuration().formulas.items.size(), 1u);
    EXPECT_TRUE(configuration().formulas.items[0].Locked);
    EXPECT_EQ(configuration().formulas.items[0].resultDataref.getName(), "test/float");
}

} // namespace
