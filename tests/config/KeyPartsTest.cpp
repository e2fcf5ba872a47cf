// The readers and writers of the parts of a key, each against the cases that decide its rules.
#include "plugin/config/ColorJson.h"
#include "plugin/config/CommandJson.h"
#include "plugin/config/KeyJson.h"
#include "plugin/config/LabelJson.h"
#include "plugin/config/LayoutJson.h"
#include "plugin/config/LogicTestJson.h"
#include "plugin/config/SpeechJson.h"
#include "plugin/config/VistrelJson.h"
#include "tests/config/ConfigFixture.h"

namespace {

using nlohmann::json;
using KeyPartsTest = ConfigFixture;

// Sets the reading context's version for one test and puts the previous one back.
class VersionBeingRead {
  public:
    explicit VersionBeingRead(unsigned version) : previous(readingJsonVersion()) {
        setReadingJsonVersion(version);
    }
    ~VersionBeingRead() { setReadingJsonVersion(previous); }

  private:
    unsigned previous;
};

json plainTest(const char* type, const char* compare) {
    return {{"Compare Value", compare}, {"Logic Test Type", type}, {"Negate", false}};
}

// ---- Logic tests ----

struct LogicTestCase {
    json file;
    int type;
    bool negate;
    const char* compare;
    const char* error;
};

TEST_F(KeyPartsTest, LogicTestReportsMissingAndUnknownMembers) {
    const LogicTestCase cases[] = {
        {json::object(), LogicTest::kAnd, false, "",
         "[ERROR] Missing Compare Value Property\n[ERROR] Missing Logic Test Type Property\n"
         "[ERROR] Missing Negate Property\n"},
        {{{"Compare Value", "1"}, {"Logic Test Type", "equal"}, {"Negate", true}},
         LogicTest::kEqual,
         true,
         "1",
         "[ERROR] Invalid logic type: equal\n"},
        {{{"Compare Value", 1}, {"Logic Test Type", "Range"}, {"Negate", 1}},
         LogicTest::kRange,
         false,
         "",
         "[ERROR] Missing Compare Value Property\n[ERROR] Missing Negate Property\n"},
        {{{"Compare Value", std::string(60, 'x')}, {"Logic Test Type", "Bottom Click"}, {"Negate", false}},
         LogicTest::kBottomClick,
         false,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         ""},
    };
    for (const LogicTestCase& c : cases) {
        LogicTest test;
        EXPECT_EQ(readLogicTest(test, c.file), c.error) << c.file;
        EXPECT_EQ(test.type, c.type) << c.file;
        EXPECT_EQ(test.negate, c.negate) << c.file;
        EXPECT_EQ(test.getCompareValue(), c.compare) << c.file;
    }
}

TEST_F(KeyPartsTest, EveryLogicTestTypeComesBackByItsName) {
    for (int type = 0; type < LogicTest::kTypeCount; ++type) {
        LogicTest written(type, "3");
        written.negate = true;
        written.comment = "why";
        const json record = writeLogicTest(written);
        EXPECT_EQ(record["Logic Test Type"], logicTestTypeFileName(type));
        LogicTest read;
        EXPECT_EQ(readLogicTest(read, record), "");
        EXPECT_EQ(read.type, type);
        EXPECT_TRUE(read.negate);
        EXPECT_EQ(read.comment, "why");
    }
    LogicTest outOfRange(LogicTest::kTypeCount, "");
    EXPECT_FALSE(writeLogicTest(outOfRange).contains("Logic Test Type"));
}

TEST_F(KeyPartsTest, DataSourceIsReadWhenOverrideIsAFlagAndWrittenOnlyWhenOn) {
    json file = plainTest("Equal", "1");
    file["Override Data Source"] = false;
    file["Data Source"] = {{"Dataref",
                            {{"Dataref Name", "test/float"},
                             {"Dataref Index", 0},
                             {"Min", ""},
                             {"Max", ""},
                             {"Increment Amount", ""},
                             {"Increment Mode", "None"}}}};
    LogicTest test;
    EXPECT_EQ(readLogicTest(test, file), "");
    ASSERT_NE(test.existingDataSource(), nullptr);
    EXPECT_EQ(test.existingDataSource()->getName(), "test/float");
    EXPECT_FALSE(writeLogicTest(test).contains("Data Source"));
    test.overrideDataSource = true;
    EXPECT_EQ(writeLogicTest(test)["Data Source"]["Dataref"]["Dataref Name"], "test/float");

    file["Override Data Source"] = true;
    file["Data Source"] = {{"Dataref", {{"Dataref Name", "no/such"}}}};
    EXPECT_EQ(readLogicTest(test, file).substr(0, 39), "\n[ERROR] Missing Dataref Index Property");
}

// ---- Speech, commands and command sets ----

TEST_F(KeyPartsTest, OneSpeechItemOfAnOlderFileAlwaysSpeaks) {
    const json one = {{"0", {{"Logic Test", plainTest("Equal", "1")}, {"Speech", "on"}}}};
    json two = one;
    two["1"] = one["0"];
    struct Case {
        unsigned version;
        const json& file;
        int firstType;
    };
    // Outside a keypad configuration read nothing is upgraded.
    ConditionalSpeechSet outside;
    EXPECT_EQ(readConditionalSpeechSet(outside, one), "");
    EXPECT_EQ(outside.items.at(0).test.type, LogicTest::kEqual);

    const Case cases[] = {{0, one, LogicTest::kAlwaysTrue},
                          {1, one, LogicTest::kAlwaysTrue},
                          {2, one, LogicTest::kEqual},
                          {1, two, LogicTest::kEqual}};
    for (const Case& c : cases) {
        const VersionBeingRead version(c.version);
        ConditionalSpeechSet set;
        EXPECT_EQ(readConditionalSpeechSet(set, c.file), "");
        ASSERT_FALSE(set.items.empty());
        EXPECT_EQ(set.items[0].test.type, c.firstType) << c.version;
        EXPECT_EQ(set.items[0].Speech, "on");
    }
}

struct CommandCase {
    json file;
    int mode;
    const char* name;
    bool found;
    const char* error;
};

TEST_F(KeyPartsTest, CommandModesNamesAndLookups) {
    const CommandCase cases[] = {
        {{{"Mode", "single"}, {"Name", "test/command"}},
         kModeContinuous,
         "test/command",
         true,
         "[ERROR] Invalid Command Mode: single\n"},
        {json::object(), kModeContinuous, "", false, ""},
        {{{"Mode", "Single"}, {"Name", "test/command"}}, kModeSingle, "test/command", true, ""},
        {{{"Mode", "Repeat"}, {"Name", "no/such/command"}},
         kModeRepeat,
         "no/such/command",
         false,
         "[ERROR] Unable to find command: no/such/command\n"},
        {{{"Mode", "System"}, {"Name", "test/command"}}, kModeSystem, "test/command", false, ""},
        {{{"Mode", "Expressive"}, {"Name", "no such thing"}}, kModeExpressive, "no such thing", false, ""},
        {{{"Mode", "Single"}, {"Name", 5}}, kModeSingle, "", false, ""},
    };
    for (const CommandCase& c : cases) {
        KeyCommand command;
        EXPECT_EQ(readKeyCommand(command, c.file), c.error) << c.file;
        EXPECT_EQ(command.mode, c.mode) << c.file;
        EXPECT_EQ(command.name, c.name) << c.file;
        EXPECT_EQ(command.handle != nullptr, c.found) << c.file;
        const json written = writeKeyCommand(command);
        EXPECT_EQ(written["Mode"], commandModeFileName(c.mode));
        EXPECT_EQ(written["Name"], c.name);
    }
    EXPECT_EQ(writeKeyCommand(KeyCommand(nullptr, "x", 9))["Mode"], "");
}

TEST_F(KeyPartsTest, CommandSetLists) {
    CommandSet empty;
    const json emptyRecord = writeCommandSet(empty);
    EXPECT_EQ(emptyRecord, json({{"Speech Set", nullptr}, {"Static Speech", ""}}));
    CommandSet read;
    read.staticSpeech = "old";
    EXPECT_EQ(readCommandSet(read, emptyRecord), "");
    EXPECT_TRUE(read.commands.empty());
    EXPECT_TRUE(read.staticSpeech.empty());

    const json gap = {
        {"Commands", {{"0", {{"Mode", "Single"}, {"Name", "test/command"}}}, {"2", json::object()}}},
        {"Speech Set", json::array({1})}};
    EXPECT_EQ(readCommandSet(read, gap), "");
    ASSERT_EQ(read.commands.size(), 3u);
    EXPECT_EQ(read.commands[1].mode, kModeContinuous);
    EXPECT_TRUE(read.commands[1].name.empty());
    EXPECT_TRUE(read.speechSet.items.empty());

    CommandSet eleven;
    for (int i = 0; i < 11; ++i)
        eleven.commands.emplace_back(nullptr, "cmd" + std::to_string(i), kModeSystem);
    const json written = writeCommandSet(eleven);
    EXPECT_EQ(written["Commands"].size(), 11u);
    EXPECT_EQ(written["Commands"].begin().key(), "0");
    EXPECT_EQ(std::next(written["Commands"].begin(), 2).key(), "10");
    EXPECT_EQ(readCommandSet(read, written), "");
    ASSERT_EQ(read.commands.size(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(read.commands[static_cast<std::size_t>(i)].name, "cmd" + std::to_string(i));
}

TEST_F(KeyPartsTest, ConditionalCommandItemsAndTheirErrors) {
    ConditionalCommandItem item;
    const json longPress = {{"Commands", {{"0", {{"Mode", "System"}, {"Name", "ls"}}}}}};
    EXPECT_EQ(readConditionalCommandItem(item, {{"Long Press Command Set", longPress}}), "");
    EXPECT_TRUE(item.hasLongPress);
    EXPECT_EQ(readConditionalCommandItem(item, {{"Long Press Command Set", json::object()}}), "");
    EXPECT_TRUE(item.hasLongPress);

    KeyPadConditionalCommandSet set;
    const json file = {{"0", "not an item"}, {"1", {{"Logic Test", plainTest("Always True", "")}}}};
    EXPECT_EQ(readConditionalCommandSet(set, file),
              "Unexpected error reading Stream Deck Device Configuration \n\n");
    ASSERT_EQ(set.items.size(), 2u);
    EXPECT_EQ(set.items[0].test.type, LogicTest::kAnd);
    EXPECT_EQ(set.items[1].test.type, LogicTest::kAlwaysTrue);

    const json written = writeConditionalCommandSet(set);
    KeyPadConditionalCommandSet again;
    EXPECT_EQ(readConditionalCommandSet(again, written), "");
    EXPECT_EQ(writeConditionalCommandSet(again), written);
    KeyPadConditionalCommandSet none;
    EXPECT_TRUE(writeConditionalCommandSet(none).is_null());
}

// ---- Colours and images ----

TEST_F(KeyPartsTest, ColorItemImageModes) {
    const json image = {{"UUID", "red_abc"}, {"Name", "red.png"}, {"Path", "red.png"}};
    ColorItem item;
    EXPECT_EQ(readColorItem(item, {{"Use Background Image", true},
                                   {"Background Image Mode", 2},
                                   {"Image Reference", image},
                                   {"Flashing Image Reference", image}}),
              "");
    EXPECT_EQ(item.backgroundImageMode, ColorItem::kOneImage);
    EXPECT_EQ(item.imageReference.UUID, "red_abc");
    EXPECT_TRUE(item.flashingImageReference.UUID.empty());
    json written = writeColorItem(item);
    EXPECT_EQ(written["Background Image Mode"], 1);
    EXPECT_FALSE(written.contains("Use Background Image"));
    EXPECT_FALSE(written.contains("Flashing Image Reference"));
    EXPECT_TRUE(written["Flashing Color"].is_null());

    EXPECT_EQ(readColorItem(item, {{"Background Image Mode", 0}, {"Image Reference", image}}), "");
    EXPECT_TRUE(item.imageReference.UUID.empty());
    EXPECT_EQ(writeColorItem(item)["Image Reference"], json({{"UUID", ""}, {"Name", ""}, {"Path", ""}}));

    item.imageReference.Base64 = "AAAA";
    EXPECT_FALSE(writeColorItem(item)["Image Reference"].contains("Base64"));
    EXPECT_EQ(writeImageReference(item.imageReference, true)["Base64"], "AAAA");
    ImageReference kept;
    kept.Base64 = "kept";
    kept.textureId = 7;
    readImageReference(kept, image);
    EXPECT_EQ(kept.Base64, "kept");
    EXPECT_EQ(kept.textureId, 0);
}

TEST_F(KeyPartsTest, ColorListsReadInTheOrderOfTheirPositions) {
    const json red = {{"Red", 300}, {"Green", 0}, {"Blue", 0}};
    const json bad = {{"Red", -1}, {"Green", 12.5}, {"Blue", "1"}};
    ColorList colors;
    EXPECT_EQ(readColorList({{"1", bad}, {"0", red}}, colors), "");
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0], RgbColor(300, 0, 0));
    EXPECT_EQ(colors[1], RgbColor(0, 0, 0));
    EXPECT_EQ(readColorList({{"0", red}, {"10", bad}, {"2", red}, {"x", red}}, colors), "");
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[2], RgbColor(0, 0, 0));
    EXPECT_EQ(writeRgbColor(RgbColor(300, 1, 2)), json({{"Red", 300}, {"Green", 1}, {"Blue", 2}}));

    KeyPadColorSet set(false, "FFFFFF");
    EXPECT_EQ(readColorSet(set, {{"0", {{"Flashing Color", {{"0", red}, {"1", red}}}}}}), "");
    EXPECT_EQ(set.getDefaultColor(), "000000");
    ASSERT_EQ(set.items.size(), 1u);
    EXPECT_EQ(set.items[0].colors.size(), 2u);
}

// ---- Labels ----

TEST_F(KeyPartsTest, SegmentTextOfCustomStringsDependsOnTheFileVersion) {
    const json file = {{"Type", "Custom String"}, {"Text", "stray"}, {"Custom String Index", 4}};
    for (unsigned version : {0u, 1u}) {
        const VersionBeingRead beingRead(version);
        LabelSegment segment;
        EXPECT_EQ(readLabelSegment(segment, file), "");
        EXPECT_EQ(segment.type, LabelSegment::kCustomString);
        EXPECT_EQ(segment.customStringIndex, 4);
        EXPECT_EQ(segment.Text, version == 0 ? "" : "stray");
    }
}

TEST_F(KeyPartsTest, SegmentMembersOfTheWrongKindKeepTheirResetValues) {
    LabelSegment segment;
    const json file = {{"Multiplier", 2},
                       {"Font Index", 1.5},
                       {"Force Color", false},
                       {"Type", "Numeric Data"},
                       {"Over-Ride Color", {{"0", {{"Red", 1}, {"Green", 2}, {"Blue", 3}}}}}};
    EXPECT_EQ(readLabelSegment(segment, file), "");
    EXPECT_EQ(segment.multiplier, 1.0f);
    EXPECT_EQ(segment.fontIndex, -1);
    ASSERT_EQ(segment.overRideColor.size(), 1u);
    const json written = writeLabelSegment(segment);
    EXPECT_FALSE(written.contains("Over-Ride Color"));
    EXPECT_EQ(written["Type"], "Numeric Data");
    EXPECT_EQ(readLabelSegment(segment, written), "");
    EXPECT_EQ(segment.overRideColor, (ColorList{RgbColor(255, 255, 255), RgbColor(255, 255, 255)}));
    segment.type = 9;
    EXPECT_EQ(writeLabelSegment(segment)["Type"], "");
}

TEST_F(KeyPartsTest, OlderSegmentTypesShowTheDatarefsOfTheirKey) {
    const json expression = {{"Dataref",
                              {{"Dataref Name", ""},
                               {"Dataref Index", 0},
                               {"Min", ""},
                               {"Max", ""},
                               {"Increment Amount", ""},
                               {"Increment Mode", "None"}}},
                             {"Use Expression", true},
                             {"Formula", {{"Name", "double"}, {"Expression", "2 * 21"}}}};
    const json numeric = {{"Dataref Name", "test/floats"},
                          {"Dataref Index", 3},
                          {"Min", ""},
                          {"Max", ""},
                          {"Scale Factor", 10},
                          {"Increment Amount", ""},
                          {"Increment Mode", "None"}};
    json key = {{"Logic Dataref", expression}, {"Numeric Dataref", numeric}};
    key["Conditional Labels"]["0"]["Lines"]["0"]["Segments"] = {
        {"0", {{"Type", "Logic Float"}, {"Text", "gone"}}},
        {"1", {{"Type", "Logic Integer"}}},
        {"2", {{"Type", "Numeric Float"}}},
        {"3", {{"Type", "Numeric Integer"}}}};
    KeyPadKey read;
    EXPECT_EQ(readKey(read, key), "");
    EXPECT_EQ(keyBeingRead(), nullptr);
    const std::vector<LabelSegment>& segments = read.conditionalLabels.items.at(0).lines.at(0).segments;
    ASSERT_EQ(segments.size(), 4u);
    for (const LabelSegment& segment : segments) {
        EXPECT_EQ(segment.type, LabelSegment::kNumericData);
        EXPECT_TRUE(segment.Text.empty());
    }
    EXPECT_TRUE(segments[0].dataref.UseExpression);
    EXPECT_EQ(segments[0].dataref.existingFormula()->getExpression(), "2 * 21");
    EXPECT_FALSE(segments[0].useAsInteger);
    EXPECT_TRUE(segments[1].useAsInteger);
    EXPECT_EQ(segments[2].dataref.getName(), "test/floats");
    EXPECT_EQ(segments[2].dataref.getIndex(), 3);
    EXPECT_EQ(segments[2].dataref.ScaleFactor, 10);
    EXPECT_TRUE(segments[3].useAsInteger);
    EXPECT_EQ(writeLabelSegment(read.conditionalLabels.items[0].lines[0].segments[0])["Type"],
              "Numeric Data");

    // Outside a key (a Stream Deck label) the segment keeps the dataref it was read with.
    LabelSegment alone;
    EXPECT_EQ(readLabelSegment(alone, {{"Type", "Numeric Float"}}), "");
    EXPECT_EQ(alone.type, LabelSegment::kNumericData);
    EXPECT_TRUE(alone.dataref.getName().empty());
}

TEST_F(KeyPartsTest, TheKeyBeingReadIsForgottenEvenWhenItsReadFails) {
    KeyPadKey key;
    const json broken = {{"Key Colors", {{"0", {{"Flashing Color", {{"0", "red"}}}}}}}};
    EXPECT_THROW(readKey(key, broken), nlohmann::json::exception);
    EXPECT_EQ(keyBeingRead(), nullptr);
}

TEST_F(KeyPartsTest, LabelItemsWithoutLines) {
    ConditionalLinesItem item;
    item.complexEditor = true;
    EXPECT_EQ(readConditionalLinesItem(item, {{"Logic Test", plainTest("Always True", "")}}), "");
    EXPECT_TRUE(item.lines.empty());
    EXPECT_FALSE(item.complexEditor);
    EXPECT_FALSE(writeConditionalLinesItem(item).contains("Lines"));

    json line = {{"Font Index", 3}, {"Segments", {{"0", {{"Type", "Text"}, {"Text", "A"}}}}}};
    EXPECT_EQ(readConditionalLinesItem(item, {{"Lines", {{"0", line}}}}), "");
    EXPECT_TRUE(item.complexEditor);
    EXPECT_EQ(item.lines.at(0).fontIndex, 3);
}

// ---- Keys and units ----

TEST_F(KeyPartsTest, FontIndexAsNumberOrText) {
    const std::pair<json, int> cases[] = {{"", -1}, {"12", 12}, {12, 12}, {12.5, -1}, {"7x", 7}, {true, -1}};
    for (const auto& c : cases) {
        KeyPadKey key;
        EXPECT_EQ(readKey(key, {{"Font Index", c.first}}), "");
        EXPECT_EQ(key.fontIndex, c.second) << c.first;
    }
}

TEST_F(KeyPartsTest, KeyRulesAfterReading) {
    KeyPadKey key;
    EXPECT_EQ(readKey(key, {{"Command Logic Test", plainTest("Right Click", "")},
                            {"Use Conditional Commands", false}}),
              "");
    EXPECT_TRUE(key.useConditionalCommands);
    EXPECT_TRUE(key.defined);
    EXPECT_EQ(readKey(key, {{"Command Logic Test", plainTest("And", "")}}), "");
    EXPECT_FALSE(key.useConditionalCommands);

    const json numeric = {
        {"Dataref Name", "test/float"},
        {"Dataref Index", 0},
        {"Min", ""},
        {"Max", ""},
        {"Increment Amount", ""},
        {"Increment Mode", "None"},
        {"Speech Set", {{"0", {{"Logic Test", plainTest("Always True", "")}, {"Speech", "set"}}}}}};
    EXPECT_EQ(readKey(key, {{"Numeric Dataref", numeric}}), "");
    EXPECT_TRUE(key.hasContent());
    ASSERT_EQ(key.numericDataref.speechSet.items.size(), 1u);
    EXPECT_EQ(writeKey(key)["Numeric Dataref"]["Speech Set"]["0"]["Speech"], "set");
    json missing = numeric;
    missing["Dataref Name"] = "no/such/dataref";
    EXPECT_NE(readKey(key, {{"Numeric Dataref", missing}}), "");
    EXPECT_FALSE(key.hasContent());

    // Problems come in reading order: colours before command sets.
    const json file = {{"True Command Set", {{"Commands", {{"0", {{"Mode", "x"}}}}}}},
                       {"Key Colors", {{"0", {{"Logic Test", {{"Negate", false}}}}}}}};
    const std::string error = readKey(key, file);
    EXPECT_LT(error.find("Missing Compare Value"), error.find("Invalid Command Mode: x"));
}

TEST_F(KeyPartsTest, ALockedKeyKeepsItsContentWhenAFileIsAdded) {
    KeyPadUnit& unit = configuration().unit(0);
    unit.key(0, 5).Name = "mine";
    unit.key(0, 5).locked = true;
    const json file = {{"Name", "A"},
                       {"SHIFT",
                        {{"0",
                          {{"KEYS",
                            {{"4", {{"Default Command Set", {{"Commands", {{"0", {{"Mode", "?"}}}}}}}}},
                             {"5", {{"Name", "theirs"}, {"Font Index", "x"}}}}}}}}}};
    const std::string error = readUnit(unit, file);
    EXPECT_EQ(error.find("on key: 5"), std::string::npos) << error;
    EXPECT_NE(error.find("on key: 4"), std::string::npos) << error;
    EXPECT_EQ(unit.key(0, 5).Name, "mine");
}

TEST_F(KeyPartsTest, AnOverlayUnitShiftsOnlyItsOwnShiftKeys) {
    const json file = {{"Name", "Overlay"},
                       {"Overlay Mode", true},
                       {"SHIFT",
                        {{"0", {{"KEYS", {{"5", {{"Name", "five"}}}, {"7", {{"Name", "seven"}}}}}}},
                         {"1", {{"KEYS", {{"5", {{"Name", "shifted five"}}}}}}}}}};
    KeyPadUnit& unit = configuration().unit(1);
    EXPECT_EQ(readUnit(unit, file), "");
    EXPECT_EQ(unit.key(1, 7).Name, "seven");
    EXPECT_EQ(unit.key(1, 5).Name, "shifted five");
    EXPECT_EQ(unit.definedCounts[1], 2);
    const json written = writeUnit(unit);
    EXPECT_EQ(written["SHIFT"]["1"]["KEYS"].size(), 1u);
    EXPECT_EQ(written["SHIFT"]["1"]["KEYS"]["5"]["Name"], "shifted five");
    EXPECT_EQ(unit.key(1, 7).Name, "seven");
}

// ---- Virtual keypad layouts and the camera configuration ----

TEST_F(KeyPartsTest, LayoutMembersOfTheWrongKindKeepTheDefaults) {
    VirtualDeviceLayout layout;
    EXPECT_EQ(readVirtualDeviceLayout(layout, {{"Font Scale", 2}, {"Rows", -1}, {"Device Type", "Custom"}}),
              "");
    EXPECT_EQ(layout.fontScale, 1.0f);
    EXPECT_EQ(layout.rows, 8);
    EXPECT_EQ(layout.deviceType, VirtualDeviceLayout::kCustom);
    EXPECT_FALSE(layout.fontGiven);
    EXPECT_EQ(readVirtualDeviceLayout(layout, {{"Font", 4}, {"Font Scale", 2.5}}), "");
    EXPECT_TRUE(layout.fontGiven);
    EXPECT_EQ(layout.fontScale, 2.5f);
    layout.deviceType = 7;
    EXPECT_FALSE(writeVirtualDeviceLayout(layout).contains("Device Type"));
}

TEST_F(KeyPartsTest, CameraLinesKeepTheirOrder) {
    VistrelConfiguration camera;
    camera.Comments = "views";
    for (int i = 0; i < 12; ++i)
        camera.rawLines.push_back("Category " + std::to_string(i) + ",Name,1");
    VistrelConfiguration read;
    EXPECT_EQ(readVistrelConfiguration(read, writeVistrelConfiguration(camera)), "");
    EXPECT_EQ(read.rawLines, camera.rawLines);
    EXPECT_EQ(read.Comments, "views");
    EXPECT_FALSE(writeVistrelConfiguration(VistrelConfiguration()).contains("Lines"));
    EXPECT_EQ(readVistrelConfiguration(read, {{"Lines", {{"0", "a,b"}, {"1", 5}}}}),
              "Unexpected error reading Vistrel Configuration \n");
    EXPECT_EQ(read.rawLines, std::vector<std::string>{"a,b"});
}

} // namespace
