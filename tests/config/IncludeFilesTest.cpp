// Include files: merged after the configuration's own file, confined to the include folder,
// listed for selection.
#include "plugin/config/IncludeFiles.h"
#include "tests/config/FileOperationsFixture.h"

namespace {

using nlohmann::json;

// Each test builds a main document, writes any include files under include/ in the plugin folder,
// and loads the main document.
class IncludeFilesTest : public FileOperationsFixture {
  protected:
    static json formula(const std::string& name, const std::string& id, const std::string& expression,
                        bool locked) {
        // The two formula uses below differ in name, ID, expression and Locked; every formula is
        // Global.
        return {{"Name", name}, {"ID", id}, {"Expression", expression}, {"Locked", locked}, {"Global", true}};
    }

    // The main file: keys 0 and 1, a Locked and a free formula, and its include names.
    static json mainFile(const std::vector<std::string>& includes, bool disabled = false) {
        // Include names are stored under "Include Files" with the keys "0", "1" and so on, in list
        // order. Both formulas of the main file have the expression "1".
        json document = namedKeysDocument("Main", {"main 0", "main 1"});
        json& c = document["Tovenal Configuration"];
        c["Disable Includes"] = disabled;
        for (std::size_t i = 0; i < includes.size(); ++i)
            c["Include Files"][std::to_string(i)] = includes[i];
        c["FORMULAS"] = {{"0", formula("locked", "11111111111111111111111111111111", "1", true)},
                         {"1", formula("free", "22222222222222222222222222222222", "1", false)}};
        return document;
    }

    // An include file: replaces key 1, adds key 5, and brings both formulas with other content.
    static json includeFile() {
        // Empty names leave the keys at those positions alone, so key 0 keeps "main 0". Key 1 is
        // replaced and key 5 is added, which makes 3 defined keys on unit 0.
        json document = namedKeysDocument("Included", {"", "included 1", "", "", "", "included 5"});
        document["Tovenal Configuration"]["FORMULAS"] = {
            {"0", formula("locked", "33333333333333333333333333333333", "2", false)},
            {"1", formula("free", "44444444444444444444444444444444", "2", false)}};
        return document;
    }

    std::string expressionOf(const std::string& name) {
        for (const Formula& f : configuration().formulas.items)
            if (f.getName() == name)
                return f.getExpression();
        return "<none>";
    }
};

// The Locked formula keeps expression "1", the free one takes the include's "2", and no third
// formula appears. Include mode is left off and the pass count back at 0.
TEST_F(IncludeFilesTest, IncludedKeysAndFormulasMergeAndCountAsAChange) {
    writePluginFile("include/keys.json", includeFile().dump(4));
    loadDocument(mainFile({"keys.json"}));

    EXPECT_EQ(getCurrentKey(0, 0, 0)->Name, "main 0");
    EXPECT_EQ(getCurrentKey(0, 0, 1)->Name, "included 1");
    EXPECT_EQ(getCurrentKey(0, 0, 5)->Name, "included 5");
    EXPECT_EQ(expressionOf("locked"), "1") << "a Locked formula stays";
    EXPECT_EQ(expressionOf("free"), "2") << "an unlocked one is replaced";
    EXPECT_EQ(configuration().formulas.items.size(), 2u);
    EXPECT_EQ(configuration().unit(0).definedCounts[0], 3);
    EXPECT_FALSE(configuration().includeMode);
    EXPECT_EQ(configuration().includePassCount, 0);
    EXPECT_TRUE(hasUnsavedChanges(configuration())) << "the snapshot precedes the include files";
}

TEST_F(IncludeFilesTest, DisableIncludesReadsNone) {
    writePluginFile("include/keys.json", includeFile().dump(4));
    // With Disable Includes set, no include file is read: key 1 keeps its name, key 5 stays empty,
    // and the load leaves no unsaved change.
    loadDocument(mainFile({"keys.json"}, true));
    EXPECT_EQ(getCurrentKey(0, 0, 1)->Name, "main 1");
    EXPECT_TRUE(getCurrentKey(0, 0, 5)->Name.empty());
    EXPECT_FALSE(hasUnsavedChanges(configuration()));
}

TEST_F(IncludeFilesTest, AMissingIncludeIsReportedAndChangesNothing) {
    writePluginFile("include/keys.json", includeFile().dump(4));
    // The missing file comes first. It is logged by its full path and a log window is opened, yet
    // keys.json after it is still merged.
    loadDocument(mainFile({"missing.json", "keys.json"}));
    EXPECT_TRUE(
        logHas("[ERROR] Tovenal Configuration: " + pluginFolder() + "include/missing.json does not exist"))
        << host->logText();
    EXPECT_FALSE(logWindows.empty());
    EXPECT_EQ(getCurrentKey(0, 0, 5)->Name, "included 5") << "the includes after it still load";
}

TEST_F(IncludeFilesTest, TheMainFilesErrorsReachTheLogWindowBeforeTheIncludesAreRead) {
    writePluginFile("include/keys.json", includeFile().dump(4));
    json document = mainFile({"keys.json"});
    // An object under unit "9" makes the main file fail to load. The one log window is the
    // configuration errors window, opened before any include file is read, and the include is
    // still merged afterwards.
    document["Tovenal Configuration"]["UNITS"]["9"] = json::object();
    EXPECT_FALSE(loadDocument(document));
    EXPECT_EQ(logWindows, std::vector<std::string>{kConfigurationErrorsTitle});
    EXPECT_EQ(getCurrentKey(0, 0, 5)->Name, "included 5");
}

class RefusedIncludeNameTest : public IncludeFilesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedIncludeNameTest, NamesOutsideTheIncludeFolderAreRefused) {
    // Files the names would reach if they were followed.
    writePluginFile("escaped.json", includeFile().dump(4));
    writePluginFile("include/sub/escaped.json", includeFile().dump(4));
    writePluginFile("include/escaped.json", namedKeysDocument("Plain", {"", "", "plain 2"}).dump(4));
    const std::string name = GetParam();
    // The refused name comes first and "escaped.json" second. As a plain name, the second reads
    // include/escaped.json, whose key 2 is "plain 2". An empty key 5 shows neither escaped file
    // reached through the refused names was read.
    loadDocument(mainFile({name, "escaped.json"}));

    EXPECT_TRUE(logHas("[ERROR] Tovenal Configuration: include file " + name +
                       " is not a file name in the include folder"))
        << host->logText();
    EXPECT_FALSE(logWindows.empty());
    EXPECT_TRUE(getCurrentKey(0, 0, 5)->Name.empty());
    EXPECT_EQ(getCurrentKey(0, 0, 2)->Name, "plain 2") << "a plain name is still read";
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedIncludeNameTest,
                         ::testing::Values("../escaped.json", "sub/escaped.json", "sub\\escaped.json", "..",
                                           "/absolute.json", ""));

TEST(IncludeNameTest, PlainNamesOnly) {
    EXPECT_TRUE(isPlainIncludeName("keys.json"));
    EXPECT_TRUE(isPlainIncludeName("Shared Keys.JSON"));
    // The length 9 keeps the embedded NUL, which constructing from the character array alone would
    // cut off after "a".
    EXPECT_FALSE(isPlainIncludeName(std::string("a\0/x.json", 9)));
    // A name holding ".." anywhere is refused, even when it is not a path part.
    EXPECT_FALSE(isPlainIncludeName("a..json"));
}

// Overlay Mode: the shift keys of the file and of the include files together are the overlay
// source, and layer 1 is rebuilt once from the include files' base keys.
TEST_F(IncludeFilesTest, OverlayUnitsMergeTheirShiftKeysFromTheIncludeFiles) {
    // The main file sets shift key 1 of unit 0 and the include sets shift key 2. After the load
    // both appear at layer 2, with key 0 empty. Layer 1 takes key 0 from the include's base keys
    // and keys 1 and 2 from the merged shift keys.
    json main = namedKeysDocument("Overlay", {"base 0", "base 1", "base 2"});
    main["Tovenal Configuration"]["UNITS"]["0"]["Overlay Mode"] = true;
    main["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["1"]["KEYS"]["1"]["Name"] = "main shift 1";
    main["Tovenal Configuration"]["Include Files"]["0"] = "overlay.json";
    json include = namedKeysDocument("Overlay", {"included base 0"});
    include["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["1"]["KEYS"]["2"]["Name"] = "included shift 2";
    writePluginFile("include/overlay.json", include.dump(4));

    loadDocument(main);
    const KeyPadUnit& unit = configuration().unit(0);
    EXPECT_EQ(unit.key(2, 1).Name, "main shift 1");
    EXPECT_EQ(unit.key(2, 2).Name, "included shift 2");
    EXPECT_TRUE(unit.key(2, 0).Name.empty());
    EXPECT_EQ(unit.key(1, 0).Name, "included base 0");
    EXPECT_EQ(unit.key(1, 1).Name, "main shift 1");
    EXPECT_EQ(unit.key(1, 2).Name, "included shift 2");
}

TEST_F(IncludeFilesTest, LoadIncludeFileMergesOneFileAndRecountsTheKeys) {
    // An include merged into an already loaded configuration also sets the unit's name from the
    // included document. The Locked formula keeps "1", the keys are recounted to 3, and the merge
    // counts as an unsaved change.
    loadDocument(mainFile({}));
    const std::string file = writePluginFile("include/keys.json", includeFile().dump(4));
    EXPECT_TRUE(loadIncludeFile(configuration(), file)) << host->logText();
    EXPECT_EQ(getCurrentKey(0, 0, 5)->Name, "included 5");
    EXPECT_EQ(expressionOf("locked"), "1");
    EXPECT_EQ(configuration().unit(0).definedCounts[0], 3);
    EXPECT_FALSE(configuration().includeMode);
    EXPECT_EQ(configuration().unit(0).Name, "Included");
    EXPECT_TRUE(hasUnsavedChanges(configuration()));
}

TEST_F(IncludeFilesTest, TheListHoldsTheJsonFilesDirectlyInTheIncludeFolderAndFollowsSaves) {
    // Only files directly in the include folder whose name holds ".json" in any case are listed,
    // in name order; sub/c.json and notes.txt are left out.
    for (const char* name : {"b.json", "A.JSON", "notes.txt", "x.Json.bak", "sub/c.json"})
        writePluginFile(std::string("include/") + name, "{}");
    listIncludeFiles(*manager);
    EXPECT_EQ(manager->availableIncludeFiles, (std::vector<std::string>{"A.JSON", "b.json", "x.Json.bak"}));

    // Saving into the include folder adds the new name to the list, and the list stays in name
    // order.
    configuration().setPath(pluginFolder() + "include/new.json");
    getCurrentKey(0, 0, 0)->Name = "key";
    EXPECT_EQ(saveConfiguration(configuration()), "");
    EXPECT_EQ(manager->availableIncludeFiles,
              (std::vector<std::string>{"A.JSON", "b.json", "new.json", "x.Json.bak"}));
}

} // namespace
