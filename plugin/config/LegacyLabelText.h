#pragma once
#include "plugin/config/LegacyTextRules.h"
#include "plugin/model/KeyPadKey.h"
#include "plugin/model/KeyPadKeyConditionalLines.h"

#include <string>

// A key's label in the legacy key file: items at ';', each with an optional "[condition]";
// lines inside an item at "\n"; a line may start its font colour with "`0" or "`1" and its font
// with a backslash and two digits; "{...}" pieces of a line are live values:
// "{NUMERIC_BUFFER}", "{LOGIC_INT 100 %3}", "{NUMERIC_FLOAT 1 %6.2}", "{7}" (custom string 7).
// Numeric pieces borrow the key's logic or numeric dataref.
//
// Each parser returns its error text (empty on success). A part whose parse failed is dropped
// and its error passes up, a line feed in front at each level; what parsed stays.

std::string conditionalLinesFromLegacyText(KeyPadKeyConditionalLines& set, const std::string& text,
                                           const KeyPadKey& key, LegacyWarnings* warnings = nullptr);
std::string linesItemFromLegacyText(ConditionalLinesItem& item, const std::string& text, const KeyPadKey& key,
                                    LegacyWarnings* warnings = nullptr);
std::string labelLineFromLegacyText(LabelLine& line, const std::string& text, const KeyPadKey& key,
                                    LegacyWarnings* warnings = nullptr);
std::string labelSegmentFromLegacyText(LabelSegment& segment, const std::string& piece, const KeyPadKey& key);
