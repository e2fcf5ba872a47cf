// Reading a file as the configuration's own, appended to it, or as one of its include files.
#include "plugin/config/ConfigurationSaving.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "tests/config/ConfigFixture.h"

namespace {

using nlohmann::json;

class ConfigurationModesTest : public ConfigFixture {
  protected:
    static json formula(const std::string& name, const std::string& id, bool locked = false) {
        return {
            {"Name", name}, {"ID", id}, {"Locked", locked}, {"Expression", name + " + 1"}, {"Global", true}};
    }

    static json command(const std::string& name, const std::string& expression) {
        return {{"Name", name}, {"Expression", expression}};
    }

    // The main file: comments, two formulas (one Locked), a command, a layout, include settings.
    static json mainFile() {
        json file;
        json& c = file["Tovenal Configuration"];
        c["Json Version"] = 3;
        c["Configuration Comments"] = "main";
        c["Disable Includes"] = false;
        c["Include Files"] = {{"0", "a.json"}};
        c["FORMULAS"] = {{"0", formula("free", "11111111111111111111111111111111")},
                         {"1", formula("locked", "22222222222222222222222222222222", true)}};
        c["Expressive Commands"] = {{"0", command("cmd", "1")}};
        c["Virtual Device Layouts"] = {{"0", {{"Name", "main layout"}}}};
        c["UNITS"] = {
            {"0", {{"Name", "main unit"}, {"SHIFT", {{"0", {{"KEYS", {{"1", {{"Name", "one"}}}}}}}}}}}};
        return file;
    }

    // What another file brings: the same names with other content.
    static json otherFile() {
        json file;
        json& c = file["Tovenal Configuration"];
        c["Json Version"] = 3;
        c["Configuration Comments"] = "other";
        c["Disable Includes"] = true;
        c["Include Files"] = {{"0", "b.json"}};
        c["FORMULAS"] = {{"0", formula("free", "33333333333333333333333333333333")},
                         {"1", formula("locked", "44444444444444444444444444444444")},
                         {"2", formula("new", "55555555555555555555555555555555")}};
        c["Expressive Commands"] = {{"0", command("cmd", "2")}, {"1", command("other", "3")}};
        c["Virtual Device Layouts"] = {{"0", {{"Name", "other layout"}}}};
        c["UNITS"] = {
            {"0", {{"Name", "other unit"}, {"SHIFT", {{"0", {{"KEYS", {{"2", {{"Name", "two"}}}}}}}}}}}};
        return file;
    }

    bool addFile(const json& file, bool include) {
        const std::string added = writeFile("added.json", file.dump());
        configuration().includeMode = include;
        host->clearLog();
        const bool read = loadKeyPadConfiguration(configuration(), added);
        configuration().includeMode = false;
        return read;
    }

    std::vector<std::string> formulaIds() {
        std::vector<std::string> ids;
        for (const Formula& f : configuration().formulas.items)
            ids.push_back(f.ID);
        return ids;
    }
};

TEST_F(ConfigurationModesTest, AnAppendedFileAddsToTheConfiguration) {
    ASSERT_TRUE(loadDocument(mainFile()));
    const std::string snapshot = configuration().snapshot;
    ASSERT_TRUE(addFile(otherFile(), false));
    KeyPadConfiguration& c = configuration();
    EXPECT_EQ(c.configurationComments, "main");
    EXPECT_TRUE(c.disableIncludes);
    EXPECT_EQ(c.includeFiles, (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(formulaIds(), (std::vector<std::string>{
                                "11111111111111111111111111111111", "22222222222222222222222222222222",
                                "33333333333333333333333333333333", "44444444444444444444444444444444",
                                "55555555555555555555555555555555"}));
    ASSERT_EQ(c.expressiveCommands.size(), 3u);
    EXPECT_EQ(c.virtualDeviceLayouts.size(), 2u);
    EXPECT_EQ(c.unit(0).Name, "other unit");
    EXPECT_EQ(c.unit(0).key(0, 1).Name, "one");
    EXPECT_EQ(c.unit(0).key(0, 2).Name, "two");
    EXPECT_EQ(c.snapshot, snapshot) << "what the Append added is an edit, unsaved";
    EXPECT_TRUE(hasUnsavedChanges(c));
}

TEST_F(ConfigurationModesTest, AnIncludeFileReplacesByNameAndKeepsTheMainFileSettings) {
    ASSERT_TRUE(loadDocument(mainFile()));
    ASSERT_TRUE(addFile(otherFile(), true));
    KeyPadConfiguration& c = configuration();
    EXPECT_EQ(c.configurationComments, "main");
    EXPECT_FALSE(c.disableIncludes);
    EXPECT_EQ(c.includeFiles, std::vector<std::string>{"a.json"});
    ASSERT_EQ(c.virtualDeviceLayouts.size(), 1u);
    EXPECT_EQ(c.virtualDeviceLayouts[0].Name, "main layout");
    EXPECT_EQ(formulaIds(), (std::vector<std::string>{"33333333333333333333333333333333",
                                                      "22222222222222222222222222222222",
                                                      "55555555555555555555555555555555"}));
    ASSERT_EQ(c.expressiveCommands.size(), 2u);
    EXPECT_EQ(c.expressiveCommands[0].getExpression(), "2");
    EXPECT_EQ(c.expressiveCommands[1].Name, "other");
}

TEST_F(ConfigurationModesTest, IndexedListsWithGapsAndOlderPlaces) {
    json file;
    file["Tovenal Configuration"]["FORMULAS"] = {{"0", formula("a", "1")}, {"2", formula("c", "3")}};
    file["Tovenal Configuration"]["UNITS"] = {{"x", {{"Name", "no digits"}}}};
    file["Expressive Commands"] = {{"0", command("old place", "4")}};
    EXPECT_TRUE(loadDocument(file));
    KeyPadConfiguration& c = configuration();
    ASSERT_EQ(c.formulas.items.size(), 3u);
    EXPECT_EQ(c.formulas.items[1].getName(), "");
    EXPECT_EQ(c.formulas.items[2].getName(), "c");
    EXPECT_EQ(c.unit(0).Name, "no digits");
    ASSERT_EQ(c.expressiveCommands.size(), 1u);
    EXPECT_EQ(c.expressiveCommands[0].Name, "old place");
}

TEST_F(ConfigurationModesTest, AFileWithoutVersionIsUpgradedAsItIsRead) {
    int matchedFiles = 0;
    int includesLoaded = 0;
    KeypadLoadSteps steps;
    steps.matchCachedImagesToFiles = [&] { ++matchedFiles; };
    steps.loadIncludes = [&](KeyPadConfiguration&) { ++includesLoaded; };
    setKeypadLoadSteps(steps);
    const unsigned before = readingJsonVersion();

    json file;
    json& speech = file["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["0"]
                       ["Default Command Set"]["Speech Set"];
    speech["0"] = {{"Logic Test", {{"Compare Value", "1"}, {"Logic Test Type", "Equal"}, {"Negate", false}}},
                   {"Speech", "on"}};
    file["Tovenal Configuration"]["UNITS"]["0"]["Name"] = "old";
    EXPECT_TRUE(loadDocument(file));
    EXPECT_EQ(configuration().unit(0).key(0, 0).defaultCommandSet.speechSet.items.at(0).test.type,
              LogicTest::kAlwaysTrue);
    EXPECT_EQ(matchedFiles, 1);
    EXPECT_EQ(includesLoaded, 1);
    EXPECT_EQ(readingJsonVersion(), before);

    file["Tovenal Configuration"]["Json Version"] = 3;
    EXPECT_TRUE(loadDocument(file));
    EXPECT_EQ(configuration().unit(0).key(0, 0).defaultCommandSet.speechSet.items.at(0).test.type,
              LogicTest::kEqual);
    EXPECT_EQ(matchedFiles, 1);
    EXPECT_TRUE(addFile(file, false));
    EXPECT_EQ(includesLoaded, 2);
}

TEST_F(ConfigurationModesTest, TheSnapshotIsTakenBeforeTheIncludeFilesAreMerged) {
    KeypadLoadSteps steps;
    steps.loadIncludes = [](KeyPadConfiguration& c) { c.unit(6).Name = "from an include file"; };
    setKeypadLoadSteps(steps);
    ASSERT_TRUE(loadDocument(mainFile()));
    EXPECT_EQ(configuration().snapshot.find("from an include file"), std::string::npos);
    EXPECT_NE(keyPadConfigurationText(configuration()), configuration().snapshot);
}

} // namespace
