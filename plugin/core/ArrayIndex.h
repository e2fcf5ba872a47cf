#pragma once
#include <string>

// Splits a dataref name "name[n]": with both brackets in order around a decimal index
// of 0 or more, the text keeps the name, index gets n and the answer is true. Without brackets
// the answer is false and nothing changes. Anything else (one bracket, "]" before "[", an index
// that is empty, not a number or negative) is logged and answers false, leaving the text as it was.
bool parseArrayIndex(std::string& text, int& index);
