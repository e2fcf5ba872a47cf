#pragma once
#include <string>

// A value bound for a dataref: NaN and the infinities are never written (an overflowing multiplier
// or expression would otherwise set a dial to infinity); such a value gets a "[WARNING] " line
// naming it and the dataref, and false.
bool isWritableDatarefValue(double value, const std::string& datarefName);
