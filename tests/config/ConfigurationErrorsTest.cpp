// The problems a keypad configuration file can hold, each as a small file: the exact lines the
// load reports and its result.
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/UnloadedFiles.h"
#include "tests/config/ConfigFixture.h"

#include <regex>

namespace {

using ConfigurationErrorsTest = ConfigFixture;

struct ErrorCase {
    const char* name;
    const char* file;
    const char* problems; // the reported list after "[ERROR] Reading Tovenal Configuration: <path>"
};

const ErrorCase kErrorCases[] = {
    {"unit number out of range",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A"}, "3": {"Name": "D"}, "9": {"Name": "J"}}}})",
     "[ERROR] Reading unit: 9\nInvalid Unit Number: 9"},
    {"unit without a name", R"({"Tovenal Configuration": {"UNITS": {"1": {"Overlay Mode": true}}}})",
     "[ERROR] Reading unit: 1\n[ERROR] Missing Unit Name Property"},
    {"shift state out of range",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"2": {}, "1": {"KEYS": {"4": {"Name": "k"}}}}}}}})",
     "[ERROR] Reading unit: 0\nInvalid Shift State: 2"},
    {"key index out of range",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": {"KEYS": {"256": {"Name": "k"}}}}}}}})",
     "[ERROR] Reading unit: 0\n[ERROR] reading shift: 0 on key: 256\nInvalid Key Index: 256"},
    {"command mode in lower case",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": {"KEYS": {"0": {
         "Default Command Set": {"Commands": {"0": {"Mode": "single", "Name": "test/command"}}}}}}}}}}})",
     "[ERROR] Reading unit: 0\n[ERROR] reading shift: 0 on key: 0\n[ERROR] Invalid Command Mode: "
     "single"},
    {"unknown command",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": {"KEYS": {"7": {
         "True Command Set": {"Commands": {"0": {"Mode": "Single", "Name": "no/such/command"}}}}}}}}}}})",
     "[ERROR] Reading unit: 0\n[ERROR] reading shift: 0 on key: 7\n[ERROR] Unable to find command: "
     "no/such/command"},
    {"segment type that is no type",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": {"KEYS": {"0": {
         "Conditional Labels": {"0": {"Lines": {"0": {"Segments": {"0": {"Type": "bitmap"}}}}}}}}}}}}}})",
     "[ERROR] Reading unit: 0\n[ERROR] reading shift: 0 on key: 0\nInvalid Segment Type: bitmap"},
    {"logic test without members",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": {"KEYS": {"0": {
         "Blue On Logic Test": {"Logic Test Type": "between"}}}}}}}}})",
     "[ERROR] Reading unit: 0\n[ERROR] reading shift: 0 on key: 0\n[ERROR] Missing Compare Value Property\n"
     "[ERROR] Invalid logic type: between\n[ERROR] Missing Negate Property"},
    {"numeric dataref that is read-only",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": {"KEYS": {"0": {
         "Numeric Dataref": {"Dataref Name": "test/readonly", "Dataref Index": 0, "Min": "", "Max": "",
                             "Increment Amount": "1", "Increment Mode": "Up"}}}}}}}}})",
     "[ERROR] Reading unit: 0\n[ERROR] reading shift: 0 on key: 0\nThe numeric dataref: test/readonly must "
     "be writable."},
    {"formulas with the same ID",
     R"({"Tovenal Configuration": {"FORMULAS": {"0": {"Name": "a", "ID": "0123456789abcdef0123456789abcdef"},
                                               "1": {"Name": "b", "ID": "0123456789abcdef0123456789abcdef"}}}})",
     "[WARNING] Formula: 1 had the same GUI as another formula. A new GUID has been created for this "
     "formula"},
    {"virtual keypad of an unknown type",
     R"({"Tovenal Configuration": {"Virtual Device Layouts": {"0": {"Device Type": "XK-60", "Initial Unit Number": 9}}}})",
     "[ERROR] Reading VD Layout: 0\n[ERROR] Invalid Virtual Device Type: XK-60\n"
     "[ERROR] Invalid initial unit number in Virtual Device Layout"},
    {"virtual keypad of more than 256 keys",
     R"({"Tovenal Configuration": {"Virtual Device Layouts": {"0": {"Device Type": "Custom", "Rows": 20, "Columns": 20}}}})",
     "[ERROR] Reading VD Layout: 0\n[WARNING] Virtual Device Layout with 20 rows and 20 columns has more "
     "than 256 "
     "keys; 8 rows and 10 columns are used"},
    {"document without its configuration", R"({"Expressive Commands": {"0": {"Name": "old"}}})",
     "[ERROR] Unable to find Tovenal Configuration property"},
    {"numbered list beyond its largest position",
     R"({"Tovenal Configuration": {"FORMULAS": {"0": {"Name": "a"}, "100000": {"Name": "b"}, "x": {}}}})",
     "[WARNING] Entries of \"FORMULAS\" above position 99999 were ignored (largest: 100000)"},
    {"key members of the wrong kind",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": {"KEYS": {"0": {
         "Command Logic Test": "Always True", "Numeric Dataref": [], "Key Colors": "red",
         "Default Command Set": 5}, "1": {"Numeric Dataref": {"Dataref Name": "", "Dataref Index": 0, "Min": "",
         "Max": "", "Increment Amount": "", "Increment Mode": "None", "Speech Set": "hello"}}}}}}}}})",
     "[ERROR] Reading unit: 0\n[ERROR] reading shift: 0 on key: 0\n"
     "[WARNING] \"Command Logic Test\" is text where an object belongs: skipped\n"
     "[WARNING] \"Numeric Dataref\" is an array where an object belongs: skipped\n"
     "[WARNING] \"Key Colors\" is text where an object belongs: skipped\n"
     "[WARNING] \"Default Command Set\" is a number where an object belongs: skipped\n"
     "[ERROR] reading shift: 0 on key: 1\n"
     "[WARNING] \"Speech Set\" is text where an object belongs: skipped"},
    {"slave datarefs nested too deep",
     R"({"Tovenal Configuration": {"Expressive Commands": {"0": {"Name": "deep", "Result Dataref": {
         "Dataref Name": "test/float", "Dataref Index": 0, "Min": "", "Max": "", "Increment Amount": "",
         "Increment Mode": "None", "SLAVE DATAREFS": {"0": {"SLAVE DATAREFS": {"0": {"SLAVE DATAREFS": {"0": {
         "SLAVE DATAREFS": {"0": {"SLAVE DATAREFS": {"0": {"SLAVE DATAREFS": {"0": {"SLAVE DATAREFS": {"0": {
         "SLAVE DATAREFS": {"0": {"SLAVE DATAREFS": {"0": {}}}}}}}}}}}}}}}}}}}}}}})",
     nullptr},
};

TEST_F(ConfigurationErrorsTest, EachProblemIsReportedByItsLinesAndFailsTheLoad) {
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.name);
        configuration().reset();
        EXPECT_FALSE(loadText(c.file));
        const std::vector<std::string> lines = logLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "[ERROR] Reading Tovenal Configuration: " + configuration().filePath);
        if (c.problems != nullptr)
            EXPECT_EQ(reportedProblems(), c.problems);
        else
            EXPECT_NE(reportedProblems().find("nested deeper than 8 levels were ignored"), std::string::npos)
                << reportedProblems();
        ASSERT_FALSE(logWindows.empty());
        EXPECT_EQ(logWindows.back(), "Error(s) in the Tovenal configuration files");
    }
}

TEST_F(ConfigurationErrorsTest, WhatWasReadBesideAProblemStays) {
    ASSERT_FALSE(loadText(kErrorCases[0].file));
    EXPECT_EQ(configuration().unit(0).Name, "A");
    EXPECT_EQ(configuration().unit(3).Name, "D");
    ASSERT_FALSE(loadText(kErrorCases[9].file));
    ASSERT_EQ(configuration().formulas.items.size(), 2u);
    const std::string& newId = configuration().formulas.items[1].ID;
    EXPECT_TRUE(std::regex_match(newId, std::regex("[0-9a-f]{32}"))) << newId;
    EXPECT_NE(newId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(configuration().formulas.items[0].ID, "0123456789abcdef0123456789abcdef");
}

struct BrokenCase {
    const char* name;
    const char* file;
    const char* note; // where a text that is no JSON breaks, or what the reader met
};

// Malformed JSON, and a value of the wrong kind where a reader looks into it.
const BrokenCase kBrokenCases[] = {
    {"malformed JSON", R"({"Tovenal Configuration": {"UNITS": )", " (the JSON breaks at line 1, column 37)"},
    {"not UTF-8", "{\"Tovenal Configuration\": {\"Configuration Comments\": \"\xff\xfe\"}}",
     " (the JSON breaks at line 1, column 55)"},
    {"root is a list", R"([1, 2, 3])", " (the file holds an array where an object belongs)"},
    {"configuration is a text", R"({"Tovenal Configuration": "yes"})",
     " (\"Tovenal Configuration\" is text where an object belongs)"},
    {"shift layer is a text",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": "keys"}}}}})",
     " (text where an object with \"KEYS\" belongs)"},
    {"colour is a text",
     R"({"Tovenal Configuration": {"UNITS": {"0": {"Name": "A", "SHIFT": {"0": {"KEYS": {"0": {
         "Key Colors": {"0": {"Flashing Color": {"0": "red"}}}}}}}}}}})",
     " (text where an object with \"Red\" belongs)"},
    {"include name is a number", R"({"Tovenal Configuration": {"Include Files": {"0": 5}}})",
     " (type must be string, but is number)"},
    {"include name missing", R"({"Tovenal Configuration": {"Include Files": {"1": "a.json"}}})",
     " (type must be string, but is null)"},
};

// After a failed read nothing counts as changed: the file is the user's, broken or not.
TEST_F(ConfigurationErrorsTest, ABrokenFileEndsTheReadWithOneLine) {
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        configuration().reset();
        EXPECT_FALSE(loadText(c.file));
        EXPECT_EQ(logLines(),
                  std::vector<std::string>{"[ERROR] Unexpected error Reading Tovenal Configuration: " +
                                           configuration().filePath + c.note});
        EXPECT_FALSE(hasUnsavedChanges(configuration()));
        EXPECT_TRUE(fileDidNotLoad(configuration().filePath));
    }
}

TEST_F(ConfigurationErrorsTest, AMissingFileFailsAndChangesNothing) {
    configuration().unit(2).Name = "kept";
    configuration().setPath(path("missing.json"));
    host->clearLog();
    EXPECT_FALSE(loadKeyPadConfiguration(configuration()));
    EXPECT_EQ(logLines(), std::vector<std::string>{"[ERROR] Tovenal Configuration: " + path("missing.json") +
                                                   " does not exist"});
    EXPECT_EQ(configuration().unit(2).Name, "kept");
    ASSERT_EQ(logWindows.size(), 1u);
}

TEST_F(ConfigurationErrorsTest, AFileOfANewerVersionWarnsAndIsRead) {
    const char* file =
        R"({"Tovenal Configuration": {"Tovenal Version": {"Major": 9, "Minor": 1, "Point": 0, "Beta": 0,
        "Tag": ""}, "Json Version": 3, "UNITS": {"0": {"Name": "Future"}}}})";
    EXPECT_TRUE(loadText(file));
    EXPECT_EQ(configuration().unit(0).Name, "Future");
    host->runFrame();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].text,
              "The X-Keys configuration file: " + configuration().filePath +
                  "\n\nwas saved with a newer version of Tovenal.\n\nYou may need to upgrade to "
                  "Tovenal version 9.1.0 Final  or above for this configuration to work properly");
}

TEST_F(ConfigurationErrorsTest, ACleanFileReportsNothing) {
    EXPECT_TRUE(loadText(R"({"Tovenal Configuration": {"Json Version": 3, "UNITS": {"0": {"Name": "A"}}}})"));
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(logWindows.empty());
    host->runFrame();
    EXPECT_TRUE(boxes.empty());
}

} // namespace
