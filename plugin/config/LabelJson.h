#pragma once
#include "plugin/model/KeyPadKeyConditionalLines.h"
#include "plugin/model/LabelLine.h"
#include "plugin/model/LabelSegment.h"

#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

// A key's "Conditional Labels": items of label lines, each line made of segments and an
// optional bar graph. Lines and segments are numbered lists read in numeric order.

std::string readBargraph(Bargraph& bargraph, const nlohmann::json& value);
nlohmann::json writeBargraph(Bargraph& bargraph);

// "Type" is read last; the older types "Logic Integer", "Logic Float", "Numeric Integer" and
// "Numeric Float" become Numeric Data segments fed by the dataref of the key being read.
std::string readLabelSegment(LabelSegment& segment, const nlohmann::json& value);
nlohmann::json writeLabelSegment(LabelSegment& segment);

std::string readLabelLine(LabelLine& line, const nlohmann::json& value);
nlohmann::json writeLabelLine(LabelLine& line);

std::string readConditionalLinesItem(ConditionalLinesItem& item, const nlohmann::json& value);
nlohmann::json writeConditionalLinesItem(ConditionalLinesItem& item);

// Resets the set (its default item too) and reads its items; the default item is not stored.
std::string readConditionalLines(KeyPadKeyConditionalLines& set, const nlohmann::json& value);
nlohmann::json writeConditionalLines(KeyPadKeyConditionalLines& set);
// The same set straight as text.
void writeConditionalLinesText(JsonTextWriter& writer, KeyPadKeyConditionalLines& set);

// The file name of a segment type, or "" outside 0 to 4.
const char* segmentTypeFileName(int type);
