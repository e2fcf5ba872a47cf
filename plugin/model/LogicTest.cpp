/*
 * Evaluates logic tests against a dataref. The Compare Value text is parsed once, when set, into
 * integer, decimal and pair forms. Evaluation then chooses integer or float comparison from the
 * dataref's type bits, its scale factor and whether the text has a decimal point. While an editor
 * wants descriptions, each comparison writes a readable description of what it compared. The file
 * also holds the type names and the legacy speech conditions.
 */
#include "plugin/model/LogicTest.h"

#include "plugin/base/NumericCast.h"
#include "plugin/base/SafeFormat.h"
#include "plugin/model/KeyModelRevision.h"
#include "plugin/model/KeyModelServices.h"
#include "plugin/model/NewDataRef.h"

namespace {

const char* const kTypeNames[LogicTest::kTypeCount] = {
    "=",     "<",           ">",          "<=",          ">=",        "AND",
    "RANGE", "Always True", "Left Click", "Right Click", "Top Click", "Bottom Click",
};

const char* typeName(int type) {
    return (type >= 0 && type < LogicTest::kTypeCount) ? kTypeNames[type] : "";
}

// "%f %f": a missing second number (or both) reads 0.
void readDecimalPair(const std::string& text, double& low, double& high) {
    const char* end = nullptr;
    low = leadingDecimal(text.c_str(), &end);
    high = 0.0;
    // No number at the start: both values read 0. For example, "5 9.5" gives 5 and 9.5, and "abc"
    // gives 0 and 0.
    if (end == text.c_str()) {
        low = 0.0;
        return;
    }
    const char* rest = end;
    high = leadingDecimal(rest, &end);
    if (end == rest) {
        high = 0.0;
    }
}

// "%d %d", likewise.
void readIntegerPair(const std::string& text, int& low, int& high) {
    const char* end = nullptr;
    low = leadingInteger(text.c_str(), &end);
    high = 0;
    // The second number is read only when the first consumed characters; otherwise high stays 0.
    if (end != text.c_str()) {
        high = leadingInteger(end, &end);
    }
}

std::string fixed(double value) {
    return formatNumber(std::string("%f"), value, "%f");
}

bool containsPoint(const std::string& text) {
    return text.find('.') != std::string::npos;
}

bool isClickType(int type) {
    return type >= LogicTest::kLeftClick && type <= LogicTest::kBottomClick;
}

// The bits an AND test looks at: a float counts by its integer part.
int bitsOf(int value) {
    return value;
}
int bitsOf(float value) {
    return saturatingInt(value);
}

// The comparison of a test type; false for the types that compare nothing.
template <typename Number> bool compareByType(int type, Number value, Number compare) {
    switch (type) {
    case LogicTest::kEqual:
        return value == compare;
    case LogicTest::kLessThan:
        return value < compare;
    case LogicTest::kGreaterThan:
        return value > compare;
    case LogicTest::kLessOrEqual:
        return value <= compare;
    case LogicTest::kGreaterOrEqual:
        return value >= compare;
    case LogicTest::kAnd:
        // AND is a bit test. For example, value 6 with compare 4 gives 6 & 4 = 4, which is true,
        // and value 2 with compare 4 is false.
        return (bitsOf(value) & bitsOf(compare)) != 0;
    default:
        return false;
    }
}

} // namespace

// The owned data source is duplicated, so copies never share one; a missing source stays missing.
LogicTest::LogicTest(const LogicTest& other)
    : negate(other.negate), type(other.type), overrideDataSource(other.overrideDataSource),
      comment(other.comment), description(other.description), compareValue(other.compareValue),
      numbers(other.numbers),
      dataSourceRecord(other.dataSourceRecord ? std::make_unique<ExpressiveDataref>(*other.dataSourceRecord)
                                              : nullptr) {}

LogicTest& LogicTest::operator=(const LogicTest& other) {
    if (this != &other) {
        // Copy first, then move, so a throwing copy leaves *this unchanged.
        LogicTest copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void LogicTest::setCompareValue(const std::string& text) {
    noteKeyModelEdit();
    compareValue = text;
    // The numbers are parsed from the stored text, which may be cut to 49 bytes, so they match
    // what getCompareValue shows.
    const std::string& stored = compareValue.str();
    numbers.integer = leadingInteger(stored);
    numbers.decimal = leadingDecimal(stored.c_str());
    readIntegerPair(stored, numbers.integerLow, numbers.integerHigh);
    readDecimalPair(stored, numbers.decimalLow, numbers.decimalHigh);
    numbers.hasPoint = containsPoint(stored);
}

ExpressiveDataref& LogicTest::dataSource() {
    if (!dataSourceRecord) {
        noteKeyModelEdit();
        dataSourceRecord = std::make_unique<ExpressiveDataref>();
    }
    return *dataSourceRecord;
}

bool LogicTest::evaluate(NewDataRef* dataref) {
    if (overrideDataSource) {
        // With Override on, the caller's dataref is replaced even when no data source was ever
        // created; the null result then counts as unbound.
        dataref = dataSourceRecord.get();
    }
    if (type == kAlwaysTrue) {
        if (editorWantsDescriptions()) {
            description = std::string(negate ? "NOT " : "") + " (Always True)";
        }
        return !negate;
    }
    if (dataref == nullptr || !dataref->isValid()) {
        // Unbound: true only when Compare Value's leading integer is 1, and Negate is not applied.
        return numbers.integer == 1;
    }
    return evaluateBound(*dataref);
}

bool LogicTest::evaluateBound(NewDataRef& dataref) {
    if (type == kAnd) {
        // AND always compares integers, whatever the dataref's type.
        return compareInt(dataref, numbers.integer);
    }
    // A scaled float dataref is compared as integers, with the decimal forms of Compare Value
    // passed through saturatingInt.
    if (dataref.ScaleFactor > 1 && dataref.isFloat()) {
        if (type == kRange) {
            return compareIntRange(dataref, saturatingInt(numbers.decimalLow),
                                   saturatingInt(numbers.decimalHigh));
        }
        return compareInt(dataref, saturatingInt(numbers.decimal));
    }
    if (dataref.isFloat() && !dataref.isDualTyped()) {
        return evaluateAsFloat(dataref);
    }
    // Int or dual-typed datarefs: the decimal point decides. For example, "5" compares integers
    // and "5.0" compares floats.
    return numbers.hasPoint ? evaluateAsFloat(dataref) : evaluateAsInt(dataref);
}

bool LogicTest::evaluateAsFloat(NewDataRef& dataref) {
    if (type == kRange) {
        return compareFloatRange(dataref, narrowToFloat(numbers.decimalLow),
                                 narrowToFloat(numbers.decimalHigh));
    }
    return compareFloat(dataref, narrowToFloat(numbers.decimal));
}

bool LogicTest::evaluateAsInt(NewDataRef& dataref) {
    if (type == kRange) {
        return compareIntRange(dataref, numbers.integerLow, numbers.integerHigh);
    }
    return compareInt(dataref, numbers.integer);
}

bool LogicTest::evaluateWithClickArea(NewDataRef* dataref, int clickArea) {
    if (!isClickType(type)) {
        return evaluate(dataref);
    }
    // For example, clickArea 3 is the bottom right: Right Click and Bottom Click are true, Left
    // Click and Top Click are false.
    const bool rightHalf = (clickArea & 1) != 0;
    const bool bottomHalf = (clickArea & 2) != 0;
    bool result = false;
    switch (type) {
    case kLeftClick:
        result = !rightHalf;
        break;
    case kRightClick:
        result = rightHalf;
        break;
    case kTopClick:
        result = !bottomHalf;
        break;
    default:
        result = bottomHalf;
        break;
    }
    if (result) {
        // The description is written only on a match, and whether or not an editor wants
        // descriptions.
        description = std::string("(") + typeName(type) + ")";
    }
    return result;
}

bool LogicTest::compareInt(NewDataRef& dataref, int compare) {
    const int value = dataref.getInt();
    if (editorWantsDescriptions()) {
        description = "( " + std::to_string(value) + " " + (negate ? "NOT " : "") + typeName(type) + " " +
                      std::to_string(compare) + " )";
    }
    return applyNegate(compareByType(type, value, compare));
}

bool LogicTest::compareIntRange(NewDataRef& dataref, int low, int high) {
    const int value = dataref.getInt();
    if (editorWantsDescriptions()) {
        description = "( " + std::to_string(value) + " " + (negate ? "NOT " : "") + "RANGE " +
                      std::to_string(low) + " " + std::to_string(high) + " )";
    }
    // RANGE includes both ends: with "5 10", values 5 and 10 both pass.
    return applyNegate(low <= value && value <= high);
}

bool LogicTest::compareFloat(NewDataRef& dataref, float compare) {
    const float value = dataref.getFloat();
    if (editorWantsDescriptions()) {
        description =
            "( " + fixed(value) + " " + (negate ? "NOT " : "") + typeName(type) + " " + fixed(compare) + " )";
    }
    return applyNegate(compareByType(type, value, compare));
}

bool LogicTest::compareFloatRange(NewDataRef& dataref, float low, float high) {
    const float value = dataref.getFloat();
    if (editorWantsDescriptions()) {
        description = "( " + fixed(value) + " " + (negate ? "NOT " : "") + "RANGE " + fixed(low) + " " +
                      fixed(high) + ")";
    }
    return applyNegate(low <= value && value <= high);
}

const char* const* getLogicTestTypeNames(int& count) {
    count = LogicTest::kTypeCount;
    return kTypeNames;
}

bool testLegacyCondition(int value, const LegacyCondition& condition) {
    // The click area is read on every call, even for the value ops.
    const int clickArea = currentClickArea();
    bool result = false;
    switch (condition.op) {
    case 0:
        // Op 0 is a bit test, ops 1 to 5 compare the value with the operand, and ops 6 to 9 test
        // the click-area bits as the click test types do (left, right, top, bottom).
        result = (condition.operand & value) != 0;
        break;
    case 1:
        result = value == condition.operand;
        break;
    case 2:
        result = value > condition.operand;
        break;
    case 3:
        result = value >= condition.operand;
        break;
    case 4:
        result = value < condition.operand;
        break;
    case 5:
        result = value <= condition.operand;
        break;
    case 6:
        result = (clickArea & 1) == 0;
        break;
    case 7:
        result = (clickArea & 1) != 0;
        break;
    case 8:
        result = (clickArea & 2) == 0;
        break;
    case 9:
        result = (clickArea & 2) != 0;
        break;
    default:
        // An unknown op gives false, so with Negate it gives true.
        break;
    }
    // Negate applies to the click ops too, unlike evaluateWithClickArea.
    return condition.negate ? !result : result;
}
