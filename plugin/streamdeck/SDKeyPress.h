#pragma once
#include "plugin/model/ExpressiveDataref.h"
#include "plugin/model/NumericDataref.h"
#include "plugin/model/PendingPress.h"

#include <string>

// A press on a dataref that takes numbers (its Increment Mode is set, or a number was typed):
// the typed number is written, or the message box with readOnlyMessage shown when the dataref
// cannot take it. True when the press was such an entry, and so runs no command.
bool runNumericEntry(NumericDataref& dataref, ExpressiveDataref& logic, const std::string& readOnlyMessage);

// A release: a press not yet decided becomes a completed tap, any other ends.
void releaseStreamDeckPress(PendingPress& press);
