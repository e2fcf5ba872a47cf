#pragma once
#include "xpsim/DataRef.h"

#include <string>

namespace xpsim {

// Datarefs read and written as text or numbers from outside the simulator (tests, scenarios).
// Index -1 means the whole dataref: a scalar, every element of a numeric array ("[1, 2, 3]")
// or a byte array's text (read up to its first NUL; written over the whole array, zero-filled,
// and refused when longer than the array). Errors come back as text.

// The shortest text that reads back as the same value (in float precision when asked).
std::string formatNumber(double value, bool singlePrecision);
bool parseNumber(const std::string& text, double& value);

bool readText(const DataRef& ref, int index, std::string& text, std::string& error);
bool readNumber(const DataRef& ref, int index, double& value, std::string& error);
bool writeText(DataRef& ref, int index, const std::string& text, std::string& error);
bool writeNumber(DataRef& ref, int index, double value, std::string& error);

} // namespace xpsim
