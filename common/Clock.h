#pragma once
#include <cstdint>

// Milliseconds of a steady clock since the first call in the process (that call returns 0).
// Every period of both deliverables is measured with it.
int64_t getElapsedMilliSeconds();

// A host that simulates time (xpsim) defines this symbol and exports it; when it is present
// the clock reads the host's time instead of the steady clock.
extern "C" int64_t tovenalHostElapsedMilliSeconds() __attribute__((weak));
