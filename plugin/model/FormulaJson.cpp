/*
 * Reads and writes a formula as JSON, either as a tree or straight as text. fromJson resets to a
 * Global formula, so a record without "Global" reads as Global. It reads the result dataref only
 * when the record leaves the formula Global. toJson and writeText likewise leave out the result
 * dataref of a formula that is not Global.
 */
#include "plugin/model/Formula.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"
#include "plugin/model/KeyModelRevision.h"

#include <exception>

std::string Formula::fromJson(const nlohmann::json& value) {
    noteKeyModelEdit();
    using namespace json_fields;
    std::string error;
    reset(true);
    try {
        // Name and Format are cut to the same lengths their setters use.
        readText(value, "Name", Name, kMaxNameLength);
        readFlag(value, "Locked", Locked);
        readText(value, "Format", Format, kMaxFormatLength);
        readText(value, "Comments", Comments);
        // reset already gave the formula a fresh ID; a record without "ID" keeps that one.
        readText(value, "ID", ID);
        readFlag(value, "Global", Global);
        readFlag(value, "Use As Integer", UseAsInteger);
        // "Global" is read before this line, so a record that turns it off skips its result
        // dataref.
        if (const nlohmann::json* record = readObject(value, "Result Dataref"); Global && record)
            error += resultDataref.fromResultJson(*record, false);
        std::string expression;
        if (readText(value, "Expression", expression))
            setExpression(expression);
        if (const nlohmann::json* list = readObject(value, "Variables"))
            error += readFormulaVariables(*list, variables);
    } catch (const std::exception&) {
        error += "[ERROR] Unexpected error while reading Formula\n";
    }
    return error;
}

nlohmann::json Formula::toJson() {
    nlohmann::json record;
    record["Name"] = Name;
    record["Locked"] = Locked;
    if (Global)
        record["Result Dataref"] = resultDataref.toJson();
    record["Expression"] = Expression;
    record["Format"] = Format;
    record["Comments"] = Comments;
    writeFormulaVariables(record, variables);
    record["ID"] = ID;
    record["Global"] = Global;
    record["Use As Integer"] = UseAsInteger;
    return record;
}

void Formula::writeText(JsonTextWriter& writer) {
    writer.beginObject();
    writer.member("Comments", Comments);
    writer.member("Expression", Expression);
    writer.member("Format", Format);
    writer.member("Global", Global);
    writer.member("ID", ID);
    writer.member("Locked", Locked);
    writer.member("Name", Name);
    // Keys are written in byte order, and the result dataref only for a Global formula.
    if (Global) {
        writer.key("Result Dataref");
        resultDataref.writeText(writer);
    }
    writer.member("Use As Integer", UseAsInteger);
    writeFormulaVariablesText(writer, variables);
    writer.endObject();
}
