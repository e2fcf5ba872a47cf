#pragma once
#include <cstdint>

// Counts the edits that change what a logic value reads or how a logic test compares it
// (bindings, expressions, variables, compare values) and a label's text set as a whole, so a
// result remembered at one revision is known to be stale at another. Fields the editors set
// directly are not counted: while an editor is open every LED test and Stream Deck context is
// worked out anyway. Main thread only.
uint64_t keyModelRevision();
void noteKeyModelEdit();
