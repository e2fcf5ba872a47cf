#pragma once
#include <string>

// The 50 text datarefs "QNT/Tovenal/custom_string_%d" that scripts fill for key labels: 200
// bytes each, written by other plugins byte by byte and not necessarily terminated.

constexpr int kCustomStringCount = 50;
constexpr int kCustomStringBytes = 200;

// Custom string 0..49 up to its first NUL or its 200th byte; empty for any other index.
std::string getCustomString(int index);
void clearCustomStrings();

// Accessors of the data datarefs; the refcon is the string's index.
int readCustomStringDataref(void* refcon, void* bytes, int offset, int count);
void writeCustomStringDataref(void* refcon, void* bytes, int offset, int count);
