#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class ConditionsBase;
class ExpressiveDataref;
class LogicTest;

// What the logic test list, editor and data-source page do to their records, without drawing.
// Main thread only.

constexpr std::size_t kTypedCompareValueLength = 48;

// A "DND_TESTS" payload dropped on row target of the set: the two whole items exchange places
// when the payload left this very set in this document and both rows still exist.
bool dropLogicTest(ConditionsBase& set, const void* payload, std::size_t size, uint32_t generation,
                   int target);
// A radio button chosen: the item is selected and Auto Select goes off.
void chooseLogicTestItem(ConditionsBase& set, int index, bool& autoSelect);
// "Default" discards the override dataref's name and settings.
void setDataSourceOverride(LogicTest& test, bool overrideSource);
// Types the combo offers: all 12, or "=" to "Always True" without the click types.
int logicTestTypeChoices(bool allowClickTypes);
// "=" to "RANGE" compare against a value; the others have no value field.
bool usesCompareValue(int type);
// The source the test reads is valid: its override dataref while overriding, else the logic dataref.
bool logicTestSourceValid(LogicTest& test, ExpressiveDataref& logicDataref);
