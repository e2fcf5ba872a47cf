#include "plugin/config/VistrelJson.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/JsonLists.h"
#include "plugin/model/VistrelConfiguration.h"

#include <exception>
#include <limits>

std::string readVistrelConfiguration(VistrelConfiguration& configuration, const nlohmann::json& value) {
    using namespace json_fields;
    configuration.rawLines.clear();
    std::string error;
    try {
        readText(value, "Comments", configuration.Comments);
        if (const nlohmann::json* lines = readObject(value, "Lines")) {
            // Read entry by entry, so a camera file of any length comes back whole.
            const NumberedList list(*lines, "Lines", std::numeric_limits<std::size_t>::max(),
                                    std::numeric_limits<std::size_t>::max());
            for (const NumberedList::Entry& entry : list.entries())
                configuration.rawLines.push_back(entry.value->get<std::string>());
            error += list.report();
        }
    } catch (const std::exception&) {
        error += "Unexpected error reading Vistrel Configuration \n";
    }
    configuration.parseLines();
    return error;
}

nlohmann::json writeVistrelConfiguration(const VistrelConfiguration& configuration) {
    nlohmann::json record;
    record["Comments"] = configuration.Comments;
    if (!configuration.rawLines.empty())
        record["Lines"] =
            writeIndexedList(configuration.rawLines, [](const std::string& line) { return line; });
    return record;
}

void writeVistrelConfigurationText(JsonTextWriter& writer, const VistrelConfiguration& configuration) {
    writer.beginObject();
    writer.member("Comments", configuration.Comments);
    if (!configuration.rawLines.empty()) {
        writer.key("Lines");
        writeIndexedListText(
            writer, configuration.rawLines,
            [](JsonTextWriter& lineWriter, const std::string& line) { lineWriter.value(line); });
    }
    writer.endObject();
}
