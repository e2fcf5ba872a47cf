/*
 * Reads and writes an expressive command as a JSON record, either as a tree of the JSON library or
 * straight as text through a writer. fromJson empties the command first and gathers the error text
 * of every part it reads. toJson and writeText emit the same members, and the text writer puts
 * them in byte order of their keys.
 */
#include "plugin/model/ExpressiveCommand.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"

#include <exception>

std::string ExpressiveCommand::fromJson(const nlohmann::json& value) {
    using namespace json_fields;
    std::string error;
    // Resetting first means a record that lacks a member leaves that field empty or false instead
    // of keeping the value of the command read before.
    reset();
    try {
        readText(value, "Name", Name);
        readText(value, "Comments", Comments);
        readFlag(value, "Dual Trigger", DualTrigger);
        readFlag(value, "Allow Number Buffer Input", AllowNumberBufferInput);
        if (const nlohmann::json* record = readObject(value, "Result Dataref"))
            error += resultDataref.fromResultJson(*record, true);
        std::string expression;
        // The text goes through setExpression so that the prepared, comment-stripped expression is
        // rebuilt along with it.
        if (readText(value, "Expression", expression))
            setExpression(expression);
        if (const nlohmann::json* list = readObject(value, "Variables"))
            error += readFormulaVariables(*list, variables);
    } catch (const std::exception&) {
        error += "[ERROR] Unexpected error while reading Expressive Command\n";
    }
    return error;
}

nlohmann::json ExpressiveCommand::toJson() {
    nlohmann::json record;
    record["Name"] = Name;
    record["Comments"] = Comments;
    record["Dual Trigger"] = DualTrigger;
    record["Allow Number Buffer Input"] = AllowNumberBufferInput;
    record["Result Dataref"] = resultDataref.toJson();
    record["Expression"] = Expression;
    writeFormulaVariables(record, variables);
    return record;
}

void ExpressiveCommand::writeText(JsonTextWriter& writer) {
    writer.beginObject();
    writer.member("Allow Number Buffer Input", AllowNumberBufferInput);
    writer.member("Comments", Comments);
    writer.member("Dual Trigger", DualTrigger);
    writer.member("Expression", Expression);
    writer.member("Name", Name);
    writer.key("Result Dataref");
    resultDataref.writeText(writer);
    writeFormulaVariablesText(writer, variables);
    writer.endObject();
}
