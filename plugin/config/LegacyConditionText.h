#pragma once
#include "plugin/config/LegacyTextRules.h"
#include "plugin/model/LogicTest.h"

#include <string>

// The two condition dialects of the legacy text formats, such as "=1", "[!>=10]", "[&4]" or
// "[RIGHT_CLICK]": the key file's conditions become a LogicTest, the numeric-keypad slots'
// speech conditions a LegacyCondition (integers only, its own operator numbers).

// The text between the first '[' and the first ']' after it, or the whole text without such a pair.
std::string legacyBracketText(const std::string& text);
// Fills a condition the caller has zeroed; without an operator it stays a bit test.
void parseLegacyCondition(const std::string& text, LegacyCondition& condition);

// Resets the test and fills it from the condition text; never fails: without an operator it is
// an And (bit) test of the whole text. A Compare Value cut to its limit leaves a note.
void logicTestFromLegacyText(LogicTest& test, const std::string& text, LegacyWarnings* warnings = nullptr);
