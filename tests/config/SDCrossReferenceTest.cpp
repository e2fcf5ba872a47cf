// The Stream Deck document's rows of the cross-reference report: where each key, encoder and
// expressive command names a command or dataref.
#include "plugin/editor/streamdeck/SDCrossReference.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/streamdeck/StreamDeckManager.h"
#include "tests/config/StreamDeckFixture.h"

#include <functional>
#include <sstream>

namespace {

// Joins the row's nine fields with '|' in the order of the case tables' strings, with shifted
// written as "shifted" or "-", so a whole row compares as one string and a mismatch prints as
// readable text.
std::string sdCrossRowText(const CrossReferenceRow& row) {
    std::ostringstream text;
    text << row.type << '|' << row.reference << '|' << row.context << '|' << row.locationType << '|'
         << row.locationName << '|' << row.locationUnit << '|' << row.locationIndex << '|' << row.arrayIndex
         << '|' << (row.shifted ? "shifted" : "-");
    return text.str();
}

// Keeps the collector's order, because the tests compare whole vectors: each expected list fixes
// the order in which rows must come out, not only which rows appear.
std::vector<std::string> sdCrossRowTexts(const CrossReferenceRows& rows) {
    std::vector<std::string> texts;
    for (const CrossReferenceRow& row : rows) {
        texts.push_back(sdCrossRowText(row));
    }
    return texts;
}

// The assertion treats an empty string from bindByName as success. A failed ASSERT here returns
// from this helper only, so the case's fill goes on; the name is streamed to show which binding
// failed.
void sdCrossBind(NewDataRef& dataref, const std::string& name) {
    ASSERT_EQ(dataref.bindByName(name), "") << name;
}

// Turns on the expression, sets the formula "A + B" and adds one variable per pair, bound to its
// source name. The bind results are not checked. In the tables, a variable bound to
// "test/floats[3]" is expected with reference "test/floats" and array index -1.
void sdCrossExpression(ExpressiveDataref& dataref,
                       const std::vector<std::pair<std::string, std::string>>& vars) {
    dataref.UseExpression = true;
    dataref.formula().setExpression("A + B");
    for (const auto& [name, source] : vars) {
        FormulaVariable& variable = dataref.formula().variables.emplace_back();
        variable.setName(name);
        variable.dataref.bindByName(source);
    }
}

// Sets the override flag before binding the test's data source. The tables show a test without the
// flag gives no row, as with the second background item.
void sdCrossOverride(LogicTest& test, const std::string& dataref) {
    test.overrideDataSource = true;
    sdCrossBind(test.dataSource(), dataref);
}

// Builds a command with a null handle, so only its name and mode reach the rows. The tables expect
// type 0 for single or continuous, 1 for system and 2 for expressive modes.
KeyCommand sdCrossCommand(const std::string& name, int mode) {
    return KeyCommand(nullptr, name, mode);
}

// One case: what labels the SCOPED_TRACE, fill edits a freshly reset document, and rows are the
// expected rows in emitted order.
struct SDCrossCase {
    const char* what;
    std::function<void(SDConfiguration&)> fill;
    std::vector<std::string> rows; // type|reference|context|location type|name|unit|index|array|shifted
};

// Built once on first call and returned by reference; no lambda captures anything, so the cases
// can outlive any test.
const std::vector<SDCrossCase>& sdCrossCases() {
    static const std::vector<SDCrossCase> cases = {
        {"an unnamed key's named logic dataref",
         [](SDConfiguration& d) { sdCrossBind(d.keys[7].logicDataref, "test/int"); },
         {"3|test/int|Logic Dataref|1||-1|7|-1|-"}},
        {"an expressive logic dataref with two variables",
         [](SDConfiguration& d) {
             // An expression variable row has type 4 and context "Logic Dataref Expression
             // Variable: " plus the variable name. Location type 1 is a key, unit is -1 and the
             // location index is the key's index 9.
             d.keys[9].name = "Sum";
             sdCrossExpression(d.keys[9].logicDataref, {{"A", "test/int"}, {"B", "test/floats[3]"}});
         },
         {"4|test/int|Logic Dataref Expression Variable: A|1|Sum|-1|9|-1|-",
          "4|test/floats|Logic Dataref Expression Variable: B|1|Sum|-1|9|-1|-"}},
        {"commands only in the long press set, long press off",
         [](SDConfiguration& d) {
             // The long-press commands are expected in the report even though hasLongPress is
             // false: the row comes from the set's contents, not from the flag.
             d.keys[2].name = "Long";
             ConditionalCommandItem& item = d.keys[2].conditionalCommands.items.emplace_back();
             item.hasLongPress = false;
             item.longPressCommandSet.commands.push_back(sdCrossCommand("sim/long", kModeSingle));
         },
         {"0|sim/long|Long Press Command|1|Long|-1|2|-1|-"}},
        {"a key's every part in order",
         [](SDConfiguration& d) {
             // The expected order for one key is command test override, commands, logic dataref,
             // numeric dataref, line test override, segment dataref, then image test override. The
             // leading space in " Numeric Dataref" and " Line ..." is part of the expected
             // context.
             SDKeyDefinition& key = d.keys[511];
             key.name = "All";
             ConditionalCommandItem& item = key.conditionalCommands.items.emplace_back();
             sdCrossOverride(item.test, "test/float");
             item.commandSet.commands.push_back(sdCrossCommand("run.sh", kModeSystem));
             // A command with an empty name yields no row, so only run.sh and Expr appear between
             // the override and the logic dataref.
             item.commandSet.commands.push_back(sdCrossCommand("", kModeSingle));
             item.commandSet.commands.push_back(sdCrossCommand("Expr", kModeExpressive));
             // "test/floats[1]" splits into reference "test/floats" and array index 1 in the
             // expected row.
             sdCrossBind(key.logicDataref, "test/floats[1]");
             sdCrossBind(key.numericDataref, "test/float");
             ConditionalLinesItem& label = key.conditionalLines.items.emplace_back();
             sdCrossOverride(label.test, "test/int");
             LabelSegment& value = label.lines.emplace_back().segments.emplace_back();
             value.type = LabelSegment::kSubstring;
             sdCrossBind(value.dataref, "test/float");
             sdCrossOverride(key.backgrounds.items.emplace_back().test, "test/int");
             key.backgrounds.items.emplace_back(); // no override, no row
         },
         {"3|test/float|Command Logic Test Data Source Override|1|All|-1|511|-1|-",
          "1|run.sh|Short Press Command|1|All|-1|511|-1|-", "2|Expr|Short Press Command|1|All|-1|511|-1|-",
          "3|test/floats|Logic Dataref|1|All|-1|511|1|-", "3|test/float| Numeric Dataref|1|All|-1|511|-1|-",
          "3|test/int| Line Logic Test Data Source Override|1|All|-1|511|-1|-",
          "3|test/float| Line Segment Dataref|1|All|-1|511|-1|-",
          "3|test/int|Image Logic Test Data Source Override|1|All|-1|511|-1|-"}},
        {"an encoder without a Function Name",
         [](SDConfiguration& d) {
             // With no function name the brackets stay empty: the location name is "Dial[] Dial
             // Press". Location type 4 is an encoder, and index 3 is the dial's index.
             d.multiEncoders[3].name = "Dial";
             d.multiEncoders[3]
                 .encoders[0]
                 .dialPressCommands.items.emplace_back()
                 .commandSet.commands.push_back(sdCrossCommand("sim/press", kModeSingle));
         },
         {"0|sim/press|Short Press Command|4|Dial[] Dial Press|-1|3|-1|-"}},
        {"an encoder's every part in order, a second encoder after it",
         [](SDConfiguration& d) {
             // Encoder rows come as tap-key commands, layout override, encoder dataref, encoder
             // logic dataref, clockwise, then counterclockwise, all named "Hdg[Bug]". The second
             // encoder's rows follow after every row of the first.
             SDMultiEncoder& dial = d.multiEncoders[63];
             dial.name = "Hdg";
             // Gives the dial its second encoder, which is needed before encoders[1] is used
             // below.
             dial.addEncoder();
             SDEncoder& encoder = dial.encoders[0];
             encoder.functionName = "Bug";
             encoder.touchTapKey.conditionalCommands.items.emplace_back().commandSet.commands.push_back(
                 sdCrossCommand("sim/tap", kModeSingle));
             SDLayoutItem& layout = encoder.layouts.items.emplace_back();
             sdCrossOverride(layout.logicTest, "test/int");
             encoder.layouts.items.emplace_back(); // no override, no row
             // The "[2]" suffix is expected as array index 2 on the " Encoder Dataref" row.
             sdCrossBind(encoder.encoderDataref, "test/floats[2]");
             sdCrossBind(encoder.encoderLogicDataref, "test/float");
             encoder.clockwiseCommand = sdCrossCommand("Up", kModeExpressive);
             encoder.counterclockwiseCommand = sdCrossCommand("sim/down", kModeContinuous);
             dial.encoders[1].functionName = "Second";
             dial.encoders[1].clockwiseCommand = sdCrossCommand("dial.sh", kModeSystem);
         },
         {"0|sim/tap|Short Press Command|4|Hdg[Bug] Tap Touch Panel|-1|63|-1|-",
          "3|test/int|Conditional Layout Override Data Source|4|Hdg[Bug] Tap Touch Panel|-1|63|-1|-",
          "3|test/floats| Encoder Dataref|4|Hdg[Bug]|-1|63|2|-",
          "3|test/float| Logic Dataref|4|Hdg[Bug]|-1|63|-1|-",
          "2|Up|Dial Clockwise|4|Hdg[Bug] Dial Clockwise Command|-1|63|-1|-",
          "0|sim/down|Dial Counterclockwise|4|Hdg[Bug] Dial Counterclockwise Command|-1|63|-1|-",
          "1|dial.sh|Dial Clockwise|4|Hdg[Second] Dial Clockwise Command|-1|63|-1|-"}},
        {"expressive commands after every definition",
         [](SDConfiguration& d) {
             // The expressive command's row comes after the key's row even though it is filled
             // first. Location type 5 and index -1 mark it, and its name serves as the location
             // name.
             ExpressiveCommand& command = d.expressiveCommands.emplace_back();
             command.Name = "Flaps";
             FormulaVariable& variable = command.variables.emplace_back();
             variable.setName("F");
             variable.dataref.bindByName("test/int");
             d.keys[0].name = "First";
             sdCrossBind(d.keys[0].numericDataref, "test/float");
         },
         {"3|test/float| Numeric Dataref|1|First|-1|0|-1|-",
          "3|test/int|Dataref Expression Variable: F|5|Flaps|-1|-1|-1|-"}},
    };
    return cases;
}

using SDCrossReferenceTest = StreamDeckFixture;

// The reset before each fill keeps cases from leaking into one another, and the trace names the
// failing case.
TEST_F(SDCrossReferenceTest, EachPlaceGivesItsRowsWithItsLocation) {
    for (const SDCrossCase& example : sdCrossCases()) {
        SCOPED_TRACE(example.what);
        document->reset();
        example.fill(*document);
        EXPECT_EQ(sdCrossRowTexts(collectStreamDeckCrossReference(*document)), example.rows);
    }
}

// generateCrossReference writes CrossRef.tsv into the plugin folder. With nothing referenced, the
// file is only the tab-separated header of eight column names.
TEST_F(SDCrossReferenceTest, AnEmptyDocumentWritesTheHeaderLineOnly) {
    SDEditWidget::getInstance()->generateCrossReference();
    const std::string report = readFile(pluginFolder() + "CrossRef.tsv");
    SDEditWidget::destroyInstance();
    StreamDeckManager::destroyInstance();
    EXPECT_EQ(report, "Type\tReference\tContext\tLocation Type\tLocation Name\tLocation unit\tLocation "
                      "index\tLocation Shifted\n");
}

// The report reads from the manager's configuration and writes words instead of codes: Dataref,
// Command, Key and Encoder. Unit and shifted are "N/A". The encoder's location name "[] Dial
// Clockwise Command" has empty brackets, and 1 is the dial index.
TEST_F(SDCrossReferenceTest, TheReportNamesKeysAndEncodersWithoutUnit) {
    StreamDeckManager::getInstance()->getConfiguration().keys[4].name = "Gear";
    sdCrossBind(StreamDeckManager::getInstance()->getConfiguration().keys[4].numericDataref, "test/int");
    StreamDeckManager::getInstance()->getConfiguration().multiEncoders[1].encoders[0].clockwiseCommand =
        sdCrossCommand("sim/up", kModeSingle);
    SDEditWidget::getInstance()->generateCrossReference();
    const std::string report = readFile(pluginFolder() + "CrossRef.tsv");
    SDEditWidget::destroyInstance();
    StreamDeckManager::destroyInstance();
    EXPECT_NE(report.find("Dataref\ttest/int\t Numeric Dataref\tKey\tGear\tN/A\t4\tN/A\n"), std::string::npos)
        << report;
    EXPECT_NE(
        report.find("Command\tsim/up\tDial Clockwise\tEncoder\t[] Dial Clockwise Command\tN/A\t1\tN/A\n"),
        std::string::npos)
        << report;
}

} // namespace
