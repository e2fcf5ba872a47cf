/*
 * Reads and writes a NewDataRef as a configuration-file record. readJson clears the record,
 * collects one error line for each missing required field, reads any slave datarefs recursively up
 * to a depth limit, and finally binds through resolve. toJson and writeMembersText both update the
 * Formula ID first. They write the same members: one builds an nlohmann object, the other streams
 * text in the same alphabetical key order. fromResultJson adds the checks for a result dataref.
 */
#include "plugin/model/NewDataRef.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/base/NumericCast.h"
#include "plugin/model/FormulaList.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"
#include "plugin/model/KeyModelRevision.h"

namespace {

// Slave datarefs may have slaves of their own; deeper levels than this are not read.
constexpr int kMaxSlaveDepth = 8;

// The increment modes as the configuration files name them, in mode order.
const char* const kIncrementModeFileNames[NewDataRef::kIncrementModeCount] = {"None",
                                                                              "Limits",
                                                                              "Wrap",
                                                                              "Up-Down",
                                                                              "Up",
                                                                              "Down",
                                                                              "Set",
                                                                              "Top Click",
                                                                              "Right Click",
                                                                              "Top Click Wrap Up",
                                                                              "Right Click Wrap Up",
                                                                              "Top Click Down",
                                                                              "Right Click Down",
                                                                              "Top Click Down Wrap",
                                                                              "Right Click Down Wrap",
                                                                              "Drag X",
                                                                              "Drag Y",
                                                                              "Drag Wrap X",
                                                                              "Drag Wrap Y"};

// The match is exact and case-sensitive; an unknown name gives -1.
int incrementModeByName(const std::string& text) {
    for (int mode = 0; mode < NewDataRef::kIncrementModeCount; ++mode)
        if (text == kIncrementModeFileNames[mode])
            return mode;
    return -1;
}

} // namespace

std::string NewDataRef::fromJson(const nlohmann::json& value) {
    noteKeyModelEdit();
    return readJson(value, 0);
}

std::string NewDataRef::readJson(const nlohmann::json& value, int slaveDepth) {
    using namespace json_fields;
    // Reset first, so optional fields missing from the record keep their defaults instead of
    // earlier values.
    reset();
    std::string error;
    // A missing required field adds an error line, but reading goes on, so one pass reports every
    // missing field.
    if (!readText(value, "Dataref Name", name, kMaxTextLength))
        error += "[ERROR] Missing Name Property\n";
    if (!readInteger(value, "Dataref Index", index))
        error += "[ERROR] Missing Dataref Index Property\n";
    if (!readText(value, "Min", Min, kMaxTextLength))
        error += "[ERROR] Missing Min Property\n";
    if (!readText(value, "Max", Max, kMaxTextLength))
        error += "[ERROR] Missing Max Property\n";
    readInteger(value, "Scale Factor", ScaleFactor);
    if (!readText(value, "Increment Amount", IncrementAmount, kMaxTextLength))
        error += "[ERROR] Missing Increment Amount Property\n";
    std::string mode;
    if (!readText(value, "Increment Mode", mode)) {
        error += "[ERROR] Missing Increment Mode Property\n";
    } else {
        IncrementMode = incrementModeByName(mode);
        if (IncrementMode < 0) {
            // An unknown mode name falls back to mode 0 (None) and is reported.
            IncrementMode = 0;
            error += "[ERROR] Invalid Increment Mode: " + mode + "\n";
        }
    }
    if (const nlohmann::json* slaves = readObject(value, "SLAVE DATAREFS")) {
        // The top record reads at depth 0 and its slaves at depth 1. A slave at depth 8 that has
        // slaves of its own drops them with this warning, so eight levels of slaves are kept.
        if (slaveDepth >= kMaxSlaveDepth) {
            error += "[WARNING] Slave datarefs nested deeper than " + std::to_string(kMaxSlaveDepth) +
                     " levels were ignored\n";
        } else {
            readIndexedList<NewDataRef>(*slaves, "SLAVE DATAREFS", slaveDatarefs, error,
                                        [slaveDepth](NewDataRef& slave, const nlohmann::json& slaveValue) {
                                            return slave.readJson(slaveValue, slaveDepth + 1);
                                        });
        }
    }
    readText(value, "Multiply By", MultiplyBy);
    readReal(value, "Drag Factor", DragFactor);
    readNumber(value, "Radio Value", RadioValue);
    readText(value, "Formula ID", FormulaID);
    // Binding comes last, after the name, the index and the Formula ID are all read, because
    // linkFormula needs the ID.
    error += resolve();
    return error;
}

void NewDataRef::refreshFormulaId() {
    // A formula-result dataref takes the ID of the formula at its index, and an out-of-range index
    // leaves the ID as it was. Any other dataref has its ID cleared.
    if (isFormulaResultName(name)) {
        const FormulaList& formulas = currentFormulaList();
        if (static_cast<unsigned>(index) < formulas.formulaCount())
            FormulaID = formulas.formulaIdAt(static_cast<std::size_t>(index));
    } else {
        FormulaID.clear();
    }
}

nlohmann::json NewDataRef::toJson() {
    refreshFormulaId();
    nlohmann::json record;
    record["Dataref Name"] = name;
    record["Dataref Index"] = static_cast<uint32_t>(index);
    record["Min"] = Min;
    record["Max"] = Max;
    record["Scale Factor"] = ScaleFactor;
    record["Increment Amount"] = IncrementAmount;
    record["Multiply By"] = MultiplyBy;
    record["Drag Factor"] = shortestDecimal(DragFactor);
    record["Radio Value"] = shortestDecimal(RadioValue);
    record["Formula ID"] = FormulaID;
    // An out-of-range mode leaves the key out, and readJson would then report it as missing.
    if (IncrementMode >= 0 && IncrementMode < kIncrementModeCount)
        record["Increment Mode"] = kIncrementModeFileNames[IncrementMode];
    if (!slaveDatarefs.empty())
        record["SLAVE DATAREFS"] =
            writeIndexedList(slaveDatarefs, [](NewDataRef& slave) { return slave.toJson(); });
    return record;
}

void NewDataRef::writeText(JsonTextWriter& writer) {
    writer.beginObject();
    writeMembersText(writer);
    writer.endObject();
}

void NewDataRef::writeMembersText(JsonTextWriter& writer) {
    refreshFormulaId();
    // Members are written in byte order of their keys, the order an nlohmann object keeps. For
    // example, "SLAVE DATAREFS" comes before "Scale Factor" because 'L' sorts below 'c'.
    writer.member("Dataref Index", static_cast<uint32_t>(index));
    writer.member("Dataref Name", name);
    writer.member("Drag Factor", DragFactor);
    writer.member("Formula ID", FormulaID);
    writer.member("Increment Amount", IncrementAmount);
    if (IncrementMode >= 0 && IncrementMode < kIncrementModeCount)
        writer.member("Increment Mode", kIncrementModeFileNames[IncrementMode]);
    writer.member("Max", Max);
    writer.member("Min", Min);
    writer.member("Multiply By", MultiplyBy);
    writer.member("Radio Value", RadioValue);
    if (!slaveDatarefs.empty()) {
        writer.beginMember("SLAVE DATAREFS");
        // Each slave is keyed by its list position, visited in the order
        // forEachPositionInNameOrder gives.
        forEachPositionInNameOrder(slaveDatarefs.size(), [&](std::size_t position) {
            writer.indexKey(position);
            slaveDatarefs[position].writeText(writer);
        });
        writer.endObject();
    }
    writer.member("Scale Factor", ScaleFactor);
}

std::string NewDataRef::fromResultJson(const nlohmann::json& value, bool nameRequired) {
    std::string error;
    // fromJson already binds; resolve runs again here and its result is appended through
    // appendPartError as well.
    appendPartError(error, fromJson(value));
    appendPartError(error, resolve());
    // An empty name passes when no name is required; a non-empty name must bind to a writable
    // dataref.
    if (getName().empty()) {
        if (nameRequired)
            error += "[ERROR] The result dataref must be writable\n";
    } else if (!isWritable()) {
        error += "[ERROR] The result dataref must be writable: " + getName() + "\n";
    }
    return error;
}
