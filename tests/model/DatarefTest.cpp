/*
 * Tests the dataref wrappers against the simulated host that SimulatorFixture sets up. NewDataRef
 * is checked for parsing "name[index]", reading and writing by type with ScaleFactor, refusing
 * non-finite writes, custom strings, formula links by "Formula ID", and reading and writing JSON
 * records, including slaves. ExpressiveDataref takes its value from an owned formula when
 * UseExpression is set. LegacyDataref binding is checked last.
 */
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/LegacyDataref.h"
#include "plugin/model/NewDataRef.h"
#include "tests/model/SimulatorFixture.h"

#include <climits>
#include <limits>
#include <string>

namespace {

using DatarefTest = SimulatorFixture;

// A dataref object with every member the reader reports when missing.
nlohmann::json completeRecord(const std::string& name) {
    // Min, Max and Increment Amount are strings and Scale Factor is a number; tests then erase or
    // replace single members to reach each error path.
    return {{"Dataref Name", name},    {"Dataref Index", 0},       {"Min", "0"},       {"Max", "10"},
            {"Increment Amount", "1"}, {"Increment Mode", "Wrap"}, {"Scale Factor", 1}};
}

// error is the text that bindByName returns, bound is what isValid then reports, and index is what
// getIndex then reports.
struct BindCase {
    const char* text;
    const char* error;
    bool bound;
    int index;
};

TEST_F(DatarefTest, BindByNameChecksNameAndIndex) {
    // An error does not always mean unbound. A scalar given an index, or an array index equal to
    // the size (4 for test/floats), stays bound and keeps that index. Spaces inside the brackets
    // are accepted. A name with an unclosed bracket is looked up whole and is not found.
    const BindCase cases[] = {
        {"", "", false, 0},
        {"test/float", "", true, 0},
        {"test/floats[3]", "", true, 3},
        {"test/floats[ 2 ]", "", true, 2},
        {"test/floats[]", "No Index Specified", false, 0},
        {"test/float[3]", "Dataref is not an array, index is not valid", true, 3},
        {"test/floats[4]", "Index is higher than the dataref array size", true, 4},
        {"test/floats[-1]", "Index can not be negative", false, 0},
        {"test/floats]1[", "Index brackets are in the wrong order", false, 0},
        {"no/such/dataref", "Dataref not found", false, 0},
        {"test/floats[2", "Dataref not found", false, 0},
    };
    for (const BindCase& c : cases) {
        NewDataRef dataref;
        EXPECT_EQ(dataref.bindByName(c.text), c.error) << c.text;
        EXPECT_EQ(dataref.isValid(), c.bound) << c.text;
        EXPECT_EQ(dataref.getIndex(), c.index) << c.text;
    }
    NewDataRef array;
    array.bindByName("test/floats[1]");
    // The stored name drops the index part, and test/floats has four elements.
    EXPECT_EQ(array.getName(), "test/floats");
    EXPECT_EQ(array.getArraySize(), 4);
}

// An index of -1 means a scalar. A null expectedText skips the text check.
struct ReadCase {
    const char* name;
    int index;
    double stored;
    int scale;
    int expectedInt;
    float expectedFloat;
    const char* expectedText;
};

TEST_F(DatarefTest, ReadsByTypeWithScaleFactor) {
    // Only decimal types are scaled for getInt, and the result is cut toward zero: 2.6 × 10 = 26,
    // -2.9 × 1 = -2. Whole numbers ignore the factor, so 7 stays 7. Byte 200 reads as signed -56.
    // 1e20 × 1000 is clamped to INT_MAX. getFloat never applies the factor.
    const ReadCase cases[] = {
        {"test/float", -1, 2.6, 10, 26, 2.6f, "2.600000"},
        {"test/double", -1, 2.5, 2, 5, 2.5f, "2.500000"},
        {"test/floats", 1, 1.5, 2, 3, 1.5f, "1.500000"},
        {"test/int", -1, 7, 10, 7, 7.0f, "7"},
        {"test/ints", 2, -3, 10, -3, -3.0f, "-3"},
        {"test/bytes", 1, 200, 10, -56, -56.0f, "-56"},
        {"test/dual", -1, 3.7, 1, 3, 3.7f, "3.700000"},
        {"test/float", -1, 1e20, 1000, INT_MAX, 1e20f, nullptr},
        {"test/float", -1, -2.9, 1, -2, -2.9f, "-2.900000"},
    };
    for (const ReadCase& c : cases) {
        ASSERT_TRUE(host.setDataRef(c.name, c.stored, c.index)) << c.name << ": " << host.lastError();
        NewDataRef dataref;
        const std::string definition =
            c.index >= 0 ? std::string(c.name) + "[" + std::to_string(c.index) + "]" : c.name;
        ASSERT_EQ(dataref.bindByName(definition), "");
        dataref.ScaleFactor = c.scale;
        EXPECT_EQ(dataref.getInt(), c.expectedInt) << definition;
        EXPECT_FLOAT_EQ(dataref.getFloat(), c.expectedFloat) << definition;
        if (c.expectedText) {
            EXPECT_EQ(dataref.getValueText(), c.expectedText) << definition;
        }
    }
    // An unbound dataref reads as zero in both forms.
    NewDataRef unbound;
    EXPECT_EQ(unbound.getInt(), 0);
    EXPECT_EQ(unbound.getFloat(), 0.0f);
}

// The single read the LED refresh uses gives what the two separate reads give.
TEST_F(DatarefTest, GetValueMatchesGetIntAndGetFloat) {
    // Sets both the float and the double type bits, so getValue must choose one path.
    define("test/float_double", xplmType_Float | xplmType_Double, 0, true);
    struct ValueCase {
        const char* name;
        int index;
        double stored;
        int scale;
        int expectedInt;
        float expectedFloat;
    };
    // Scaled values are cut toward zero: 2.55 × 10 gives 25, -1.5 × 3 = -4.5 gives -4, 3.7 × 2 =
    // 7.4 gives 7 and 4.25 × 4 = 17.
    const ValueCase cases[] = {
        {"test/float", -1, 2.6, 10, 26, 2.6f},
        {"test/double", -1, 2.55, 10, 25, 2.55f},
        {"test/floats", 1, -1.5, 3, -4, -1.5f},
        {"test/int", -1, 7, 10, 7, 7.0f}, // whole numbers are not scaled
        {"test/ints", 2, -3, 10, -3, -3.0f},
        {"test/bytes", 1, 200, 10, -56, -56.0f},
        {"test/dual", -1, 3.7, 2, 7, 3.7f}, // the float side
        {"test/float_double", -1, 4.25, 4, 17, 4.25f},
        {"test/float", -1, 1e20, 1000, INT_MAX, 1e20f},
        {"test/floats", 9, 1.0, 1, 0, 0.0f}, // past the end: nothing stored, nothing read
    };
    for (const ValueCase& c : cases) {
        host.setDataRef(c.name, c.stored, c.index);
        NewDataRef dataref;
        dataref.bindByName(c.index >= 0 ? std::string(c.name) + "[" + std::to_string(c.index) + "]" : c.name);
        dataref.ScaleFactor = c.scale;
        const DatarefValue value = dataref.getValue();
        EXPECT_EQ(value.integer, c.expectedInt) << c.name;
        EXPECT_FLOAT_EQ(value.decimal, c.expectedFloat) << c.name;
        EXPECT_EQ(dataref.getInt(), c.expectedInt) << c.name;
        EXPECT_FLOAT_EQ(dataref.getFloat(), c.expectedFloat) << c.name;
    }
    const DatarefValue unbound = NewDataRef().getValue();
    EXPECT_EQ(unbound.integer, 0);
    EXPECT_EQ(unbound.decimal, 0.0f);
}

// Writes convert to the dataref's own type.
TEST_F(DatarefTest, WritesByTypeAndSkipsReadOnly) {
    NewDataRef integer, dual, bytes, readOnly, floats;
    integer.bindByName("test/int");
    dual.bindByName("test/dual");
    bytes.bindByName("test/bytes[3]");
    readOnly.bindByName("test/readonly");
    floats.bindByName("test/floats[2]");

    // A float written to an int is cut toward zero, and values past the int range are clamped to
    // INT_MAX.
    integer.setFloat(-1.7f);
    EXPECT_EQ(host.getDataRef("test/int"), -1);
    integer.setFloat(1e20f);
    EXPECT_EQ(host.getDataRef("test/int"), INT_MAX);

    dual.setFloat(2.5f); // the float path: the fraction survives
    EXPECT_EQ(host.getDataRef("test/dual"), 2.5);
    dual.setInt(5);
    EXPECT_EQ(host.getDataRef("test/dual"), 5);

    // Only the low byte is stored, and 0xFF reads back as signed -1; 65.9 is cut to 65.
    bytes.setInt(0x1FF); // the low byte only
    EXPECT_EQ(bytes.getInt(), -1);
    bytes.setFloat(65.9f);
    EXPECT_EQ(bytes.getInt(), 65);

    floats.setInt(7);
    EXPECT_EQ(host.getDataRef("test/floats", 2), 7);

    // The host value can still be set directly; writes through the read-only binding leave it at
    // 4.
    host.setDataRef("test/readonly", 4);
    EXPECT_FALSE(readOnly.isWritable());
    readOnly.setFloat(9);
    readOnly.setInt(9);
    EXPECT_EQ(host.getDataRef("test/readonly"), 4);
}

// Every numeric write of the key model (numeric entry, expressive and formula results, X-Touch and
// Stream Deck dial steps, value drags) ends in setFloat: NaN and the infinities stop there.
TEST_F(DatarefTest, NonFiniteValuesAreNeverWrittenAndNamedInAWarning) {
    // Each case first writes 3 and clears the log, so the check sees only the warning from the
    // non-finite write and the value that write left in place.
    const struct {
        const char* name;
        float value;
        const char* shown;
    } kCases[] = {{"test/dual", std::numeric_limits<float>::infinity(), "inf"},
                  {"test/int", -std::numeric_limits<float>::infinity(), "-inf"},
                  {"test/floats[2]", std::numeric_limits<float>::quiet_NaN(), "nan"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        NewDataRef dataref;
        dataref.bindByName(c.name);
        dataref.setFloat(3.0f);
        host.clearLog();
        dataref.setFloat(c.value);
        EXPECT_EQ(dataref.getFloat(), 3.0f);
        EXPECT_NE(host.logText().find(std::string("[WARNING] ") + c.shown +
                                      " is not a number a dataref can take, not written to " +
                                      dataref.getName()),
                  std::string::npos)
            << host.logText();
    }
}

// A dual-typed dataref also counts as a float, and test/bytes holds eight bytes.
TEST_F(DatarefTest, TypePredicates) {
    NewDataRef dual, floats, bytes, integer;
    dual.bindByName("test/dual");
    floats.bindByName("test/floats");
    bytes.bindByName("test/bytes");
    integer.bindByName("test/int");
    EXPECT_TRUE(dual.isDualTyped());
    EXPECT_TRUE(dual.isFloat());
    EXPECT_FALSE(integer.isFloat());
    EXPECT_TRUE(floats.isArray());
    EXPECT_TRUE(bytes.isByteArray());
    EXPECT_FALSE(integer.isArray());
    EXPECT_EQ(bytes.getByteArraySize(), 8);
}

// Name lookup is case-sensitive, so the lower-case spelling is not found.
TEST_F(DatarefTest, CustomStringsWriteWholeTextsBelow200Characters) {
    NewDataRef text, plain;
    ASSERT_EQ(text.bindByName("qnt/tovenal/custom_string_0"), "Dataref not found");
    ASSERT_EQ(text.bindByName("QNT/Tovenal/custom_string_0"), "");
    plain.bindByName("test/bytes");
    EXPECT_TRUE(text.isCustomString());
    EXPECT_FALSE(plain.isCustomString());

    // 199 characters is the longest text that is written; 200 leaves the previous text in place.
    const std::string longest(199, 'x');
    text.setString(longest);
    EXPECT_EQ(text.getCustomString(), longest);
    text.setString(std::string(200, 'y'));
    EXPECT_EQ(text.getCustomString(), longest);
    text.setString("short");
    EXPECT_EQ(text.getCustomString(), "short");
    // A byte array that is not a custom string ignores setString and reads back empty.
    plain.setString("nothing");
    EXPECT_EQ(plain.getCustomString(), "");
}

TEST_F(DatarefTest, SetIndexAndResolve) {
    NewDataRef scalar, array;
    scalar.bindByName("test/float");
    array.bindByName("test/floats");
    // setIndex checks only the sign, not the array size; the size check happens in resolve, so 9
    // is accepted here and reported there.
    EXPECT_EQ(scalar.setIndex(1), "Dataref is not an array");
    EXPECT_EQ(array.setIndex(-2), "Index can not be negative");
    EXPECT_EQ(array.setIndex(9), "");
    EXPECT_EQ(array.getIndex(), 9);
    EXPECT_EQ(array.resolve(), "Index is higher than the dataref array size");

    NewDataRef missing;
    missing.setName("no/such");
    // The not-found error from resolve includes the name, unlike the one from bindByName.
    EXPECT_EQ(missing.resolve(), "Dataref not found: no/such");
    EXPECT_FALSE(missing.isValid());

    // With no name, resolve succeeds but resets ScaleFactor to 1 and drops the slaves.
    NewDataRef empty;
    empty.ScaleFactor = 5;
    empty.slaveDatarefs.resize(2);
    EXPECT_EQ(empty.resolve(), "");
    EXPECT_EQ(empty.ScaleFactor, 1);
    EXPECT_TRUE(empty.slaveDatarefs.empty());
}

// Three formulas with ids id-a, id-b and id-c sit at positions 0, 1 and 2.
class FormulaLinkTest : public SimulatorFixture {
  protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        addFormula("id-a");
        addFormula("id-b");
        addFormula("id-c");
    }

    // Builds a complete record for the formula-float dataref with the given index and formula id,
    // and reads it into the dataref.
    static std::string resolveLink(int index, const std::string& formulaId, NewDataRef& dataref) {
        nlohmann::json record = completeRecord("QNT/Tovenal/FormulaFloat");
        record["Dataref Index"] = index;
        record["Formula ID"] = formulaId;
        return dataref.fromJson(record);
    }
};

// A known id wins over the stored index: id-c moves the index from 0 to 2. An empty id takes the
// formula at the index. An unknown id warns and keeps its index.
TEST_F(FormulaLinkTest, FindsItsFormulaById) {
    NewDataRef byId, byIndex, missing, wrong;
    EXPECT_EQ(resolveLink(0, "id-c", byId), "");
    EXPECT_EQ(byId.getIndex(), 2);
    EXPECT_TRUE(byId.isFormulaLink());

    EXPECT_EQ(resolveLink(1, "", byIndex), "");
    EXPECT_EQ(byIndex.FormulaID, "id-b");

    EXPECT_EQ(resolveLink(5, "", missing),
              "[WARNING] The dataref: QNT/Tovenal/FormulaFloat is referencing a missing formula");

    EXPECT_EQ(resolveLink(1, "id-gone", wrong),
              "[WARNING] The dataref: QNT/Tovenal/FormulaFloat is referencing the wrong or missing formula");
    EXPECT_EQ(wrong.getIndex(), 1);
}

// setIndex copies the id of the formula at that position, or an empty id when there is none, as at
// 50.
TEST_F(FormulaLinkTest, SetIndexAndWritingFollowTheFormulaAtTheIndex) {
    NewDataRef dataref;
    dataref.bindByName("QNT/Tovenal/FormulaInt");
    EXPECT_EQ(dataref.setIndex(2), "");
    EXPECT_EQ(dataref.FormulaID, "id-c");
    EXPECT_EQ(dataref.setIndex(50), "");
    EXPECT_EQ(dataref.FormulaID, "");

    // toJson writes the id of the formula at the index, replacing "stale". At index 7 there is no
    // formula, so the stored id is kept.
    dataref.setIndex(1);
    dataref.FormulaID = "stale";
    EXPECT_EQ(dataref.toJson()["Formula ID"], "id-b");
    dataref.setIndex(7);
    dataref.FormulaID = "kept";
    EXPECT_EQ(dataref.toJson()["Formula ID"], "kept");

    // A dataref that is not a formula link writes an empty id, and after toJson its FormulaID
    // member is empty too.
    NewDataRef other;
    other.bindByName("test/float");
    other.FormulaID = "anything";
    EXPECT_EQ(other.toJson()["Formula ID"], "");
    EXPECT_EQ(other.FormulaID, "");
}

using DatarefJsonTest = SimulatorFixture;

// Missing members are reported one per line in a fixed order, followed by the lookup error with no
// trailing newline.
TEST_F(DatarefJsonTest, ReportsMissingMembersInOrder) {
    NewDataRef dataref;
    const std::string error = dataref.fromJson({{"Dataref Name", "no/such"}});
    EXPECT_EQ(
        error,
        "[ERROR] Missing Dataref Index Property\n[ERROR] Missing Min Property\n[ERROR] Missing Max Property\n"
        "[ERROR] Missing Increment Amount Property\n[ERROR] Missing Increment Mode Property\n"
        "Dataref not found: no/such");
    EXPECT_EQ(dataref.ScaleFactor, 1);
}

// Values of the wrong kind keep their defaults. A fractional Scale Factor stays 1 and an integer
// Drag Factor stays 0, while an integer Radio Value is taken as 3.0. "Wrap" maps to mode 2.
TEST_F(DatarefJsonTest, MembersOfTheWrongKindKeepTheirDefaults) {
    nlohmann::json record = completeRecord("test/float");
    record["Scale Factor"] = 2.5;
    record["Drag Factor"] = 1;
    record["Radio Value"] = 3;
    NewDataRef dataref;
    EXPECT_EQ(dataref.fromJson(record), "");
    EXPECT_EQ(dataref.ScaleFactor, 1);
    EXPECT_EQ(dataref.DragFactor, 0.0f);
    EXPECT_EQ(dataref.RadioValue, 3.0f);
    EXPECT_EQ(dataref.IncrementMode, 2);
    EXPECT_TRUE(dataref.isValid());

    // An unknown Increment Mode is reported and sets mode 0, while the fractional factors in the
    // same record are taken.
    record["Radio Value"] = 2.5;
    record["Drag Factor"] = 0.5;
    record["Increment Mode"] = "up";
    EXPECT_EQ(dataref.fromJson(record), "[ERROR] Invalid Increment Mode: up\n");
    EXPECT_EQ(dataref.IncrementMode, 0);
    EXPECT_EQ(dataref.RadioValue, 2.5f);
    EXPECT_EQ(dataref.DragFactor, 0.5f);
}

// The master's error comes before the slaves' errors. Both slaves are kept even though one fails
// to resolve, and its Speech Set is not written back.
TEST_F(DatarefJsonTest, SlavesAreReadAndReportedAfterTheMaster) {
    nlohmann::json record = completeRecord("test/int");
    record.erase("Min");
    nlohmann::json slave = completeRecord("no/such/slave");
    slave["Speech Set"] = {{"0", {{"Speech", "ignored"}}}};
    record["SLAVE DATAREFS"] = {{"0", completeRecord("test/float")}, {"1", slave}};
    NewDataRef dataref;
    EXPECT_EQ(dataref.fromJson(record), "[ERROR] Missing Min Property\nDataref not found: no/such/slave\n");
    ASSERT_EQ(dataref.slaveDatarefs.size(), 2u);
    EXPECT_TRUE(dataref.slaveDatarefs[0].isValid());
    EXPECT_FALSE(dataref.toJson()["SLAVE DATAREFS"]["1"].contains("Speech Set"));
}

// Keys run from "0" to "11", so string order would put "10" after "1"; each distinct Min shows the
// numeric order.
TEST_F(DatarefJsonTest, SlaveListsAreReadInNumericOrderAndNestBoundedly) {
    nlohmann::json record = completeRecord("test/int");
    nlohmann::json slaves;
    for (int i = 0; i < 12; ++i)
        slaves[std::to_string(i)] = completeRecord("test/ints[" + std::to_string(i % 4) + "]");
    for (int i = 0; i < 12; ++i)
        slaves[std::to_string(i)]["Min"] = std::to_string(i);
    record["SLAVE DATAREFS"] = slaves;
    NewDataRef dataref;
    dataref.fromJson(record);
    ASSERT_EQ(dataref.slaveDatarefs.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(dataref.slaveDatarefs[static_cast<size_t>(i)].getMin(), std::to_string(i));

    // Builds a chain 21 levels deep, which passes the eight-level limit.
    nlohmann::json nested = completeRecord("test/int");
    for (int depth = 0; depth < 20; ++depth) {
        nlohmann::json outer = completeRecord("test/int");
        outer["SLAVE DATAREFS"] = {{"0", nested}};
        nested = outer;
    }
    NewDataRef deep;
    const std::string error = deep.fromJson(nested);
    EXPECT_NE(error.find("[WARNING] Slave datarefs nested deeper than 8 levels were ignored"),
              std::string::npos);
}

// 4294967295 becomes index -1 in a signed 32-bit int and is written back as the same unsigned
// number; reading then gives 0.
TEST_F(DatarefJsonTest, IndexRoundTripsAsAnUnsigned32BitNumber) {
    nlohmann::json record = completeRecord("test/float");
    record["Dataref Index"] = 4294967295u;
    NewDataRef dataref;
    dataref.fromJson(record);
    EXPECT_EQ(dataref.getIndex(), -1);
    EXPECT_EQ(dataref.toJson()["Dataref Index"], 4294967295u);
    EXPECT_EQ(dataref.getFloat(), 0.0f);
}

// Each mode from 0 up to kIncrementModeCount - 1 must survive a round trip through toJson and
// fromJson.
TEST_F(DatarefJsonTest, EveryIncrementModeRoundTrips) {
    for (int mode = 0; mode < NewDataRef::kIncrementModeCount; ++mode) {
        NewDataRef written;
        written.setName("test/float");
        written.IncrementMode = mode;
        NewDataRef read;
        EXPECT_EQ(read.fromJson(written.toJson()), "");
        EXPECT_EQ(read.IncrementMode, mode);
    }
    NewDataRef outOfRange;
    // A mode outside that range is left out of the written record entirely.
    outOfRange.IncrementMode = 19;
    EXPECT_FALSE(outOfRange.toJson().contains("Increment Mode"));
}

// 250-character texts are cut to 199 characters.
TEST_F(DatarefJsonTest, TextsAreCutToTheirFields) {
    nlohmann::json record = completeRecord(std::string(250, 'n'));
    record["Min"] = std::string(250, 'm');
    NewDataRef dataref;
    dataref.fromJson(record);
    EXPECT_EQ(dataref.getName().size(), 199u);
    EXPECT_EQ(dataref.getMin().size(), 199u);
}

// A string record throws the json library's type_error, while a null record returns error text
// without throwing.
TEST_F(DatarefJsonTest, ANonObjectRaisesTheJsonTypeError) {
    NewDataRef dataref;
    EXPECT_THROW(dataref.fromJson(nlohmann::json("text")), nlohmann::json::type_error);
    EXPECT_FALSE(dataref.fromJson(nlohmann::json()).empty());
}

using ExpressiveDatarefTest = SimulatorFixture;

// With UseExpression set, validity depends on having an expression. The value is read-only and
// never an array.
TEST_F(ExpressiveDatarefTest, AnswersFromItsFormula) {
    ExpressiveDataref dataref;
    dataref.UseExpression = true;
    EXPECT_FALSE(dataref.isValid());
    dataref.formula().setExpression("2.9");
    EXPECT_TRUE(dataref.isValid());
    EXPECT_TRUE(dataref.isExpressive());
    EXPECT_FALSE(dataref.isWritable());
    EXPECT_FALSE(dataref.isArray());

    // The scale applies to the formula result, 2.9 × 10 = 29. UseAsInteger turns the result into a
    // whole number, 2, which is then not scaled.
    dataref.ScaleFactor = 10;
    EXPECT_EQ(dataref.getInt(), 29);
    EXPECT_FLOAT_EQ(dataref.getFloat(), 2.9f);
    EXPECT_TRUE(dataref.isFloat());
    dataref.formula().UseAsInteger = true;
    EXPECT_EQ(dataref.getInt(), 2);
    EXPECT_EQ(dataref.getFloat(), 2.0f);
    EXPECT_EQ(dataref.getValueText(), "2");
    EXPECT_FALSE(dataref.isFloat());
    // A single compile across all the reads above shows the expression is compiled once and
    // reused.
    EXPECT_EQ(dataref.formula().getCompileCount(), 1u);
}

TEST_F(ExpressiveDatarefTest, GetValueEvaluatesOnceForBothNumbers) {
    ExpressiveDataref dataref;
    dataref.UseExpression = true;
    dataref.formula().setExpression("2.9");
    dataref.ScaleFactor = 10;
    DatarefValue value = dataref.getValue();
    EXPECT_EQ(value.integer, 29);
    EXPECT_FLOAT_EQ(value.decimal, 2.9f);
    dataref.formula().UseAsInteger = true;
    value = dataref.getValue();
    EXPECT_EQ(value.integer, 2);
    EXPECT_EQ(value.decimal, 2.0f);

    // Without UseExpression, getValue reads the bound dataref directly.
    host.setDataRef("test/int", 4);
    ExpressiveDataref plain;
    plain.bindByName("test/int");
    value = plain.getValue();
    EXPECT_EQ(value.integer, 4);
    EXPECT_EQ(value.decimal, 4.0f);
}

TEST_F(ExpressiveDatarefTest, EvaluatesOnEveryReadOfLiveValues) {
    host.setDataRef("test/float", 2);
    ExpressiveDataref dataref;
    nlohmann::json variable = {{"Name", "v"}, {"Dataref", completeRecord("test/float")}};
    // "Global": true in the record is not kept; the owned formula reads back as not global.
    nlohmann::json record = {
        {"Dataref", completeRecord("")},
        {"Use Expression", true},
        {"Formula", {{"Expression", "v*3"}, {"Global", true}, {"Variables", {{"0", variable}}}}}};
    EXPECT_EQ(dataref.fromJson(record), "");
    EXPECT_FALSE(dataref.formula().Global);
    // v is 2 on the host, so v*3 = 6; after the host changes v to 5 the next read gives 15.
    EXPECT_EQ(dataref.getFloat(), 6.0f);
    host.setDataRef("test/float", 5);
    EXPECT_EQ(dataref.getFloat(), 15.0f);
    EXPECT_EQ(dataref.resolve(), "");

    // The formula is written without a result dataref, and not written at all once UseExpression
    // is off.
    const nlohmann::json written = dataref.toJson();
    EXPECT_TRUE(written.contains("Formula"));
    EXPECT_FALSE(written["Formula"].contains("Result Dataref"));
    dataref.UseExpression = false;
    EXPECT_FALSE(dataref.toJson().contains("Formula"));
}

TEST_F(ExpressiveDatarefTest, ReadsTheDatarefPartInlineOrNested) {
    ExpressiveDataref inlined, nested;
    // A plain dataref record and one nested under "Dataref" both bind.
    EXPECT_EQ(inlined.fromJson(completeRecord("test/int")), "");
    EXPECT_TRUE(inlined.isValid());
    EXPECT_EQ(nested.fromJson({{"Dataref", completeRecord("test/int")}, {"Use Expression", false}}), "");
    EXPECT_TRUE(nested.isValid());
    EXPECT_THROW(nested.fromJson(nlohmann::json(3)), nlohmann::json::type_error);
}

TEST_F(ExpressiveDatarefTest, CopiesOwnTheirFormula) {
    ExpressiveDataref original;
    original.UseExpression = true;
    original.formula().setExpression("1+1");
    // The copy and an assigned object each get their own formula, so changing one leaves the other
    // alone.
    ExpressiveDataref copy(original);
    copy.formula().setExpression("5");
    EXPECT_EQ(original.getFloat(), 2.0f);
    EXPECT_EQ(copy.getFloat(), 5.0f);
    original = copy;
    EXPECT_EQ(original.getFloat(), 5.0f);
}

TEST_F(DatarefTest, LegacyBinding) {
    struct LegacyCase {
        const char* text;
        bool writable;
        const char* error;
    };
    // Asking for write access to a read-only dataref fails, while a read-only binding to it
    // succeeds. Only integer and float arrays may take an index, and the range is 0 to size - 1.
    const LegacyCase cases[] = {
        {"test/int", true, ""},
        {"test/ints[3]", true, ""},
        {"no/such", false, "Not Found"},
        {"test/readonly", true, "Is Read Only"},
        {"test/readonly", false, ""},
        {"test/float[1]", false, "Must be an array of type integer or float"},
        {"test/ints[-1]", false, "Index [-1] can not be less than 0"},
        {"test/ints[4]", false, "Index [4] is outside the array size of 4"},
    };
    for (const LegacyCase& c : cases) {
        LegacyDataref dataref;
        EXPECT_EQ(dataref.bind(c.text, c.writable), c.error) << c.text;
        // The handle is set exactly when bind returns no error.
        EXPECT_EQ(dataref.handle != nullptr, std::string(c.error).empty()) << c.text;
    }
    LegacyDataref oneBracket;
    host.clearLog();
    // An unclosed bracket is reported as not found and also logs the malformed text.
    EXPECT_EQ(oneBracket.bind("test/ints[2", false), "Not Found");
    EXPECT_NE(host.logText().find("Invalid array index specification: test/ints[2"), std::string::npos);

    // The index part is split off the name and the writable flag is stored as requested.
    LegacyDataref array;
    array.bind("test/ints[2]", true);
    EXPECT_EQ(array.name, "test/ints");
    EXPECT_EQ(array.index, 2);
    EXPECT_TRUE(array.isArray);
    EXPECT_TRUE(array.writable);
}

} // namespace
