#pragma once
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/LimitedText.h"

#include <memory>
#include <string>

class NewDataRef;

// A condition on the live value of a dataref: whether an LED is lit, which command set, label,
// colour, image or speech item applies. The default test (And with an empty Compare Value) is
// the test without a condition. The data source that can override the caller's dataref is
// rarely used, so it is created on first use.
class LogicTest {
  public:
    enum Type {
        kEqual = 0,
        kLessThan = 1,
        kGreaterThan = 2,
        kLessOrEqual = 3,
        kGreaterOrEqual = 4,
        kAnd = 5,
        kRange = 6,
        kAlwaysTrue = 7,
        kLeftClick = 8,
        kRightClick = 9,
        kTopClick = 10,
        kBottomClick = 11,
    };
    static constexpr int kTypeCount = 12;
    static constexpr std::size_t kMaxCompareValueLength = 49;

    LogicTest() = default;
    LogicTest(int testType, const std::string& compare) : type(testType) { setCompareValue(compare); }
    LogicTest(const LogicTest& other);
    LogicTest& operator=(const LogicTest& other);
    LogicTest(LogicTest&&) noexcept = default;
    LogicTest& operator=(LogicTest&&) noexcept = default;
    ~LogicTest() = default;

    void reset() { *this = LogicTest(); }

    // Against the caller's dataref (null counts as unbound), or the test's own data source when
    // Override Data Source is on.
    bool evaluate(NewDataRef* dataref);
    // The four click types test the click-area bits (bit 0 right half, bit 1 bottom half) and
    // ignore Negate; other types as evaluate.
    bool evaluateWithClickArea(NewDataRef* dataref, int clickArea);

    bool compareInt(NewDataRef& dataref, int compare);
    bool compareIntRange(NewDataRef& dataref, int low, int high);
    bool compareFloat(NewDataRef& dataref, float compare);
    bool compareFloatRange(NewDataRef& dataref, float low, float high);

    const std::string& getCompareValue() const { return compareValue.str(); }
    void setCompareValue(const std::string& text);
    bool hasCompareValue() const { return !compareValue.empty(); }

    // Created (reset) on first use.
    ExpressiveDataref& dataSource();
    const ExpressiveDataref* existingDataSource() const { return dataSourceRecord.get(); }

    bool negate = false;
    int type = kAnd;
    bool overrideDataSource = false;
    std::string comment;
    std::string description; // written by the evaluation while an editor is open

  private:
    bool evaluateBound(NewDataRef& dataref);
    bool evaluateAsFloat(NewDataRef& dataref);
    bool evaluateAsInt(NewDataRef& dataref);
    bool applyNegate(bool result) const { return negate ? !result : result; }

    // The Compare Value read as the evaluation needs it, once per change of the text.
    struct CompareNumbers {
        int integer = 0;    // the leading integer, as atoi reads it
        int integerLow = 0; // "%d %d"
        int integerHigh = 0;
        bool hasPoint = false;
        double decimal = 0.0;    // the leading number, as atof reads it
        double decimalLow = 0.0; // "%f %f"
        double decimalHigh = 0.0;
    };

    LimitedText<kMaxCompareValueLength> compareValue;
    CompareNumbers numbers;
    std::unique_ptr<ExpressiveDataref> dataSourceRecord;
};

// The display names of the 12 types ("=", "<", ..., "Bottom Click"), in type order.
const char* const* getLogicTestTypeNames(int& count);

// The condition of the legacy speech strings: op 0 to 9, an integer operand, negate.
struct LegacyCondition {
    int op = 0;
    int operand = 0;
    bool negate = false;
};

bool testLegacyCondition(int value, const LegacyCondition& condition);
