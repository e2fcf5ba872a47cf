#pragma once
#include "plugin/config/LegacyTextRules.h"
#include "plugin/model/CommandSet.h"
#include "plugin/model/ConditionalSpeechSet.h"
#include "plugin/model/KeyPadColorSet.h"

#include <string>

// The ';'-separated lists of the legacy key file: spoken texts with conditions, X-Plane
// commands with their stars, and colours with conditions. Each returns its error text (empty on
// success); notes about cut or dropped text go to the warnings.

// "Gear down[=1];Gear up[=0]": one item per entry, appended; an entry holding "[n]" or "[N]" is
// spoken always, number placeholder and all.
std::string speechSetFromLegacyText(ConditionalSpeechSet& set, const std::string& text,
                                    LegacyWarnings* warnings = nullptr);
// One entry of a speech list; never fails.
std::string speechItemFromLegacyText(SpeechItem& item, const std::string& entry,
                                     LegacyWarnings* warnings = nullptr);

// "sim/a;sim/b*;sim/c**": no or one star runs the command Continuous, two stars Repeat. The
// commands found are appended; each one not found adds "Command Not Found: NAME \n".
std::string commandSetFromLegacyText(CommandSet& set, const std::string& text,
                                     LegacyWarnings* warnings = nullptr);

// "FF0000[>0];#00FF00:000000": the set is reset and refilled; a list of 100 or more entries
// leaves it empty. The text is validated beforehand (validateLegacyColorList).
void colorSetFromLegacyText(KeyPadColorSet& set, const std::string& text, LegacyWarnings* warnings = nullptr);
