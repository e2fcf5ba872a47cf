/*
 * Converts a key's conditional label tree between the model and JSON, either as nlohmann::json
 * values or straight as text through JsonTextWriter. A set holds items, an item holds a logic test
 * and lines, and a line holds segments and a bar graph. Each reader resets its target, reads only
 * the members present and gathers part errors into one string. Segment types are read last so that
 * older type names can override members already read, taking their dataref from the key that
 * KeypadReadingContext marks as being read.
 */
#include "plugin/config/LabelJson.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/base/NumericCast.h"
#include "plugin/config/ColorJson.h"
#include "plugin/config/KeypadReadingContext.h"
#include "plugin/config/LogicTestJson.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"
#include "plugin/model/KeyPadKey.h"

namespace {

// Indexed by segment type, so its order must follow LabelSegment's type numbers; both
// segmentTypeFileName and readSegmentType rely on it, and a moved entry would read and write the
// wrong type.
const char* const kSegmentTypeFileNames[LabelSegment::kTypeCount] = {
    "Text", "Custom String", "Numeric Buffer", "Numeric Data", "Substring"};

// Custom String and Numeric Buffer segments of files without a version kept a stray Text.
constexpr unsigned kFirstVersionWithSegmentTexts = 1;

// The older segment types that showed a dataref of their key.
enum class KeySource { Logic, Numeric };
// One older type name, the key dataref it borrows and whether the value shows as an integer;
// "Logic Float", for example, takes the logic dataref with useAsInteger false.
struct OlderSegmentType {
    const char* name;
    KeySource source;
    bool useAsInteger;
};
const OlderSegmentType kOlderSegmentTypes[] = {
    {"Logic Integer", KeySource::Logic, true},
    {"Logic Float", KeySource::Logic, false},
    {"Numeric Integer", KeySource::Numeric, true},
    {"Numeric Float", KeySource::Numeric, false},
};

// The segment shows the key's numeric dataref: its name, index and scale factor.
void takeNumericDataref(ExpressiveDataref& target, const NewDataRef& source) {
    // The index goes into the bound name only when it is positive, so index 3 on "abc" binds
    // "abc[3]" and index 0 binds "abc" alone.
    std::string name = source.getName();
    if (source.getIndex() > 0)
        name += "[" + std::to_string(source.getIndex()) + "]";
    target.bindByName(name);
    target.ScaleFactor = source.ScaleFactor;
}

void convertOlderSegmentType(LabelSegment& segment, const OlderSegmentType& older) {
    // Overwrites the type, Text and integer flag already taken from the file; because
    // readLabelSegment reads Type last, these values win over the file's own members.
    segment.type = LabelSegment::kNumericData;
    segment.Text.clear();
    segment.useAsInteger = older.useAsInteger;
    // Outside a key read (a Stream Deck label) the segment keeps the dataref it was read with.
    if (KeyPadKey* key = keyBeingRead()) {
        // Logic types copy the key's logic dataref as it is, while numeric types rebind by name
        // through takeNumericDataref, which folds the index into the name.
        if (older.source == KeySource::Logic)
            segment.dataref = key->logicDataref;
        else
            takeNumericDataref(segment.dataref, key->numericDataref);
    }
}

// The "Type" member: returns the report for a name that is no type.
std::string readSegmentType(LabelSegment& segment, const std::string& name) {
    // Current names are tried first, then the older ones. An unknown name leaves the type as reset
    // set it and returns a report line, which readLabelSegment adds to its error.
    for (int type = 0; type < LabelSegment::kTypeCount; ++type) {
        if (name == kSegmentTypeFileNames[type]) {
            segment.type = type;
            const bool takesNoText =
                type == LabelSegment::kCustomString || type == LabelSegment::kNumericBuffer;
            // Version 0 means the file had no Json Version, so a Custom String segment read from
            // such a file loses the Text read above.
            if (takesNoText && readingJsonVersion() < kFirstVersionWithSegmentTexts)
                segment.Text.clear();
            return std::string();
        }
    }
    for (const OlderSegmentType& older : kOlderSegmentTypes) {
        if (name == older.name) {
            convertOlderSegmentType(segment, older);
            return std::string();
        }
    }
    return "Invalid Segment Type: " + name + "\n";
}

} // namespace

const char* segmentTypeFileName(int type) {
    // With the bounds check an out-of-range type cannot index past the table. The writers then
    // store an empty Type, which readSegmentType reports as invalid on the next read.
    return type >= 0 && type < LabelSegment::kTypeCount ? kSegmentTypeFileNames[type] : "";
}

std::string readBargraph(Bargraph& bargraph, const nlohmann::json& value) {
    using namespace json_fields;
    // Resets first, so members missing from the record keep their defaults instead of values from
    // an earlier read.
    bargraph.reset();
    std::string error;
    if (const nlohmann::json* dataref = readObject(value, "Dataref"))
        appendPartError(error, bargraph.dataref.fromJson(*dataref));
    if (const nlohmann::json* color = readObject(value, "Color"))
        appendPartError(error, readRgbColor(bargraph.color, *color));
    readFlag(value, "Rounded Corners", bargraph.roundedCorners);
    return error;
}

nlohmann::json writeBargraph(Bargraph& bargraph) {
    return {{"Dataref", bargraph.dataref.toJson()},
            {"Color", writeRgbColor(bargraph.color)},
            {"Rounded Corners", bargraph.roundedCorners}};
}

std::string readLabelSegment(LabelSegment& segment, const nlohmann::json& value) {
    using namespace json_fields;
    segment.reset();
    std::string error;
    readText(value, "Text", segment.Text);
    readText(value, "Format", segment.Format);
    readReal(value, "Multiplier", segment.multiplier);
    readInteger(value, "Custom String Index", segment.customStringIndex);
    readInteger(value, "Substring Start Index", segment.substringStartIndex);
    readInteger(value, "Substring End Index", segment.substringEndIndex);
    if (const nlohmann::json* dataref = readObject(value, "Dataref"))
        appendPartError(error, segment.dataref.fromJson(*dataref));
    readFlag(value, "Use As Integer", segment.useAsInteger);
    readFlag(value, "Force Color", segment.forceColor);
    if (const nlohmann::json* colors = readObject(value, "Over-Ride Color"))
        appendPartError(error, readColorList(*colors, segment.overRideColor));
    readInteger(value, "Font Index", segment.fontIndex);
    std::string typeName;
    // Type comes after every other member because readSegmentType may clear Text or replace
    // useAsInteger and the dataref; if it were read earlier, those members would overwrite its
    // conversion.
    if (readText(value, "Type", typeName))
        error += readSegmentType(segment, typeName);
    return error;
}

nlohmann::json writeLabelSegment(LabelSegment& segment) {
    nlohmann::json record;
    record["Text"] = segment.Text;
    record["Format"] = segment.Format;
    record["Multiplier"] = shortestDecimal(segment.multiplier);
    record["Custom String Index"] = segment.customStringIndex;
    record["Substring Start Index"] = segment.substringStartIndex;
    record["Substring End Index"] = segment.substringEndIndex;
    record["Dataref"] = segment.dataref.toJson();
    record["Use As Integer"] = segment.useAsInteger;
    record["Force Color"] = segment.forceColor;
    // Override colors are written only when Force Color is set, so colors on a segment without it
    // are not saved, and a later read leaves them as reset set them.
    if (segment.forceColor)
        record["Over-Ride Color"] = writeColorList(segment.overRideColor);
    record["Font Index"] = segment.fontIndex;
    record["Type"] = segmentTypeFileName(segment.type);
    return record;
}

std::string readLabelLine(LabelLine& line, const nlohmann::json& value) {
    using namespace json_fields;
    line.reset();
    std::string error;
    readInteger(value, "Font Index", line.fontIndex);
    readInteger(value, "Font Color Index", line.fontColorIndex);
    readFlag(value, "Force Color Index", line.forceColorIndex);
    readFlag(value, "Use Bargraph", line.useBargraph);
    if (const nlohmann::json* bargraph = readObject(value, "Bargraph"))
        appendPartError(error, readBargraph(line.bargraph, *bargraph));
    if (const nlohmann::json* segments = readObject(value, "Segments"))
        readMemberList<LabelSegment>(*segments, "Segments", line.segments, error, readLabelSegment);
    return error;
}

nlohmann::json writeLabelLine(LabelLine& line) {
    nlohmann::json record;
    record["Font Index"] = line.fontIndex;
    record["Font Color Index"] = line.fontColorIndex;
    record["Force Color Index"] = line.forceColorIndex;
    record["Use Bargraph"] = line.useBargraph;
    record["Bargraph"] = writeBargraph(line.bargraph);
    // An empty segment list writes no "Segments" member; readLabelLine reads the list only when
    // that member is present as an object.
    if (!line.segments.empty())
        record["Segments"] = writeIndexedList(line.segments, writeLabelSegment);
    return record;
}

std::string readConditionalLinesItem(ConditionalLinesItem& item, const nlohmann::json& value) {
    using namespace json_fields;
    item.reset();
    std::string error;
    if (const nlohmann::json* test = readObject(value, "Logic Test"))
        appendPartError(error, readLogicTest(item.test, *test));
    if (const nlohmann::json* lines = readObject(value, "Lines"))
        readMemberList<LabelLine>(*lines, "Lines", item.lines, error, readLabelLine);
    // Runs after the test and the lines are in place, so the flag follows what was just read and
    // not the reset state.
    item.updateComplexFlag();
    return error;
}

nlohmann::json writeConditionalLinesItem(ConditionalLinesItem& item) {
    nlohmann::json record;
    record["Logic Test"] = writeLogicTest(item.test);
    if (!item.lines.empty())
        record["Lines"] = writeIndexedList(item.lines, writeLabelLine);
    return record;
}

std::string readConditionalLines(KeyPadKeyConditionalLines& set, const nlohmann::json& value) {
    set.reset();
    std::string error;
    // The item list is read from value as an indexed list, and the report of each item is added to
    // error.
    readIndexedList<ConditionalLinesItem>(value, "Conditional Labels", set.items, error,
                                          readConditionalLinesItem);
    return error;
}

nlohmann::json writeConditionalLines(KeyPadKeyConditionalLines& set) {
    return writeIndexedList(set.items, writeConditionalLinesItem);
}

namespace {

// The text writers mirror the json writers but emit members sorted by key, the order that
// nlohmann::json's default object keeps, so the key order matches a dump of the built document.
void writeBargraphText(JsonTextWriter& writer, Bargraph& bargraph) {
    writer.beginObject();
    writer.key("Color");
    writeRgbColorText(writer, bargraph.color);
    writer.key("Dataref");
    bargraph.dataref.writeText(writer);
    writer.member("Rounded Corners", bargraph.roundedCorners);
    writer.endObject();
}

void writeLabelSegmentText(JsonTextWriter& writer, LabelSegment& segment) {
    writer.beginObject();
    writer.member("Custom String Index", segment.customStringIndex);
    writer.key("Dataref");
    segment.dataref.writeText(writer);
    writer.member("Font Index", segment.fontIndex);
    writer.member("Force Color", segment.forceColor);
    writer.member("Format", segment.Format);
    writer.member("Multiplier", segment.multiplier);
    // As in writeLabelSegment, override colors appear only when Force Color is set; they sit
    // between Multiplier and Substring End Index to keep the sorted order.
    if (segment.forceColor) {
        writer.key("Over-Ride Color");
        writeColorListText(writer, segment.overRideColor);
    }
    writer.member("Substring End Index", segment.substringEndIndex);
    writer.member("Substring Start Index", segment.substringStartIndex);
    writer.member("Text", segment.Text);
    writer.member("Type", segmentTypeFileName(segment.type));
    writer.member("Use As Integer", segment.useAsInteger);
    writer.endObject();
}

void writeLabelLineText(JsonTextWriter& writer, LabelLine& line) {
    writer.beginObject();
    writer.key("Bargraph");
    writeBargraphText(writer, line.bargraph);
    writer.member("Font Color Index", line.fontColorIndex);
    writer.member("Font Index", line.fontIndex);
    writer.member("Force Color Index", line.forceColorIndex);
    if (!line.segments.empty()) {
        writer.key("Segments");
        writeIndexedListText(writer, line.segments, writeLabelSegmentText);
    }
    writer.member("Use Bargraph", line.useBargraph);
    writer.endObject();
}

void writeConditionalLinesItemText(JsonTextWriter& writer, ConditionalLinesItem& item) {
    writer.beginObject();
    if (!item.lines.empty()) {
        writer.key("Lines");
        writeIndexedListText(writer, item.lines, writeLabelLineText);
    }
    writer.key("Logic Test");
    writeLogicTestText(writer, item.test);
    writer.endObject();
}

} // namespace

void writeConditionalLinesText(JsonTextWriter& writer, KeyPadKeyConditionalLines& set) {
    writeIndexedListText(writer, set.items, writeConditionalLinesItemText);
}
