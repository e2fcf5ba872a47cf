// The cross-reference report: which commands and datarefs a keypad configuration names and where,
// written as "CrossRef.tsv" in the plugin folder; and the list of datarefs that read formula
// results.
#include "plugin/config/CrossReferenceFile.h"
#include "plugin/config/KeypadCrossReference.h"
#include "plugin/editor/KeyPadKeyEditWidget.h"
#include "plugin/model/ExpressiveCommand.h"
#include "plugin/model/FormulaDatarefUsage.h"
#include "plugin/model/KeyPadConditionalCommandSet.h"
#include "tests/config/FileOperationsFixture.h"

#include <sys/stat.h>

namespace {

using nlohmann::json;

void bindDataref(NewDataRef& dataref, const std::string& name) {
    ASSERT_EQ(dataref.bindByName(name), "") << name;
}

void addVariable(std::vector<FormulaVariable>& variables, const std::string& name,
                 const std::string& dataref) {
    variables.emplace_back();
    variables.back().setName(name);
    variables.back().dataref.bindByName(dataref);
}

void overrideSource(LogicTest& test, const std::string& dataref) {
    test.overrideDataSource = true;
    bindDataref(test.dataSource(), dataref);
}

std::size_t tabsIn(const std::string& line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

const std::string kReportHeader = "Type\tReference\tContext\tLocation Type\tLocation Name\tLocation unit\tLocation "
                            "index\tLocation Shifted\n";

class CrossReferenceTest : public FileOperationsFixture {
  protected:
    void TearDown() override {
        KeyPadKeyEditWidget::destroyInstance();
        FileOperationsFixture::TearDown();
    }

    std::string reportPath() const { return pluginFolder() + "CrossRef.tsv"; }

    // Unit 0, layer 0, key 5: an array logic dataref, an overriding command logic test and
    // commands of every mode.
    void addGearKey() {
        KeyPadKey& key = configuration().unit(0).key(0, 5);
        key.Name = "Gear";
        bindDataref(key.logicDataref, "test/floats[2]");
        overrideSource(key.commandLogicTest, "test/int");
        key.defaultCommandSet.commands.emplace_back(nullptr, "test/command", kModeSingle);
        key.defaultCommandSet.commands.emplace_back(nullptr, "sim/view/down", kModeRepeat);
        key.trueCommandSet.commands.emplace_back(nullptr, "sim/view/up", kModeContinuous);
        key.trueCommandSet.commands.emplace_back(nullptr, "", kModeSingle);
        key.trueCommandSet.commands.emplace_back(nullptr, "run.sh", kModeSystem);
        key.trueCommandSet.commands.emplace_back(nullptr, "Expr", kModeExpressive);
    }

    // Unit 3, layer 1, key 12: an expression logic dataref, a numeric dataref, an LED test, a
    // label and colours that read other datarefs.
    void addLightsKey() {
        KeyPadKey& key = configuration().unit(3).key(1, 12);
        key.Name = "Lights";
        key.logicDataref.UseExpression = true;
        key.logicDataref.formula().setExpression("A + B");
        addVariable(key.logicDataref.formula().variables, "A", "test/int");
        addVariable(key.logicDataref.formula().variables, "B", "test/floats[3]");
        bindDataref(key.numericDataref, "test/float");
        overrideSource(key.ledTests[KeyPadKey::kRedBlink], "test/int");
        ConditionalLinesItem& label = key.conditionalLabels.items.emplace_back();
        overrideSource(label.test, "test/float");
        LabelSegment& text = label.lines.emplace_back().segments.emplace_back();
        bindDataref(text.dataref, "test/readonly"); // a Text segment shows no dataref
        LabelSegment& value = label.lines.back().segments.emplace_back();
        value.type = LabelSegment::kNumericData;
        bindDataref(value.dataref, "test/int");
        overrideSource(key.keyColors.items.emplace_back().test, "test/float");
        key.keyColors.items.emplace_back(); // no override, no row
        overrideSource(key.fontColors.items.emplace_back().test, "test/int");
    }

    void addExpressiveCommandAndFormula() {
        ExpressiveCommand& command = configuration().expressiveCommands.emplace_back();
        command.Name = "Expr";
        addVariable(command.variables, "V", "test/floats[1]");
        Formula& formula = configuration().formulas.items.emplace_back();
        formula.setName("Sum");
        bindDataref(formula.resultDataref, "test/float");
        addVariable(formula.variables, "X", "test/int");
    }
};

TEST_F(CrossReferenceTest, EveryKindOfReferenceIsListedWhereItIsUsed) {
    addGearKey();
    addLightsKey();
    configuration().unit(1).key(0, 0).Name = "Named only";
    addExpressiveCommandAndFormula();
    configuration().recountDefinedKeys();
    ASSERT_FALSE(KeyPadKeyEditWidget::exists());

    generateKeypadCrossReference();

    const std::string expected =
        kReportHeader + "Dataref\ttest/floats[2]\tLogic Dataref\tX-Key Key\tGear\t0\t5\tNo\n" +
        "Dataref\ttest/int\tCommand Logic Test Data Source Override\tX-Key Key\tGear\t0\t5\tNo\n" +
        "Command\ttest/command\tFalse Command\tX-Key Key\tGear\t0\t5\tNo\n" +
        "Command\tsim/view/down\tFalse Command\tX-Key Key\tGear\t0\t5\tNo\n" +
        "Command\tsim/view/up\tTrue Command\tX-Key Key\tGear\t0\t5\tNo\n" +
        "System Command\trun.sh\tTrue Command\tX-Key Key\tGear\t0\t5\tNo\n" +
        "Expressive Command\tExpr\tTrue Command\tX-Key Key\tGear\t0\t5\tNo\n" +
        "Expressive Dataref\ttest/int\tLogic Dataref Expression Variable: A\tX-Key "
        "Key\tLights\t3\t12\tYes\n" +
        "Expressive Dataref\ttest/floats\tLogic Dataref Expression Variable: B\tX-Key "
        "Key\tLights\t3\t12\tYes\n" +
        "Dataref\ttest/float\tNumeric Dataref\tX-Key Key\tLights\t3\t12\tYes\n" +
        "Dataref\ttest/int\tRed Flashing Led Logic Test Override\tX-Key Key\tLights\t3\t12\tYes\n" +
        "Dataref\ttest/float\t Line Logic Test Data Source Override\tX-Key Key\tLights\t3\t12\tYes\n" +
        "Dataref\ttest/int\t Line Segment Dataref\tX-Key Key\tLights\t3\t12\tYes\n" +
        "Dataref\ttest/float\tKey Color Logic Test Data Source Override\tX-Key Key\tLights\t3\t12\tYes\n" +
        "Dataref\ttest/int\tKey Font Color Logic Test Data Source Override\tX-Key Key\tLights\t3\t12\tYes\n" +
        "Dataref\ttest/floats\tDataref Expression Variable: V\tExpressive Command\tExpr\tN/A\tN/A\tN/A\n" +
        "Dataref\ttest/float\tFormula Result Dataref\tFormula\tSum\tN/A\tN/A\tN/A\n" +
        "Dataref\ttest/int\tFormula Dataref Variable: X\tFormula\tSum\tN/A\tN/A\tN/A\n";
    EXPECT_TRUE(sameText(readFile(reportPath()), expected));

    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Info");
    EXPECT_EQ(shown[0].text,
              "Cross Reference Saved to: " + reportPath() +
                  "\n\nDrag and Drop the file into Mircosoft Excel or import it into Google Sheets");
}

TEST_F(CrossReferenceTest, TheEditorsButtonReportsTheCurrentConfiguration) {
    addGearKey();
    KeyPadKeyEditWidget::getInstance()->generateCrossReference();
    EXPECT_NE(readFile(reportPath()).find("\tGear\t0\t5\tNo\n"), std::string::npos);
    EXPECT_EQ(takeBoxes().size(), 1u);
}

TEST_F(CrossReferenceTest, AConfigurationWithoutReferencesWritesAndShowsNothing) {
    configuration().unit(0).key(0, 0).locked = true; // no content
    generateKeypadCrossReference();
    EXPECT_FALSE(std::filesystem::exists(reportPath()));
    EXPECT_TRUE(takeBoxes().empty());
}

TEST_F(CrossReferenceTest, TabsAndLineBreaksInNamesBecomeBlanksSoEveryLineKeepsEightColumns) {
    KeyPadKey& key = configuration().unit(0).key(0, 1);
    key.Name = "Tab\there\r\nand";
    key.logicDataref.UseExpression = true;
    addVariable(key.logicDataref.formula().variables, "v\tw", "test/int");
    addVariable(key.logicDataref.formula().variables, "z", "bad\tname");

    generateKeypadCrossReference();

    const std::vector<std::string> lines = linesOf(readFile(reportPath()));
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_EQ(tabsIn(line), 7u) << line;
    EXPECT_EQ(lines[1], "Expressive Dataref\ttest/int\tLogic Dataref Expression Variable: v w\tX-Key Key\t"
                        "Tab here  and\t0\t1\tNo");
    EXPECT_EQ(lines[2].substr(0, 28), "Expressive Dataref\tbad name\t");
}

// Places the report cannot be written to, whatever the rights of the user running the tests.
struct UnwritableReport {
    const char* name;
    void (*prepare)(const std::string& target);
    bool limitFileSize; // a full disk: writes beyond 16 bytes fail
    const char* cause;  // as the messages end it
};

void aFolder(const std::string& target) {
    std::filesystem::create_directories(target + "/inside");
}
void aLinkToDevFull(const std::string& target) {
    const std::string folder = std::filesystem::path(target).parent_path().string() + "/";
    ASSERT_TRUE(writesThroughLinksToDevicesAreRefused(folder)) << "not trying /dev/full";
    std::filesystem::create_symlink("/dev/full", target);
}
void aLinkToAPipe(const std::string& target) {
    ASSERT_EQ(mkfifo((target + ".pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink(target + ".pipe", target);
}
void anOldReport(const std::string& target) {
    std::ofstream(target) << "old";
}

class UnwritableReportTest : public CrossReferenceTest,
                             public ::testing::WithParamInterface<UnwritableReport> {};

TEST_P(UnwritableReportTest, GivesTheErrorBoxAndLeavesWhatWasThere) {
    addGearKey();
    GetParam().prepare(reportPath());
    if (HasFatalFailure())
        return;
    const std::set<std::string> entriesBefore = folderEntries(pluginFolder());
    host->clearLog();

    runWithFileSizeLimit(GetParam().limitFileSize, 16, [] { generateKeypadCrossReference(); });

    const std::vector<MessageBoxRequest> shown = takeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    const std::string error = "Unable to create " + reportPath() + " (" + GetParam().cause + ")";
    EXPECT_EQ(shown[0].text, error);
    EXPECT_TRUE(logHas("[ERROR] " + error)) << host->logText();
    EXPECT_EQ(folderEntries(pluginFolder()), entriesBefore) << "no temporary file stays behind";
    if (GetParam().limitFileSize) {
        EXPECT_EQ(readFile(reportPath()), "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritableReportTest,
                         ::testing::Values(UnwritableReport{"AFolder", aFolder, false, "not a plain file"},
                                           UnwritableReport{"ALinkToDevFull", aLinkToDevFull, false,
                                                            "not a plain file"},
                                           UnwritableReport{"ALinkToAPipe", aLinkToAPipe, false, "not a plain file"},
                                           UnwritableReport{"AFullDisk", anOldReport, true, "file too large"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossReferenceTest, WithLayersTheShiftedColumnNamesTheLayerAndRowsWithoutAUnitReadNA) {
    CrossReferenceRow button;
    button.reference = "sim/lights/beacon";
    button.locationType = kLocationButton;
    button.locationName = "Beacon";
    button.locationUnit = 1;
    button.locationIndex = 30;
    button.shifted = true;
    button.context = "Short Press Command";
    CrossReferenceRow slider = button;
    slider.type = kCrossReferenceDataref;
    slider.reference = "test/floats";
    slider.arrayIndex = 0;
    slider.locationType = kLocationSlider;
    slider.locationIndex = 0;
    slider.shifted = false;
    CrossReferenceRow unknown;
    unknown.type = 5;
    unknown.locationType = -1;
    unknown.shifted = true;
    const CrossReferenceRows rows = {button, slider, unknown};

    ASSERT_TRUE(writeCrossReferenceFile(rows, true));
    EXPECT_EQ(readFile(reportPath()),
              kReportHeader + "Command\tsim/lights/beacon\tShort Press Command\tButton\tBeacon\t1\t30\tLayer B\n" +
                  "Dataref\ttest/floats[0]\tShort Press Command\tSlider\tBeacon\t1\t0\tLayer A\n" +
                  "Unknown\t\t\tUnknown\t\tN/A\tN/A\tN/A\n");
    ASSERT_TRUE(writeCrossReferenceFile(rows, false));
    EXPECT_EQ(linesOf(readFile(reportPath()))[1],
              "Command\tsim/lights/beacon\tShort Press Command\tButton\tBeacon\t1\t30\tYes");
    ASSERT_TRUE(writeCrossReferenceFile({}, true));
    EXPECT_EQ(readFile(reportPath()), kReportHeader) << "the Stream Deck editor writes a report without rows";
}

// ---- Row operations ----

CrossReferenceRow templateWithContext(const std::string& context) {
    CrossReferenceRow row;
    row.locationType = kLocationKey;
    row.locationName = "Place";
    row.locationIndex = 7;
    row.context = context;
    return row;
}

// reference, type, array index, context of each row.
using RowSummary = std::tuple<std::string, int, int, std::string>;

std::vector<RowSummary> summaries(const CrossReferenceRows& rows) {
    std::vector<RowSummary> result;
    for (const CrossReferenceRow& row : rows) {
        EXPECT_EQ(row.locationName, "Place");
        EXPECT_EQ(row.locationIndex, 7);
        result.emplace_back(row.reference, row.type, row.arrayIndex, row.context);
    }
    return result;
}

struct DatarefCase {
    const char* name;
    void (*prepare)(ExpressiveDataref& dataref);
    std::vector<RowSummary> rows;
};

class DatarefRowsTest : public ConfigFixture, public ::testing::WithParamInterface<DatarefCase> {};

TEST_P(DatarefRowsTest, GiveTheRowsOfANameOrOfTheExpressionsVariables) {
    ExpressiveDataref dataref;
    GetParam().prepare(dataref);
    CrossReferenceRows rows;
    addDatarefCrossReference(rows, dataref, templateWithContext("Where"));
    EXPECT_EQ(summaries(rows), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Datarefs, DatarefRowsTest,
    ::testing::Values(
        DatarefCase{"Unnamed", [](ExpressiveDataref&) {}, {}},
        DatarefCase{"Named",
                    [](ExpressiveDataref& d) { d.bindByName("test/float"); },
                    {{"test/float", kCrossReferenceDataref, -1, "Where"}}},
        DatarefCase{"ArrayElement",
                    [](ExpressiveDataref& d) { d.bindByName("test/floats[4]"); },
                    {{"test/floats", kCrossReferenceDataref, 4, "Where"}}},
        DatarefCase{"UnknownNameStillListed",
                    [](ExpressiveDataref& d) { d.setName("no/such/dataref"); },
                    {{"no/such/dataref", kCrossReferenceDataref, -1, "Where"}}},
        DatarefCase{"ANameWinsOverAnExpression",
                    [](ExpressiveDataref& d) {
                        d.bindByName("test/int");
                        addVariable(d.formula().variables, "A", "test/float");
                    },
                    {{"test/int", kCrossReferenceDataref, -1, "Where"}}},
        DatarefCase{"ExpressionVariablesEvenWithoutADataref",
                    [](ExpressiveDataref& d) {
                        d.UseExpression = true;
                        addVariable(d.formula().variables, "A", "test/floats[2]");
                        addVariable(d.formula().variables, "B", "");
                    },
                    {{"test/floats", kCrossReferenceExpressiveDataref, -1, "Where Expression Variable: A"},
                     {"", kCrossReferenceExpressiveDataref, -1, "Where Expression Variable: B"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ConditionalCommandCase {
    const char* name;
    const char* templateContext;
    void (*prepare)(KeyPadConditionalCommandSet& set);
    std::vector<RowSummary> rows;
};

class ConditionalCommandRowsTest : public ConfigFixture,
                                   public ::testing::WithParamInterface<ConditionalCommandCase> {};

TEST_P(ConditionalCommandRowsTest, GiveOverridesThenShortAndLongPressCommands) {
    KeyPadConditionalCommandSet set;
    GetParam().prepare(set);
    CrossReferenceRows rows;
    addConditionalCommandCrossReferences(rows, set, templateWithContext(GetParam().templateContext));
    EXPECT_EQ(summaries(rows), GetParam().rows);
}

void twoItems(KeyPadConditionalCommandSet& set) {
    ConditionalCommandItem& first = set.items.emplace_back();
    overrideSource(first.test, "test/int");
    first.commandSet.commands.emplace_back(nullptr, "sim/one", kModeSingle);
    first.commandSet.commands.emplace_back(nullptr, "", kModeSingle);
    first.longPressCommandSet.commands.emplace_back(nullptr, "calc", kModeExpressive);
    ConditionalCommandItem& second = set.items.emplace_back();
    second.test.overrideDataSource = false;
    second.test.dataSource().bindByName("test/float"); // not overriding: no row
    second.longPressCommandSet.commands.emplace_back(nullptr, "open.sh", kModeSystem);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, ConditionalCommandRowsTest,
    ::testing::Values(
        ConditionalCommandCase{"Empty", "Key", [](KeyPadConditionalCommandSet&) {}, {}},
        ConditionalCommandCase{
            "NoContext",
            "",
            twoItems,
            {{"test/int", kCrossReferenceDataref, -1, "Command Logic Test Data Source Override"},
             {"sim/one", kCrossReferenceCommand, -1, "Short Press Command"},
             {"calc", kCrossReferenceExpressiveCommand, -1, "Long Press Command"},
             {"open.sh", kCrossReferenceSystemCommand, -1, "Long Press Command"}}},
        ConditionalCommandCase{
            "ContextJoinedWithoutABlank",
            "Dial",
            twoItems,
            {{"test/int", kCrossReferenceDataref, -1, "DialCommand Logic Test Data Source Override"},
             {"sim/one", kCrossReferenceCommand, -1, "Short Press Command"},
             {"calc", kCrossReferenceExpressiveCommand, -1, "Long Press Command"},
             {"open.sh", kCrossReferenceSystemCommand, -1, "Long Press Command"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFixture, ColourAndLabelSetsAppendTheirContextsToTheTemplates) {
    KeyPadColorSet colors;
    overrideSource(colors.items.emplace_back().test, "test/int");
    KeyPadKeyConditionalLines labels;
    ConditionalLinesItem& item = labels.items.emplace_back();
    overrideSource(item.test, "test/float");
    LabelLine& line = item.lines.emplace_back();
    for (int type : {LabelSegment::kText, LabelSegment::kCustomString, LabelSegment::kNumericBuffer,
                     LabelSegment::kNumericData, LabelSegment::kSubstring}) {
        LabelSegment& segment = line.segments.emplace_back();
        segment.type = type;
        segment.dataref.setName("segment/" + std::to_string(type));
    }
    CrossReferenceRows rows;
    addColorSetCrossReferences(rows, colors, templateWithContext("Image"));
    addConditionalLinesCrossReferences(rows, labels, templateWithContext("Label"));
    EXPECT_EQ(summaries(rows),
              (std::vector<RowSummary>{
                  {"test/int", kCrossReferenceDataref, -1, "Image Logic Test Data Source Override"},
                  {"test/float", kCrossReferenceDataref, -1, "Label Line Logic Test Data Source Override"},
                  {"segment/3", kCrossReferenceDataref, -1, "Label Line Segment Dataref"},
                  {"segment/4", kCrossReferenceDataref, -1, "Label Line Segment Dataref"}}));
}

// ---- Datarefs that read formula results ----

std::vector<std::string> usageRoles() {
    std::vector<std::string> roles;
    for (const DatarefUsage& usage : formulaDatarefUsage())
        roles.push_back(usage.role);
    return roles;
}

class FormulaDatarefUsageTest : public FileOperationsFixture {
  public:
    KeyPadConfiguration& current() { return configuration(); }
    KeyPadConfigurationManager*& configurationManager() { return manager; }

    // Unit 2, layer 1, key 7 reads formula results through its logic and numeric datarefs and a
    // segment of its second label; other datarefs are left out.
    KeyPadKey& formulaKey() {
        KeyPadKey& key = configuration().unit(2).key(1, 7);
        key.Name = "Fuel";
        key.logicDataref.setName("QNT/Tovenal/FormulaFloat");
        key.numericDataref.setName("QNT/Tovenal/FormulaInt");
        key.conditionalLabels.items.emplace_back()
            .lines.emplace_back()
            .segments.emplace_back()
            .dataref.setName("test/float");
        LabelLine& line = key.conditionalLabels.items.emplace_back().lines.emplace_back();
        line.segments.resize(3);
        line.segments[2].dataref.setName("QNT/Tovenal/FormulaFloat");
        return key;
    }
};

TEST_F(FormulaDatarefUsageTest, RolesNameTheKeyOrItsPlaceInTheConfiguration) {
    KeyPadKey& key = formulaKey();
    configuration().unit(0).key(0, 0).logicDataref.setName("test/float");

    collectFormulaDatarefs(configuration());
    EXPECT_EQ(
        usageRoles(),
        (std::vector<std::string>{
            "Unit: 2 Shift: 1 Key: 7 Role: Logic Dataref", "Unit: 2 Shift: 1 Key: 7 Role: Numeric Dataref",
            "Unit: 2 Shift: 1 Key: 7 Condition: 1 Line: 0 Segment: 2 Role: Segment Dataref"}));
    EXPECT_EQ(formulaDatarefUsage()[0].dataref, &key.logicDataref);
    EXPECT_EQ(formulaDatarefUsage()[2].dataref, &key.conditionalLabels.items[1].lines[0].segments[2].dataref);

    collectKeyFormulaDatarefs(key);
    EXPECT_EQ(usageRoles(),
              (std::vector<std::string>{"Key: Fuel Role: Logic Dataref", "Key: Fuel Role: Numeric Dataref",
                                        "Key: Fuel Condition: 1 Line: 0 Segment: 2 Role: Segment Dataref"}));
}

// What may happen to a configuration after its formula datarefs were collected.
struct ConfigurationChange {
    const char* name;
    void (*apply)(FormulaDatarefUsageTest& test);
};

class FormulaDatarefUsageChangeTest : public FormulaDatarefUsageTest,
                                      public ::testing::WithParamInterface<ConfigurationChange> {};

TEST_P(FormulaDatarefUsageChangeTest, EmptiesTheListThatPointsIntoIt) {
    ASSERT_TRUE(loadDocument(namedKeysDocument("Panel", {"one"}), "usage.json"));
    for (bool wholeConfiguration : {true, false}) {
        KeyPadKey& key = formulaKey();
        if (wholeConfiguration)
            collectFormulaDatarefs(configuration());
        else
            collectKeyFormulaDatarefs(key);
        ASSERT_FALSE(formulaDatarefUsage().empty());
        GetParam().apply(*this);
        EXPECT_TRUE(formulaDatarefUsage().empty()) << (wholeConfiguration ? "configuration" : "key");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FormulaDatarefUsageChangeTest,
    ::testing::Values(
        ConfigurationChange{"Reload",
                            [](FormulaDatarefUsageTest& t) { loadKeyPadConfiguration(t.current()); }},
        ConfigurationChange{
            "AppendedFile",
            [](FormulaDatarefUsageTest& t) { loadKeyPadConfiguration(t.current(), t.current().filePath); }},
        ConfigurationChange{"Reset", [](FormulaDatarefUsageTest& t) { t.current().reset(); }},
        ConfigurationChange{"Assigned",
                            [](FormulaDatarefUsageTest& t) { t.current() = KeyPadConfiguration(); }},
        ConfigurationChange{"Closed",
                            [](FormulaDatarefUsageTest& t) {
                                t.configurationManager()->addConfiguration();
                                t.configurationManager()->removeConfiguration(
                                    t.configurationManager()->getCurrentIndex());
                            }},
        ConfigurationChange{"Destroyed",
                            [](FormulaDatarefUsageTest& t) {
                                KeyPadConfigurationManager::destroyInstance();
                                t.configurationManager() = KeyPadConfigurationManager::getInstance();
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
