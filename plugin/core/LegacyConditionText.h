#pragma once
#include "plugin/model/LogicTest.h"

#include <string>

// The older condition form inside the speech lists of the legacy numeric-keypad slots, such as
// "[=1]", "[!>=10]", "[&4]" or "[RIGHT_CLICK]".

// The text between the first '[' and the first ']' after it, or the whole text without such a pair.
std::string legacyBracketText(const std::string& text);
// Fills a condition the caller has zeroed; without an operator it stays a bit test.
void parseLegacyCondition(const std::string& text, LegacyCondition& condition);
