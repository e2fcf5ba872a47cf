#pragma once
#include <string>
#include <vector>

class FormulaVariable;
class KeyPadConfiguration;
class LogicTest;
class NewDataRef;

// Model data as the editors show it, and the tidying after rows were flagged for deletion.

// "NOT " when negated, the type's display name, a blank and the Compare Value: "NOT > 5".
std::string describeLogicTest(const LogicTest& test);
// Bytes of 0x80 and above become their two-byte UTF-8 form (Latin-1 to UTF-8).
std::string latin1ToUtf8(const std::string& text);
// Exactly the name (same bytes) of some expressive command of the Stream Deck or keypad configuration.
bool isExpressiveCommandName(const std::string& name);
// The values as "[i] %.3f" / "[i] %d" per element (a single value as "%.3f" / "%d"); stops at
// limit elements and answers true then, the dataref's index left at the element it stopped on.
bool listDatarefValues(std::vector<std::string>& texts, NewDataRef& dataref, int limit);
// A bound byte array's first 99 bytes (up to a zero byte) in double quotes, "..." inside the
// quotes when it holds more; false and empty for anything else.
bool byteArrayValueText(NewDataRef& dataref, std::string& out);

void removeDeletedLayouts(KeyPadConfiguration& configuration);
void removeDeletedVariables(std::vector<FormulaVariable>& variables);
