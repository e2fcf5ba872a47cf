#include "plugin/model/ExpressiveCommand.h"

#include "common/Text.h"
#include "plugin/config/NumberedList.h"
#include "plugin/model/JsonFields.h"

#include <exception>

std::string ExpressiveCommand::fromJson(const nlohmann::json& value) {
    using namespace json_fields;
    std::string error;
    reset();
    try {
        readText(value, "Name", Name);
        readText(value, "Comments", Comments);
        readFlag(value, "Dual Trigger", DualTrigger);
        readFlag(value, "Allow Number Buffer Input", AllowNumberBufferInput);
        if (const nlohmann::json* record = readObject(value, "Result Dataref")) {
            std::string problem = resultDataref.fromJson(*record);
            if (!problem.empty())
                error += problem + "\n";
            problem = resultDataref.resolve();
            if (!problem.empty())
                error += problem + "\n";
            if (resultDataref.getName().empty())
                error += "[ERROR] The result dataref must be writable\n";
            else if (!resultDataref.isWritable())
                error += "[ERROR] The result dataref must be writable: " + resultDataref.getName() + "\n";
        }
        std::string expression;
        if (readText(value, "Expression", expression))
            setExpression(expression);
        if (const nlohmann::json* list = readObject(value, "Variables")) {
            const NumberedList entries(*list);
            for (const NumberedList::Entry& entry : entries.entries()) {
                FormulaVariable variable;
                const std::string text = variable.fromJson(*entry.value);
                if (!text.empty())
                    error += text + "\n";
                variables.push_back(std::move(variable));
            }
            error += entries.report();
        }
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
    if (!variables.empty()) {
        nlohmann::json list;
        for (std::size_t i = 0; i < variables.size(); ++i)
            list[itoString(static_cast<int32_t>(i))] = variables[i].toJson();
        record["Variables"] = list;
    }
    return record;
}
