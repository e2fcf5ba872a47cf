// The dataref field group's actions, run without a window: binding by name, pasting, the
// expression switch, the clamped array index, the increment settings and the slave list.
#include "plugin/editor/common/DatarefFieldActions.h"
#include "common/Text.h"
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/NumericDataref.h"
#include "tests/config/ConfigFixture.h"
#include "tests/model/DecimalCommaLocale.h"

namespace {

using DatarefFieldActionsTest = ConfigFixture;

// Each case checks three results of typing a name: the returned error text, whether the binding is
// valid, and that the typed text is kept even when nothing matches. The empty name returns no
// error but still leaves the dataref invalid.
TEST_F(DatarefFieldActionsTest, ATypedNameBindsOrSaysItIsNotFound) {
    struct Case {
        const char* name;
        const char* error;
        bool valid;
    };
    for (const Case& c :
         {Case{"test/float", "", true}, Case{"test/unknown", "Dataref not found: test/unknown", false},
          Case{"", "", false}}) {
        NewDataRef dataref;
        EXPECT_EQ(typeDatarefName(dataref, c.name), c.error) << c.name;
        EXPECT_EQ(dataref.isValid(), c.valid) << c.name;
        EXPECT_EQ(dataref.getName(), c.name);
    }
}

// test/floats has 8 elements, so an index must be from 0 to 7. 12 and 8 are clamped to 7, -3 is
// clamped to 0, and 5 and 0 are kept. Clamping returns no error text and leaves the binding valid.
TEST_F(DatarefFieldActionsTest, ATypedArrayIndexIsClampedToTheArray) {
    for (const auto& [typed, stored] :
         std::vector<std::pair<int, int>>{{12, 7}, {-3, 0}, {5, 5}, {8, 7}, {0, 0}}) {
        NewDataRef dataref;
        typeDatarefName(dataref, "test/floats");
        EXPECT_EQ(setArrayIndexClamped(dataref, typed), "") << typed;
        EXPECT_EQ(dataref.getIndex(), stored) << typed;
        EXPECT_TRUE(dataref.isValid()) << typed;
    }
    NewDataRef dataref;
    typeDatarefName(dataref, "test/floats");
    EXPECT_EQ(datarefElementCount(dataref), 8) << "the index field reads (0 to 7)";
}

// The setup fills in everything a paste is expected to wipe: a non-zero increment mode, a minimum,
// a multiplier, one slave and one speech item. Each expectation after the paste then shows a
// reset, not a value that was never set.
TEST_F(DatarefFieldActionsTest, APasteClearsSlavesIncrementsAndSpeechAndBindsTheClipboardName) {
    NumericDataref numeric;
    typeDatarefName(numeric, "test/int");
    numeric.IncrementMode = 3;
    numeric.setMin("0");
    numeric.MultiplyBy = "10";
    addSlaveDataref(numeric);
    numeric.speechSet.addPending = true;
    numeric.speechSet.addPendingItem();
    // This guard makes the zero count after the paste meaningful, because the pending-flag route
    // really did add an item.
    ASSERT_EQ(numeric.speechSet.itemCount(), 1);

    EXPECT_EQ(pasteDatarefName(numeric, "test/float"), "");
    EXPECT_EQ(numeric.getName(), "test/float");
    EXPECT_TRUE(numeric.isValid());
    EXPECT_EQ(numeric.IncrementMode, 0);
    EXPECT_EQ(numeric.getMin(), "");
    EXPECT_EQ(numeric.MultiplyBy, "");
    EXPECT_TRUE(numeric.slaveDatarefs.empty());
    EXPECT_EQ(numeric.speechSet.itemCount(), 0);
}

TEST_F(DatarefFieldActionsTest, APastedLongNameIsCutToTheFieldOnACharacterBoundary) {
    // 197 ASCII bytes and then two-byte characters: the cut at 199 bytes falls inside one.
    const std::string clipboard = std::string(197, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9";
    NewDataRef dataref;
    pasteDatarefName(dataref, clipboard);
    // Only one whole two-byte character is left after the a's, and the rest of the clipboard is
    // dropped. The UTF-8 check shows that no partial sequence is left at the end of the stored
    // name.
    EXPECT_EQ(dataref.getName(), std::string(197, 'a') + "\xC3\xA9");
    EXPECT_TRUE(isValidUtf8(dataref.getName()));
}

// Ticking the switch clears both the name and the handle. Unticking resets the formula's
// expression, name and Global flag, and the name typed before the tick stays empty.
TEST_F(DatarefFieldActionsTest, TickingExpressionEmptiesTheNameAndUntickingDoesNotBringItBack) {
    ExpressiveDataref dataref;
    typeDatarefName(dataref, "test/float");
    ASSERT_TRUE(dataref.isValid());
    setUseExpression(dataref, true);
    EXPECT_TRUE(dataref.UseExpression);
    EXPECT_EQ(dataref.getName(), "");
    EXPECT_EQ(dataref.getHandle(), nullptr);
    // The formula is filled in only so that the reset done by unticking can be seen.
    dataref.formula().setExpression("1 + 1");
    dataref.formula().setName("sum");

    setUseExpression(dataref, false);
    EXPECT_FALSE(dataref.UseExpression);
    EXPECT_EQ(dataref.getName(), "");
    EXPECT_EQ(dataref.formula().getExpression(), "") << "the formula is reset";
    EXPECT_EQ(dataref.formula().getName(), "");
    EXPECT_FALSE(dataref.formula().Global);
}

// -5 and -0.5 are both stored as "1", and 2.5 is kept as typed. The empty text stays empty, and
// "0" is kept because zero is not negative.
TEST_F(DatarefFieldActionsTest, ANegativeIncrementAmountBecomesOne) {
    for (const auto& [typed, stored] : std::vector<std::pair<std::string, std::string>>{
             {"-5", "1"}, {"2.5", "2.5"}, {"", ""}, {"0", "0"}, {"-0.5", "1"}}) {
        NewDataRef dataref;
        typeIncrementAmount(dataref, typed);
        EXPECT_EQ(dataref.getIncrementAmount(), stored) << typed;
    }
}

// The same dot-written "-0.5" must still be seen as negative under a comma-decimal locale. If the
// fixture cannot switch locale, the test is skipped instead of failing.
TEST_F(DatarefFieldActionsTest, ANegativeFractionBecomesOneUnderADecimalCommaLocale) {
    DecimalCommaLocale comma;
    if (!comma.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    NewDataRef dataref;
    typeIncrementAmount(dataref, "-0.5");
    EXPECT_EQ(dataref.getIncrementAmount(), "1");
}

// Mode 0 has no parameter field, mode 6 shows Set Value, and modes 15 and up show Drag Factor.
// Every other mode up to kIncrementModeCount shows Increment By.
TEST_F(DatarefFieldActionsTest, EachIncrementModeShowsItsParameterField) {
    for (int mode = 0; mode < NewDataRef::kIncrementModeCount; ++mode) {
        const std::string expected = mode == 0    ? ""
                                     : mode == 6  ? "Set Value"
                                     : mode >= 15 ? "Drag Factor"
                                                  : "Increment By";
        EXPECT_EQ(incrementParameterName(mode), expected) << mode;
    }
    // The seven Stream Deck choices cover modes 0 to 6, which ends at mode 6, the Set Value mode.
    EXPECT_EQ(incrementModeChoices(true), 7) << "a Stream Deck key offers None to Set";
    EXPECT_EQ(incrementModeChoices(false), 19);
}

TEST_F(DatarefFieldActionsTest, IncrementProblemsAreShownButTheSettingsAreKept) {
    struct Case {
        const char* name;
        const char* dataref;
        int mode;
        bool hardware;
        const char* min;
        bool hardwareProblem;
        bool writableProblem;
        bool limitsProblem;
    };
    // Drag mode 15 is flagged only on hardware, and Set is allowed there. A read-only dataref is
    // flagged only once a mode is chosen. A missing minimum with mode 1 is a limits problem, while
    // the maximum is always "10".
    const Case cases[] = {
        {"DragXOnHardware", "test/float", 15, true, "0", true, false, false},
        {"SetOnHardware", "test/float", 6, true, "0", false, false, false},
        {"DragXOnVirtual", "test/float", 15, false, "0", false, false, false},
        {"ReadOnly", "test/readonly", 1, false, "0", false, true, false},
        {"ReadOnlyWithoutMode", "test/readonly", 0, false, "", false, false, false},
        {"MissingMinimum", "test/float", 1, false, "", false, false, true},
    };
    for (const Case& c : cases) {
        NewDataRef dataref;
        typeDatarefName(dataref, c.dataref);
        dataref.IncrementMode = c.mode;
        dataref.setMin(c.min);
        dataref.setMax("10");
        EXPECT_EQ(hardwareModeProblem(dataref, c.hardware) ==
                      "This increment mode does not work on hardware only devices",
                  c.hardwareProblem)
            << c.name;
        // The writable and limits checks are compared only on whether they return text. Only the
        // hardware check is held to its exact message.
        EXPECT_EQ(writableModeProblem(dataref).empty(), !c.writableProblem) << c.name;
        EXPECT_EQ(incrementLimitsProblem(dataref).empty(), !c.limitsProblem) << c.name;
        EXPECT_EQ(dataref.IncrementMode, c.mode) << c.name;
    }
}

// New slaves start with ScaleFactor 1 and an empty name. In a two-slave list, 2 and -1 are out of
// range and return false. Deleting 0 moves "second" to the front.
TEST_F(DatarefFieldActionsTest, SlavesAreAddedResetAndDeletedByIndexOnly) {
    NewDataRef master;
    addSlaveDataref(master);
    addSlaveDataref(master);
    ASSERT_EQ(master.slaveDatarefs.size(), 2u);
    EXPECT_EQ(master.slaveDatarefs[1].ScaleFactor, 1);
    EXPECT_EQ(master.slaveDatarefs[1].getName(), "");
    master.slaveDatarefs[0].setName("first");
    master.slaveDatarefs[1].setName("second");
    EXPECT_FALSE(deleteSlaveDataref(master, 2));
    EXPECT_FALSE(deleteSlaveDataref(master, -1));
    EXPECT_TRUE(deleteSlaveDataref(master, 0));
    ASSERT_EQ(master.slaveDatarefs.size(), 1u);
    EXPECT_EQ(master.slaveDatarefs[0].getName(), "second");
}

} // namespace
