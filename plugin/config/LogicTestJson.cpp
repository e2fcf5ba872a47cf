/*
 * Reads and writes a LogicTest as a JSON object, storing its type by name through kTypeFileNames.
 * readLogicTest adds one "[ERROR]" line per missing or bad member and keeps reading.
 * writeLogicTest builds an nlohmann::json object, and writeLogicTestText streams the same members
 * through JsonTextWriter. The keys come out in sorted order in both, as nlohmann::json's default
 * object sorts them.
 */
#include "plugin/config/LogicTestJson.h"

#include "plugin/base/JsonTextWriter.h"
#include "plugin/model/JsonFields.h"
#include "plugin/model/LogicTest.h"

namespace {

// Each name's position is its type number, so the order must match LogicTest's type values.
const char* const kTypeFileNames[LogicTest::kTypeCount] = {"Equal",
                                                           "Less Than",
                                                           "Greater Than",
                                                           "Less Than or Equal To",
                                                           "Greater Than or Equal To",
                                                           "And",
                                                           "Range",
                                                           "Always True",
                                                           "Left Click",
                                                           "Right Click",
                                                           "Top Click",
                                                           "Bottom Click"};

// An exact, case-sensitive match; an unknown name gives -1.
int typeByFileName(const std::string& text) {
    for (int type = 0; type < LogicTest::kTypeCount; ++type)
        if (text == kTypeFileNames[type])
            return type;
    return -1;
}

} // namespace

const char* logicTestTypeFileName(int type) {
    return type >= 0 && type < LogicTest::kTypeCount ? kTypeFileNames[type] : nullptr;
}

std::string readLogicTest(LogicTest& test, const nlohmann::json& value) {
    using namespace json_fields;
    // A missing "Comment" is no error. An unknown type name falls back to kEqual and adds an error
    // line.
    test.reset();
    std::string error;
    std::string compareValue;
    if (readText(value, "Compare Value", compareValue))
        test.setCompareValue(compareValue);
    else
        error += "[ERROR] Missing Compare Value Property\n";
    readText(value, "Comment", test.comment);
    std::string typeName;
    if (!readText(value, "Logic Test Type", typeName)) {
        error += "[ERROR] Missing Logic Test Type Property\n";
    } else {
        test.type = typeByFileName(typeName);
        if (test.type < 0) {
            test.type = LogicTest::kEqual;
            error += "[ERROR] Invalid logic type: " + typeName + "\n";
        }
    }
    if (!readFlag(value, "Negate", test.negate))
        error += "[ERROR] Missing Negate Property\n";
    // The data source is read whenever readFlag succeeds, whatever the flag's value, and only when
    // readObject finds "Data Source". Its errors follow after a line feed.
    if (readFlag(value, "Override Data Source", test.overrideDataSource)) {
        if (const nlohmann::json* source = readObject(value, "Data Source")) {
            const std::string sourceError = test.dataSource().fromJson(*source);
            if (!sourceError.empty())
                error += "\n" + sourceError;
        }
    }
    return error;
}

nlohmann::json writeLogicTest(LogicTest& test) {
    nlohmann::json record;
    record["Compare Value"] = test.getCompareValue();
    record["Comment"] = test.comment;
    // A type outside the table writes no "Logic Test Type", which readLogicTest then reports as
    // missing.
    if (const char* name = logicTestTypeFileName(test.type))
        record["Logic Test Type"] = name;
    record["Negate"] = test.negate;
    record["Override Data Source"] = test.overrideDataSource;
    if (test.overrideDataSource)
        record["Data Source"] = test.dataSource().toJson();
    return record;
}

void writeLogicTestText(JsonTextWriter& writer, LogicTest& test) {
    writer.beginObject();
    writer.member("Comment", test.comment);
    writer.member("Compare Value", test.getCompareValue());
    // The keys are written by hand in sorted order, and Data Source only while the override is on.
    if (test.overrideDataSource) {
        writer.key("Data Source");
        test.dataSource().writeText(writer);
    }
    if (const char* name = logicTestTypeFileName(test.type))
        writer.member("Logic Test Type", name);
    writer.member("Negate", test.negate);
    writer.member("Override Data Source", test.overrideDataSource);
    writer.endObject();
}
