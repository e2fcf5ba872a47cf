#pragma once
#include <cstddef>
#include <string>

class ExpressiveDataref;
class NewDataRef;

// What the dataref field group does to its record, without drawing. Each returns the binding's
// validation text where the group shows it ("" when bound or empty). Main thread only.

// The editor's typing limit of the name, Min, Max and Increment Amount; a paste may fill 199.
constexpr std::size_t kTypedDatarefTextLength = 198;
constexpr std::size_t kTypedMultiplyByLength = 48;

// A name typed into the field (which holds the typing limit), bound.
std::string typeDatarefName(NewDataRef& dataref, const std::string& typed);
// The paste button: everything reset (slaves, increments and a numeric dataref's speech go too),
// the clipboard text as the name, bound.
std::string pasteDatarefName(NewDataRef& dataref, const std::string& clipboard);
// Ticking unbinds and empties the name; unticking gives a fresh (not Global) formula.
void setUseExpression(ExpressiveDataref& dataref, bool use);
// A typed array index, clamped to the array, stored and bound again.
std::string setArrayIndexClamped(NewDataRef& dataref, int typed);
// The element count the index field offers: bytes for a byte array.
int datarefElementCount(NewDataRef& dataref);
// Typed into "Increment By": a negative amount becomes "1".
void typeIncrementAmount(NewDataRef& dataref, const std::string& typed);

// The increment modes the combo offers: "None" to "Set" only when limited.
int incrementModeChoices(bool limitedModes);
// The parameter field a mode shows: "Increment By", "Set Value", "Drag Factor" or "" for none.
const char* incrementParameterName(int mode);
// The error signs of the numeric settings, each "" when all is well.
std::string hardwareModeProblem(const NewDataRef& dataref, bool hardwareUnit);
std::string writableModeProblem(const NewDataRef& dataref);
std::string incrementLimitsProblem(const NewDataRef& dataref);

// The slave list of a numeric dataref.
void addSlaveDataref(NewDataRef& master);
// False when no slave has that index.
bool deleteSlaveDataref(NewDataRef& master, int index);
