#pragma once
#include <string>

// The function-name rules shared by Stream Deck keys and dials. The callers rebuild the
// document's name maps whenever a rule changed a name or prefix.
enum class PrefixRule { kUnchanged, kPrefixDropped, kBothEmptied };

// Checked in every frame the definition is shown: a name that no longer begins with its prefix
// drops the prefix; a name that is only the prefix empties both.
PrefixRule keepFunctionNamePrefix(std::string& name, std::string& prefix);
// "Add Prefix" is offered to a named definition without a prefix while the document has one.
bool offersAddPrefix(const std::string& name, const std::string& prefix, const std::string& documentPrefix);
void addDocumentPrefix(std::string& name, std::string& prefix, const std::string& documentPrefix);
// The name a pasted definition gets.
std::string pastedName(const std::string& copiedName);
