// Opening and appending configuration files from the editor's file dialogs, and clearing one.
#include "tests/config/FileOperationsFixture.h"

#include <algorithm>

namespace {

using nlohmann::json;

struct SniffCase {
    const char* name;
    const char* text; // null: no file
    ConfigurationFileType type;
};

class SniffTest : public FileOperationsFixture, public ::testing::WithParamInterface<SniffCase> {};

TEST_P(SniffTest, TheFirstTwoLinesTellTheFileType) {
    const std::string file = path("sniffed");
    if (GetParam().text != nullptr)
        writeFile("sniffed", GetParam().text);
    EXPECT_EQ(sniffConfigurationFileType(file), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SniffTest,
    ::testing::Values(SniffCase{"Missing", nullptr, kMissingFileType},
                      SniffCase{"Indented", "{\n    \"Tovenal Configuration\": {\n", kJsonFileType},
                      SniffCase{"OneLine", "{\"Tovenal Configuration\": {}}", kOtherFileType},
                      SniffCase{"OtherJson", "{\n    \"Something\": 1\n}", kOtherFileType},
                      SniffCase{"LegacyCsv", "Unit,Bank 1 Blink,Bank 2 Blink\n1,2,3\n", kLegacyCsvFileType},
                      SniffCase{"Empty", "", kOtherFileType}),
    [](const auto& info) { return std::string(info.param.name); });

using SniffFolderTest = FileOperationsFixture;

TEST_F(SniffFolderTest, AFolderCountsAsMissing) {
    EXPECT_EQ(sniffConfigurationFileType(path("")), kMissingFileType);
}

class ConfigurationFilesTest : public FileOperationsFixture {
  protected:
    std::string writeConfiguration(const std::string& name, const std::string& unitName,
                                   const std::vector<std::string>& keys) {
        return writeFile(name, namedKeysDocument(unitName, keys).dump(4));
    }
};

TEST_F(ConfigurationFilesTest, OpeningAddsAConfigurationThatBecomesCurrent) {
    const std::string file = writeConfiguration("other.json", "Other", {"", "other 1"});
    openConfiguration(file);
    ASSERT_EQ(manager->getConfigurationCount(), 2);
    EXPECT_EQ(manager->getCurrentIndex(), 1);
    EXPECT_EQ(configuration().filePath, file);
    EXPECT_EQ(configuration().openedPath, file);
    EXPECT_EQ(getCurrentKey(0, 0, 1)->Name, "other 1");
    EXPECT_FALSE(hasUnsavedChanges(configuration()));
    EXPECT_TRUE(takeBoxes().empty());
}

struct RefusalCase {
    const char* name;
    const char* text; // null: no file
    bool append;
    const char* box;
};

class RefusalTest : public ConfigurationFilesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, FilesThatAreNotConfigurationsAreRefusedWithABox) {
    const std::string file = path("refused.json");
    if (GetParam().text != nullptr)
        writeFile("refused.json", GetParam().text);
    if (GetParam().append)
        appendConfigurationFile(file);
    else
        openConfiguration(file);
    EXPECT_EQ(manager->getConfigurationCount(), 1);
    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text, GetParam().box + file);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusalTest,
    ::testing::Values(
        RefusalCase{"OpenMissing", nullptr, false, "File does not exist: "},
        RefusalCase{"AppendMissing", nullptr, true, "File does not exist: "},
        RefusalCase{"OpenOneLineJson", "{\"Tovenal Configuration\": {}}", false,
                    "Not a valid json configuration file: "},
        RefusalCase{"OpenLegacyCsv", "Bank 1 Blink\n", false, "Not a valid json configuration file: "},
        RefusalCase{"AppendText", "just text\n", true, "Not a valid json configuration file: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigurationFilesTest, AppendingAddsToTheCurrentConfiguration) {
    ASSERT_TRUE(loadDocument(namedKeysDocument("Main", {"main 0"})));
    appendConfigurationFile(writeConfiguration("more.json", "More", {"", "", "more 2"}));
    EXPECT_EQ(manager->getConfigurationCount(), 1);
    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "main 0");
    EXPECT_EQ(getCurrentKey(0, 0, 2)->Name, "more 2");
    EXPECT_EQ(configuration().filePath, path("test.json"));
    EXPECT_TRUE(hasUnsavedChanges(configuration())) << "what an Append adds is an edit";
}

// Appended to a configuration still standing in for its file, the keys go at the load, said in a line.
TEST_F(ConfigurationFilesTest, AnAppendBeforeTheFirstReadIsDroppedWithItsLine) {
    configuration().setPath(path("aircraft.json"));
    awaitFirstLoad(configuration());
    appendConfigurationFile(writeConfiguration("more.json", "More", {"", "", "more 2"}));
    host->clearLog();
    dropEditsIfUnread(configuration());
    const std::string line = "Tovenal: [WARNING] The unsaved changes of the keypad configuration " +
                             path("aircraft.json") +
                             " were dropped: they were made before it was read from its file";
    const std::vector<std::string> lines = host->logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << host->logText();
}

TEST_F(ConfigurationFilesTest, AppendingALegacyFileGoesToTheLegacyReaderAndShowsItsProblems) {
    std::vector<std::string> read;
    setLegacyKeyDefinitionReader([&](KeyPadConfiguration& target, const std::string& source, bool*) {
        read.push_back(source);
        target.unit(0).key(0, 6).Name = "legacy";
        logMessage("[ERROR] a legacy problem");
        return -1;
    });
    const std::string file = writeFile("old.csv", "Unit,Bank 1 Blink\n");
    appendConfigurationFile(file);
    EXPECT_EQ(read, std::vector<std::string>{file});
    EXPECT_EQ(getCurrentKey(0, 0, 6)->Name, "legacy");
    EXPECT_EQ(logWindows, std::vector<std::string>{kConfigurationErrorsTitle});
}

TEST_F(ConfigurationFilesTest, ClearingEmptiesTheCurrentConfigurationAndKeepsItsPath) {
    ASSERT_TRUE(loadDocument(namedKeysDocument("Main", {"main 0"})));
    clearCurrentConfiguration();
    EXPECT_TRUE(getCurrentKey(0, 0, 0)->Name.empty());
    EXPECT_TRUE(getCurrentUnit(0)->Name.empty());
    EXPECT_EQ(configuration().filePath, path("test.json"));
    EXPECT_TRUE(hasUnsavedChanges(configuration()));
}

} // namespace
