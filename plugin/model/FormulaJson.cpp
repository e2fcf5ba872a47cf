#include "plugin/model/Formula.h"

#include "common/Text.h"
#include "plugin/config/NumberedList.h"
#include "plugin/model/JsonFields.h"

#include <exception>

namespace {

void appendLine(std::string& error, const std::string& text) {
    if (!text.empty())
        error += text + "\n";
}

} // namespace

std::string Formula::fromJson(const nlohmann::json& value) {
    using namespace json_fields;
    std::string error;
    reset(true);
    try {
        readText(value, "Name", Name, kMaxNameLength);
        readFlag(value, "Locked", Locked);
        readText(value, "Format", Format, kMaxFormatLength);
        readText(value, "Comments", Comments);
        readText(value, "ID", ID);
        readFlag(value, "Global", Global);
        readFlag(value, "Use As Integer", UseAsInteger);
        if (Global) {
            if (const nlohmann::json* record = readObject(value, "Result Dataref")) {
                appendLine(error, resultDataref.fromJson(*record));
                appendLine(error, resultDataref.resolve());
                if (!resultDataref.getName().empty() && !resultDataref.isWritable())
                    error += "[ERROR] The result dataref must be writable: " + resultDataref.getName() + "\n";
            }
        }
        std::string expression;
        if (readText(value, "Expression", expression))
            setExpression(expression);
        if (const nlohmann::json* list = readObject(value, "Variables")) {
            const NumberedList entries(*list);
            for (const NumberedList::Entry& entry : entries.entries()) {
                FormulaVariable variable;
                appendLine(error, variable.fromJson(*entry.value));
                variables.push_back(std::move(variable));
            }
            error += entries.report();
        }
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
    if (!variables.empty()) {
        nlohmann::json list;
        for (std::size_t i = 0; i < variables.size(); ++i)
            list[itoString(static_cast<int32_t>(i))] = variables[i].toJson();
        record["Variables"] = list;
    }
    record["ID"] = ID;
    record["Global"] = Global;
    record["Use As Integer"] = UseAsInteger;
    return record;
}
