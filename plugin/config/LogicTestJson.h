#pragma once
#include <nlohmann/json.hpp>

#include <string>

class JsonTextWriter;

class LogicTest;

// The logic-test object of the configuration files: "Compare Value", "Comment",
// "Logic Test Type" (by name), "Negate", "Override Data Source" and "Data Source".

// Resets the test, then reads it; returns the error text. JSON type errors pass to the caller.
std::string readLogicTest(LogicTest& test, const nlohmann::json& value);
// "Data Source" only while Override Data Source is on.
nlohmann::json writeLogicTest(LogicTest& test);
void writeLogicTestText(JsonTextWriter& writer, LogicTest& test);

// The file name of a test type, or null outside 0 to 11.
const char* logicTestTypeFileName(int type);
