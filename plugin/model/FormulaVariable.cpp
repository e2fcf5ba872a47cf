/*
 * Implements one formula variable: its name, its bound dataref, and the current and previous
 * values the parser reads. readFormulaVariables turns a list into variables, numbered members
 * first and then the others. The writers emit the list as indexed members, or nothing when it is
 * empty.
 */
#include "plugin/model/FormulaVariable.h"

#include "common/Text.h"
#include "plugin/base/JsonTextWriter.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"
#include "plugin/model/KeyModelRevision.h"

#include <cmath>
#include <exception>
#include <utility>

void FormulaVariable::setName(const std::string& text) {
    noteKeyModelEdit();
    Name = limitText(text, kMaxNameLength);
}

void FormulaVariable::updateValue(float value) {
    // lastValue is the value before the latest change, not the previous frame's reading: readings
    // 5, 5 and 7 leave lastValue 5 and currentValue 7.
    if (value != currentValue || std::isnan(value) || std::isnan(currentValue)) {
        lastValue = currentValue;
        currentValue = value;
    }
}

std::string FormulaVariable::fromJson(const nlohmann::json& value) {
    noteKeyModelEdit();
    std::string error;
    Name.clear();
    dataref.reset();
    deletePending = false;
    // Fields are cleared first, so missing members leave an unnamed, unbound variable with both
    // values 0.
    currentValue = lastValue = 0.0f;
    try {
        json_fields::readText(value, "Name", Name, kMaxNameLength);
        const nlohmann::json* record = json_fields::readObject(value, "Dataref");
        if (!record)
            return error;
        appendPartError(error, dataref.fromJson(*record));
        // Resolving binds the dataref, so isValid and getFloat can be used on the next line.
        appendPartError(error, dataref.resolve());
        // Both values start at the first reading, so the first update after loading sees no change
        // from 0.
        currentValue = lastValue = dataref.isValid() ? dataref.getFloat() : 0.0f;
    } catch (const std::exception&) {
        error += "[ERROR] Unexpected error while reading Formula\n";
    }
    return error;
}

nlohmann::json FormulaVariable::toJson() {
    nlohmann::json record;
    record["Name"] = Name;
    record["Dataref"] = dataref.toJson();
    return record;
}

void FormulaVariable::writeText(JsonTextWriter& writer) {
    writer.beginObject();
    writer.key("Dataref");
    dataref.writeText(writer);
    writer.member("Name", Name);
    writer.endObject();
}

// Every member is a variable: decimal names in numeric order (so "10" follows "9"), then the
// other names in byte order; a variable dropped for its name would leave the expression undefined.
std::string readFormulaVariables(const nlohmann::json& list, std::vector<FormulaVariable>& variables) {
    std::string error;
    const auto readOne = [&](const nlohmann::json& value) {
        FormulaVariable variable;
        appendPartError(error, variable.fromJson(value));
        variables.push_back(std::move(variable));
    };
    const NumberedList numbered(list, "Variables");
    for (const NumberedList::Entry& entry : numbered.entries())
        readOne(*entry.value);
    error += numbered.report();
    // A list that is not an object has no named members left to read.
    if (!list.is_object())
        return error;
    std::size_t position = 0;
    for (auto member = list.begin(); member != list.end(); ++member) {
        // Members whose keys parse as a position were already read in numeric order above; the
        // rest are read in the object's iteration order.
        if (!NumberedList::parsePosition(member.key(), position))
            readOne(member.value());
    }
    return error;
}

void writeFormulaVariables(nlohmann::json& record, std::vector<FormulaVariable>& variables) {
    // An empty variable list writes no "Variables" member at all.
    if (!variables.empty())
        record["Variables"] =
            writeIndexedList(variables, [](FormulaVariable& variable) { return variable.toJson(); });
}

void writeFormulaVariablesText(JsonTextWriter& writer, std::vector<FormulaVariable>& variables) {
    if (variables.empty())
        return;
    writer.beginMember("Variables");
    forEachPositionInNameOrder(variables.size(), [&](std::size_t position) {
        writer.indexKey(position);
        variables[position].writeText(writer);
    });
    writer.endObject();
}
