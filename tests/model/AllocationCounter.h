#pragma once

// Bytes now held through operator new, counted by replacing the global allocation functions.
// A program that wants the count links AllocationCounter.cpp; it must be the only replacement
// in that program.
long long liveAllocatedBytes();
