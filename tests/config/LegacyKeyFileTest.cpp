// The legacy key file: key lines into keys, include files, and what a bad line reports.
#include "plugin/config/LegacyKeyFile.h"
#include "plugin/config/AircraftConfiguration.h"
#include "tests/config/FileOperationsFixture.h"
#include "tests/model/DecimalCommaLocale.h"

#include <map>
#include <string>
#include <vector>

namespace {

// A key line of 27 columns from the columns given.
std::string keyLine(const std::map<int, std::string>& columns, int count = 27) {
    // Builds one comma-separated key line of count columns, putting each given column at its index
    // and leaving every other column empty; for example keyLine({{0, "A"}, {2, "B"}}, 3) gives
    // "A,,B".
    std::string line;
    for (int i = 0; i < count; ++i) {
        // A comma goes before every column but the first, so a line of count columns has count - 1
        // commas and the reader sees exactly count fields.
        if (i > 0) {
            line += ',';
        }
        const auto column = columns.find(i);
        line += column == columns.end() ? std::string() : column->second;
    }
    return line;
}

// A full 27-column header line ending in "\r\n"; the line-ending test strips those last two
// characters to put its own ending in their place.
const std::string kLegacyKeyHeader = keyLine({{0, "Label"}, {7, "Bank 1 Blink"}}) + "\r\n";

class LegacyKeyFileTest : public FileOperationsFixture {
  protected:
    // Reads the text as the legacy key file into the current configuration.
    int read(const std::string& text, const std::string& name = "X-Keys_Demo.csv") {
        // Clearing the log first means problems() and logLines() see only what this one read
        // logged.
        host->clearLog();
        // Gives back the reader's result as the tests check it: the number of key lines read (1 or
        // 3), 0 for a header alone, and -1 once any error was reported.
        return loadLegacyXKeysCsv(configuration(), writeFile(name, text));
    }

    // Reaches the key in the current configuration by unit, shift layer and key index, the same
    // three numbers that columns 2, 3 and 4 of a key line give.
    static KeyPadKey& key(int unit, int layer, int index) { return *getCurrentKey(unit, layer, index); }

    std::vector<std::string> problems() const {
        std::vector<std::string> lines;
        for (const std::string& line : logLines()) {
            if (line.rfind("[ERROR] ", 0) == 0 || line.rfind("[WARNING] ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// Puts a value in each of the 27 columns, so every field of one key is parsed in a single read:
// name, unit, shift, key number, logic dataref and scale, four LED tests, command test, two
// command sets with their speech, numeric dataref with slaves, increment, font, colours, label and
// unit name.
TEST_F(LegacyKeyFileTest, AKeyLineFillsEveryPartOfItsKey) {
    const std::string line =
        keyLine({{0, "GEAR\\nDOWN"},
                 {2, "1"},
                 {3, "1"},
                 {4, "7"},
                 {5, " sim/cockpit2/electrical/battery_on[1] "},
                 {6, "10"},
                 {7, "=1"},
                 {8, "[>= 2]"},
                 {9, "!=0"},
                 {10, "&4"},
                 {11, ">0"},
                 {12, "sim/flight_controls/landing_gear_up"},
                 {13, "sim/flight_controls/landing_gear_down**"},
                 {14, "Gear up"},
                 {15, "Gear down[=1]"},
                 {16, "sim/cockpit/autopilot/altitude;sim/cockpit/autopilot/heading_mag"},
                 {17, "100"},
                 {18, "0"},
                 {19, "40000"},
                 {20, "up-down"},
                 {21, "Altitude [N]"},
                 {22, "5"},
                 {23, "FF0000[>0];00FF00"},
                 {24, " GEAR "},
                 {25, "FFFFFF"},
                 {26, " Overhead "}});
    // A valid line after the header gives 1, the count of key lines read.
    EXPECT_EQ(read(kLegacyKeyHeader + line + "\r\n"), 1);
    EXPECT_TRUE(problems().empty()) << host->logText();
    const KeyPadKey& k = key(1, 1, 7);
    // The "\n" written in the name column becomes a blank in Name.
    EXPECT_EQ(k.Name, "GEAR DOWN");
    EXPECT_TRUE(k.defined);
    EXPECT_EQ(k.logicDataref.getName(), "sim/cockpit2/electrical/battery_on");
    // The blanks around column 5 are trimmed and its "[1]" suffix becomes the dataref index.
    EXPECT_EQ(k.logicDataref.getIndex(), 1);
    EXPECT_EQ(k.logicDataref.ScaleFactor, 10);
    EXPECT_EQ(k.ledTests[KeyPadKey::kBlueOn].type, LogicTest::kEqual);
    EXPECT_EQ(k.ledTests[KeyPadKey::kBlueBlink].type, LogicTest::kGreaterOrEqual);
    EXPECT_TRUE(k.ledTests[KeyPadKey::kRedOn].negate);
    EXPECT_EQ(k.ledTests[KeyPadKey::kRedBlink].getCompareValue(), "4");
    EXPECT_EQ(k.commandLogicTest.type, LogicTest::kGreaterThan);
    EXPECT_TRUE(k.useConditionalCommands) << "as a JSON read of the same key would set it";
    ASSERT_EQ(k.defaultCommandSet.commands.size(), 1u);
    // The default command, written without a suffix, is continuous; the true command's "**" suffix
    // on column 13 gives the repeat mode checked next.
    EXPECT_EQ(k.defaultCommandSet.commands[0].mode, kModeContinuous);
    EXPECT_EQ(k.defaultCommandSet.speechSet.items[0].Speech, "Gear up");
    EXPECT_EQ(k.trueCommandSet.commands[0].mode, kModeRepeat);
    EXPECT_EQ(k.trueCommandSet.speechSet.items[0].test.type, LogicTest::kEqual);
    // Column 16 is split at ';': the first name is the numeric dataref and each later one is a
    // slave.
    EXPECT_EQ(k.numericDataref.getName(), "sim/cockpit/autopilot/altitude");
    ASSERT_EQ(k.numericDataref.slaveDatarefs.size(), 1u);
    EXPECT_EQ(k.numericDataref.slaveDatarefs[0].getName(), "sim/cockpit/autopilot/heading_mag");
    EXPECT_EQ(k.numericDataref.MultiplyBy, "100");
    EXPECT_EQ(k.numericDataref.getMax(), "40000");
    // "up-down" in column 20 reads as increment mode 3, case-insensitively; the IncrementKeywords
    // table lists the other keywords.
    EXPECT_EQ(k.numericDataref.IncrementMode, 3);
    EXPECT_EQ(k.numericDataref.speechSet.items[0].Speech, "Altitude [N]");
    EXPECT_EQ(k.fontIndex, 5);
    // Column 23 holds two colours separated by ';', column 25 holds one.
    EXPECT_EQ(k.keyColors.items.size(), 2u);
    EXPECT_EQ(k.fontColors.items.size(), 1u);
    EXPECT_EQ(k.conditionalLabels.items[0].lines[0].segments[0].Text, "GEAR");
    // Column 26 names the unit, with its surrounding blanks trimmed.
    EXPECT_EQ(getCurrentUnit(1)->Name, "Overhead");
    EXPECT_EQ(getCurrentUnit(1)->definedCounts[1], 1) << "the counts follow each file";
}

// Each numbered line of the text tests one addressing rule: a shift of "Both", a short line, a
// one-field line, a key number that is not a number, unit and shift out of range, key 256, too
// many columns, and a key redefined later.
TEST_F(LegacyKeyFileTest, AddressesShiftsAndEmptyLines) {
    const std::string text = kLegacyKeyHeader +                                         // line 1
                             keyLine({{0, "Both"}, {3, " both "}, {4, "1"}}) + // line 2
                             "\n\n" +                                          // 3: empty
                             keyLine({{0, " On\\nUp"}, {4, "2"}}, 21) + "\n" + // 4: 21 columns
                             "5\n" +                                           // 5: one field
                             keyLine({{4, "abc"}, {0, "Zero"}}) + "\n" +       // 6: key 0
                             keyLine({{2, "-1"}, {4, "3"}}) + "\n" +           // 7
                             keyLine({{2, "8"}, {4, "3"}}) + "\n" +            // 8
                             keyLine({{3, "2"}, {4, "3"}}) + "\n" +            // 9
                             keyLine({{4, "256"}}) + "\n" +                    // 10
                             keyLine({{4, "4"}, {0, "28"}}, 28) + "\n" +       // 11
                             keyLine({{0, "Name"}, {4, "5"}}, 27) + "\n" +     // 12
                             keyLine({{0, "Again"}, {4, "5"}}) + "\n" +        // 13
                             ",,,,,,\n" +                                      // 14
                             "x\n";                                            // 15
    // -1 because the file reported errors, even though the valid lines still loaded.
    EXPECT_EQ(read(text), -1);
    const std::string file = path("X-Keys_Demo.csv");
    EXPECT_EQ(problems(), (std::vector<std::string>{"[ERROR] Invalid Key number at line 5 in " + file,
                                                    "[ERROR] Invalid unit number -1 at line 7 in " + file,
                                                    "[ERROR] Invalid unit number 8 at line 8 in " + file,
                                                    "[ERROR] Invalid shift number 2 at line 9 in " + file,
                                                    "[ERROR] Invalid key number at line 10 in " + file,
                                                    "[ERROR] Invalid number of columns at line 11 in " + file,
                                                    "[ERROR] Invalid Key number at line 15 in " + file}));
    // A shift of " both " (trimmed, any case) writes the key on layers 0 and 1 alike.
    EXPECT_EQ(key(0, 0, 1).Name, "Both");
    EXPECT_EQ(key(0, 1, 1).Name, "Both");
    EXPECT_EQ(key(0, 0, 2).Name, " On Up");
    // Without column 24 the label is column 0 as written: its line break and blank stay.
    const std::vector<LabelLine>& lines = key(0, 0, 2).conditionalLabels.items[0].lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].segments[0].Text, " On");
    EXPECT_EQ(lines[1].segments[0].Text, "Up");
    // The key column "abc" reads as key 0 without any error.
    EXPECT_EQ(key(0, 0, 0).Name, "Zero");
    // Key 4 came only from the 28-column line, which was rejected as a whole.
    EXPECT_FALSE(key(0, 0, 4).defined);
    // Two lines for key 5: the later line's name wins.
    EXPECT_EQ(key(0, 0, 5).Name, "Again");
}

// A two-column header gets its own error, and the function returns -1, yet the key line after it
// is still read.
TEST_F(LegacyKeyFileTest, AHeaderOfFewerThan21ColumnsIsReportedAndTheKeysStillLoad) {
    EXPECT_EQ(read("Label,Bank 1 Blink\n" + keyLine({{0, "Kept"}, {4, "9"}}) + "\n"), -1);
    EXPECT_EQ(problems(), (std::vector<std::string>{
                              "[ERROR] The configuration file at " + path("X-Keys_Demo.csv") +
                              " has 2 columns when it should have at least 21 columns. Possibly it needs "
                              "to be updated to this version of Tovenal"}));
    EXPECT_EQ(key(0, 0, 9).Name, "Kept");

    // A header with no key lines gives 0 and logs only the "Reading" line.
    EXPECT_EQ(read(kLegacyKeyHeader), 0);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Reading " + path("X-Keys_Demo.csv")}));
}

struct AbandonCase {
    std::map<int, std::string> columns;
    std::string message;
    // true when the key receives the line's values despite any reported problem; false when the
    // problem leaves the key untouched.
    bool whole; // the line is read to its end: its problem abandons nothing
};

// A line fills its key whole or not at all: an Append of an old file whose line fails keeps the
// pilot's key as it was, on both layers of a "Both" line.
TEST_F(LegacyKeyFileTest, ALineThatFailsLeavesItsKeyAsItWas) {
    const std::string file = path("X-Keys_Demo.csv");
    // The dataref, command, slave and colour errors abandon the line. The font index 49 and the
    // read-only numeric dataref with "UP" are logged, but the key is still filled. The third case
    // has no problem at all.
    const AbandonCase cases[] = {
        {{{5, "no/such"}},
         "[ERROR] The dataref no/such at line 2 in " + file + " has an error: Dataref not found",
         false},
        {{{12, "sim/autopilot/heading;no/such"}},
         "[ERROR] The default command(s) sim/autopilot/heading;no/such at line 2 in " + file +
             " has an error: Command Not Found: no/such ",
         false},
        {{{13, "sim/autopilot/heading"}, {15, "x[=1];y"}, {23, "FF0000"}}, "", true},
        {{{16, "test/float;test/readonly"}},
         "[ERROR] The Numeric Dataref test/float;test/readonly at line 2 in " + file +
             " has an error: The slave dataref: test/readonly, must be writable",
         false},
        {{{23, "FF00"}},
         "[ERROR] The color specification FF00 at line 2 in " + file +
             " has an error: Invalid number of hex characters for color: FF00",
         false},
        {{{22, "49"}},
         "[ERROR] The font index, 49, specified at line 2 in " + file + " must be between 0 and 48",
         true},
        {{{16, "test/readonly"}, {20, "UP"}},
         "[ERROR] The numeric dataref specified at line 2 in " + file + " must be writable",
         true},
    };
    for (const AbandonCase& c : cases) {
        // Each case starts from a reset configuration. The names set on both layers of key 6 then
        // show whether the line replaced that key.
        configuration().reset();
        key(0, 0, 6).Name = "Pilot's key";
        key(0, 1, 6).Name = "Pilot's shifted key";
        std::map<int, std::string> columns = c.columns;
        // Every case shares these columns: "Both" tests the two layers, and "=1" makes a line that
        // fills its key turn ledTests[0] into kEqual, while an untouched key keeps kAnd.
        columns[0] = "Key";
        columns[3] = "Both";
        columns[4] = "6";
        columns[7] = "=1";
        read(kLegacyKeyHeader + keyLine(columns) + "\n");
        const std::vector<std::string> expected =
            c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message};
        EXPECT_EQ(problems(), expected) << keyLine(columns);
        EXPECT_EQ(key(0, 0, 6).Name, c.whole ? "Key" : "Pilot's key") << keyLine(columns);
        EXPECT_EQ(key(0, 0, 6).ledTests[0].type, c.whole ? LogicTest::kEqual : LogicTest::kAnd);
        // A line that fills its key adds a label taken from column 0; an abandoned line leaves the
        // label list empty.
        EXPECT_EQ(key(0, 0, 6).conditionalLabels.items.empty(), !c.whole) << keyLine(columns);
        EXPECT_EQ(key(0, 1, 6).Name, c.whole ? "Key" : "Pilot's shifted key") << keyLine(columns);
    }
}

// Without column 16 the numeric columns 17 to 21 are not applied. Likewise, a speech column
// without its command column is not applied.
TEST_F(LegacyKeyFileTest, ColumnsOfTheNumericDatarefNeedItsDataref) {
    read(kLegacyKeyHeader + keyLine({{4, "1"}, {0, "No numeric"}, {17, "3"}, {18, "1"}, {20, "UP"}, {21, "say"}}) +
         "\n");
    const NumericDataref& unbound = key(0, 0, 1).numericDataref;
    EXPECT_EQ(unbound.MultiplyBy, "");
    EXPECT_EQ(unbound.IncrementMode, 0);
    EXPECT_TRUE(unbound.speechSet.items.empty());

    read(kLegacyKeyHeader + keyLine({{4, "1"}, {14, "ignored without commands"}}) + "\n");
    EXPECT_TRUE(key(0, 0, 1).defaultCommandSet.speechSet.items.empty());

    std::string seventeen = "test/float";
    // One "test/float" plus sixteen "test/int" gives 17 names, one more than the 16 the reader
    // allows.
    for (int i = 1; i < 17; ++i) {
        seventeen += ";test/int";
    }
    read(kLegacyKeyHeader + keyLine({{4, "1"}, {16, seventeen}}) + "\n");
    EXPECT_EQ(problems().size(), 1u);
    EXPECT_NE(problems()[0].find("17 datarefs were specified by only 16 are allowed"), std::string::npos);
    // The over-long list is reported once and leaves the numeric dataref invalid.
    EXPECT_FALSE(key(0, 0, 1).numericDataref.isValid());
}

// One increment keyword with the mode, radio value, drag factor and up-down direction it must
// give.
struct IncrementCase {
    std::string keyword;
    int mode;
    float radio;
    float drag;
    bool down;
};

// A configuration file keeps no Up-Down direction: the converted key steps upward first, as it
// will once its file is read, and the conversion says so.
TEST_F(LegacyKeyFileTest, IncrementKeywords) {
    // Keywords match in any case and with blanks trimmed. TRUE and wrap both give 2. SET_n stores
    // n as the radio value, DRAG_ forms store their trailing number as the drag factor (0 when it
    // is absent), and an unknown or empty keyword gives mode 0.
    const IncrementCase cases[] = {
        {"TRUE", 2, 0, 0, false},
        {"wrap", 2, 0, 0, false},
        {"UP-DOWN", 3, 0, 0, false},
        {" DOWN-UP ", 3, 0, 0, false},
        {"Up", 4, 0, 0, false},
        {"DOWN", 5, 0, 0, false},
        {"SET_3", 6, 3, 0, false},
        {"set_-12", 6, -12, 0, false},
        {"TOP_CLICK_UP", 7, 0, 0, false},
        {"RIGHT_CLICK_UP", 8, 0, 0, false},
        {"TOP_CLICK_UP_WRAP", 9, 0, 0, false},
        {"RIGHT_CLICK_UP_WRAP", 10, 0, 0, false},
        {"TOP_CLICK_DOWN", 11, 0, 0, false},
        {"RIGHT_CLICK_DOWN", 12, 0, 0, false},
        {"TOP_CLICK_DOWN_WRAP", 13, 0, 0, false},
        {"RIGHT_CLICK_DOWN_WRAP", 14, 0, 0, false},
        {"DRAG_X0.25", 15, 0, 0.25f, false},
        {"drag_y2.5", 16, 0, 2.5f, false},
        {"DRAG_WRAP_X4", 17, 0, 4, false},
        {"DRAG_WRAP_Y", 18, 0, 0, false},
        {"UPWARDS", 0, 0, 0, false},
        {"", 0, 0, 0, false},
    };
    for (const IncrementCase& c : cases) {
        // Every case rewrites key 1 without a reset, so each read must set all four fields and not
        // leave the previous case's values behind.
        read(kLegacyKeyHeader + keyLine({{4, "1"}, {16, "test/float"}, {20, c.keyword}}) + "\n");
        const NumericDataref& dataref = key(0, 0, 1).numericDataref;
        EXPECT_EQ(dataref.IncrementMode, c.mode) << c.keyword;
        EXPECT_FLOAT_EQ(dataref.RadioValue, c.radio) << c.keyword;
        EXPECT_FLOAT_EQ(dataref.DragFactor, c.drag) << c.keyword;
        EXPECT_EQ(dataref.upDownDirection, c.down) << c.keyword;
    }
}

TEST_F(LegacyKeyFileTest, ADownUpKeyIsReportedWithItsLineAndFile) {
    read(kLegacyKeyHeader + keyLine({{4, "1"}, {16, "test/float"}, {20, "UP-DOWN"}}) + "\n" +
         keyLine({{4, "2"}, {16, "test/float"}, {20, "down-up"}}) + "\n");
    EXPECT_EQ(problems(), (std::vector<std::string>{
                              "[WARNING] The increment DOWN-UP is converted to Up-Down, which steps upward "
                              "first (the JSON file keeps no direction) at line 3 in " +
                              path("X-Keys_Demo.csv")}));
}

// Each problem is one log line of its own: no empty line after it, no level inside another.
TEST_F(LegacyKeyFileTest, EveryProblemIsOneLogLine) {
    const std::string file = path("X-Keys_Demo.csv");
    // The default command list names two unknown commands around one known command; the second key
    // has a label whose {60} part is dropped.
    read(kLegacyKeyHeader + keyLine({{4, "1"}, {12, "no/such;sim/autopilot/heading;other/none"}}) + "\n" +
         keyLine({{4, "2"}, {24, "OK;{60}"}}) + "\n");
    // Each unknown command gets its own error, with the trailing blank inside the message, and the
    // label problem is a warning; no empty lines appear between them.
    EXPECT_EQ(
        logLines(),
        (std::vector<std::string>{
            "Reading " + file,
            "[ERROR] The default command(s) no/such;sim/autopilot/heading;other/none at line 2 in " + file +
                " has an error: Command Not Found: no/such ",
            "[ERROR] The default command(s) no/such;sim/autopilot/heading;other/none at line 2 in " + file +
                " has an error: Command Not Found: other/none ",
            "[WARNING] The label OK;{60} lost a part: Invalid Custom String Index at line 3 in " + file}));
}

TEST_F(LegacyKeyFileTest, DecimalNumbersReadWithAPointInAnyLocale) {
    DecimalCommaLocale comma;
    // The test needs a locale whose decimal separator is a comma. Without one it is skipped,
    // because a point would read correctly anyway.
    if (!comma.isActive()) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    read(kLegacyKeyHeader +
         keyLine({{4, "1"},
                  {5, "test/float"},
                  {16, "test/float"},
                  {20, "DRAG_Y2.5"},
                  {24, "{LOGIC_FLOAT 0.5 %4.1}"}}) +
         "\n");
    const KeyPadKey& k = key(0, 0, 1);
    // "2.5" and "0.5" must parse with a point even under the comma locale; any parse that follows
    // the locale would cut them at the point.
    EXPECT_FLOAT_EQ(k.numericDataref.DragFactor, 2.5f);
    EXPECT_FLOAT_EQ(k.conditionalLabels.items[0].lines[0].segments[0].multiplier, 0.5f);
}

// ---- include files ----

TEST_F(LegacyKeyFileTest, IncludedKeysComeAtTheIncludeLineAndLaterLinesOverrideThem) {
    // Include files are looked up in the plugin folder's include/ subfolder; this one has a
    // two-column header, which is reported on its own file.
    writePluginFile("include/common.csv", "Short,header\n" + keyLine({{0, "Included"}, {4, "1"}}) + "\n" +
                                              keyLine({{0, "Included too"}, {4, "2"}}) + "\n");
    const std::string text = kLegacyKeyHeader + keyLine({{0, "Before"}, {4, "1"}}) + "\n" +
                             "#INCLUDE common.csv,,,,,\n" + keyLine({{0, "After"}, {4, "2"}}) + "\n";
    EXPECT_EQ(read(text), -1) << "the included file's short header";
    // The included key 1 replaces "Before" because the include line comes after it, and the later
    // "After" line replaces the included key 2.
    EXPECT_EQ(key(0, 0, 1).Name, "Included");
    EXPECT_EQ(key(0, 0, 2).Name, "After");
    const std::string included = pluginFolder() + "include/common.csv";
    const std::vector<std::string> lines = logLines();
    // Each file logs its own "Reading" line when it is opened, the included one after the main
    // one.
    EXPECT_EQ(lines[0], "Reading " + path("X-Keys_Demo.csv"));
    EXPECT_EQ(lines[1], "Reading " + included);
    EXPECT_NE(lines[2].find("The configuration file at " + included + " has 2 columns"), std::string::npos);
}

TEST_F(LegacyKeyFileTest, IncludeNamesStayInTheIncludeFolder) {
    writePluginFile("x.csv", kLegacyKeyHeader + keyLine({{0, "Outside"}, {4, "1"}}) + "\n");
    const std::string file = path("X-Keys_Demo.csv");
    // "#include" is recognised in lower case too. A name with a parent step, a folder or a drive
    // prefix is rejected, a blank name is a missing specification, and an absent file is reported
    // without a line number.
    EXPECT_EQ(read(kLegacyKeyHeader + "#INCLUDE ../x.csv\n#include sub/x.csv\n#INCLUDE C:x.csv\n#INCLUDE  ,\n"
                             "#INCLUDE missing.csv\n"),
              -1);
    EXPECT_EQ(problems(),
              (std::vector<std::string>{"[ERROR] The include file ../x.csv at line 2 in " + file +
                                            " must be a file name in the include folder",
                                        "[ERROR] The include file sub/x.csv at line 3 in " + file +
                                            " must be a file name in the include folder",
                                        "[ERROR] The include file C:x.csv at line 4 in " + file +
                                            " must be a file name in the include folder",
                                        "[ERROR] Missing include file specification at line 5 in " + file,
                                        "[ERROR] Unabled to open include file: " + pluginFolder() +
                                            "include/missing.csv"}));
    // x.csv in the plugin folder was never read through "../x.csv".
    EXPECT_FALSE(key(0, 0, 1).defined);
}

TEST_F(LegacyKeyFileTest, IncludesNestNineDeep) {
    // Each level file includes the next one before defining its own key, so level i defines key i.
    for (int i = 1; i <= 10; ++i) {
        writePluginFile("include/level" + std::to_string(i) + ".csv",
                        "#INCLUDE level" + std::to_string(i + 1) + ".csv\n" +
                            keyLine({{0, "Level " + std::to_string(i)}, {4, std::to_string(i)}}) + "\n");
    }
    EXPECT_EQ(read(kLegacyKeyHeader + "#INCLUDE level1.csv\n"), -1);
    EXPECT_EQ(key(0, 0, 9).Name, "Level 9");
    EXPECT_FALSE(key(0, 0, 10).defined);
    EXPECT_EQ(problems(), (std::vector<std::string>{"[ERROR] Too many nested include file specifications at "
                                                    "line 1 in " +
                                                    pluginFolder() + "include/level9.csv"}));
}

// A file that includes one already being read, itself or through others or a link, is not read
// again; a file included twice side by side is no cycle and is read twice.
TEST_F(LegacyKeyFileTest, AFileAlreadyBeingReadIsNotIncludedAgain) {
    const std::string folder = pluginFolder() + "include/";
    // a.csv and b.csv include each other, and alias.csv is a link to a.csv, so both "a.csv" and
    // "alias.csv" inside b.csv close a cycle; common.csv is included once through b.csv and twice
    // from the main file.
    writePluginFile("include/a.csv", "#INCLUDE b.csv\n" + keyLine({{0, "A"}, {4, "1"}}) + "\n");
    writePluginFile("include/b.csv", "#INCLUDE a.csv\n#INCLUDE alias.csv\n#INCLUDE common.csv\n" +
                                         keyLine({{0, "B"}, {4, "2"}}) + "\n");
    writePluginFile("include/common.csv", kLegacyKeyHeader + keyLine({{0, "Common"}, {4, "3"}}) + "\n");
    std::filesystem::create_symlink(folder + "a.csv", folder + "alias.csv");

    EXPECT_EQ(read(kLegacyKeyHeader + "#INCLUDE a.csv\n#INCLUDE common.csv\n#INCLUDE common.csv\n"), -1);
    for (int index : {1, 2, 3}) {
        // The cycle errors skip only the include lines, so keys 1 to 3 still load.
        EXPECT_TRUE(key(0, 0, index).defined) << index;
    }
    EXPECT_EQ(problems(),
              (std::vector<std::string>{
                  "[ERROR] The include file a.csv at line 1 in " + folder +
                      "b.csv is already being read (an include cycle): not read again",
                  "[ERROR] The include file alias.csv at line 2 in " + folder +
                      "b.csv is already being read (an include cycle): not read again"}));
    std::size_t commonReads = 0;
    for (const std::string& line : logLines()) {
        commonReads += line == "Reading " + folder + "common.csv" ? 1 : 0;
    }
    // common.csv is read once through b.csv and twice from the main file, 3 times in all, since
    // repeated includes side by side are allowed.
    EXPECT_EQ(commonReads, 3u);
}

// ---- what the old files are like ----

TEST_F(LegacyKeyFileTest, ALongLineChangesOnlyItsOwnKey) {
    // 5000 characters, far beyond the 99 a key name keeps.
    const std::string longName = std::string(5000, 'N');
    const std::string text = kLegacyKeyHeader + keyLine({{0, "First"}, {4, "1"}}) + "\n" +
                             keyLine({{0, longName}, {4, "2"}, {24, "LONG"}}) + "\n" +
                             keyLine({{0, "Third"}, {4, "3"}}) + "\n";
    // 3: the long line still counts as one key read, and its neighbours are unaffected.
    EXPECT_EQ(read(text), 3);
    EXPECT_EQ(key(0, 0, 1).Name, "First");
    EXPECT_EQ(key(0, 0, 2).Name, std::string(99, 'N'));
    EXPECT_EQ(key(0, 0, 2).conditionalLabels.items[0].lines[0].segments[0].Text, "LONG");
    EXPECT_EQ(key(0, 0, 3).Name, "Third");
    EXPECT_EQ(problems(),
              (std::vector<std::string>{"[WARNING] The key name was cut to 99 characters at line 3 in " +
                                        path("X-Keys_Demo.csv")}));
}

TEST_F(LegacyKeyFileTest, NamesAreCutToTheirNumberOfCharacters) {
    std::string longName;
    std::string longUnit;
    for (int i = 0; i < 120; ++i)
        longName += "\xC3\xA9";
    for (int i = 0; i < 250; ++i)
        longUnit += "\xE2\x82\xAC";
    read(kLegacyKeyHeader + keyLine({{0, longName}, {4, "1"}, {26, longUnit}}) + "\n");
    // The cut counts characters, not bytes: 99 two-byte characters are 198 bytes, and the 199
    // three-byte characters of the unit name are 597 bytes, so no character is split.
    EXPECT_EQ(key(0, 0, 1).Name, longName.substr(0, 99 * 2));
    EXPECT_EQ(getCurrentUnit(0)->Name, longUnit.substr(0, 199 * 3));
    const std::string file = path("X-Keys_Demo.csv");
    EXPECT_EQ(problems(), (std::vector<std::string>{
                              "[WARNING] The key name was cut to 99 characters at line 2 in " + file,
                              "[WARNING] The unit name was cut to 199 characters at line 2 in " + file}));
}

// Spreadsheets save "CSV UTF-8" with a byte-order mark in front of the first line.
TEST_F(LegacyKeyFileTest, AByteOrderMarkIsSkipped) {
    // The byte-order mark comes before a comment line, so the file has no header and the key line
    // still counts as 1.
    EXPECT_EQ(read("\xEF\xBB\xBF-- a comment first: no header\n" + keyLine({{0, "Second"}, {4, "2"}}) + "\n"),
              1);
    EXPECT_EQ(key(0, 0, 2).Name, "Second");
    EXPECT_TRUE(problems().empty()) << host->logText();

    // Here the mark comes before the header, which must still be recognised as the header and not
    // as a key line.
    EXPECT_EQ(read("\xEF\xBB\xBF" + kLegacyKeyHeader + keyLine({{0, "After the header"}, {4, "3"}}) + "\n"),
              1);
    EXPECT_EQ(key(0, 0, 3).Name, "After the header");
    EXPECT_TRUE(problems().empty()) << host->logText();
}

// A spreadsheet's "CSV (Macintosh)" ends each line with a lone carriage return; an error names
// the line counted as the pilot sees it.
TEST_F(LegacyKeyFileTest, LinesEndAtACarriageReturnALineFeedOrBoth) {
    for (const std::string end : {"\r", "\n", "\r\n"}) {
        configuration().reset();
        const std::string header = kLegacyKeyHeader.substr(0, kLegacyKeyHeader.size() - 2);
        EXPECT_EQ(read(header + end + keyLine({{0, "One"}, {4, "1"}}) + end + keyLine({{0, "Two"}, {4, "2"}}) + end +
                       keyLine({{4, "999"}}) + end),
                  -1);
        EXPECT_EQ(key(0, 0, 1).Name, "One") << testing::PrintToString(end);
        EXPECT_EQ(key(0, 0, 2).Name, "Two") << testing::PrintToString(end);
        EXPECT_EQ(problems(), (std::vector<std::string>{"[ERROR] Invalid key number at line 4 in " +
                                                        path("X-Keys_Demo.csv")}))
            << testing::PrintToString(end);
    }
}

TEST_F(LegacyKeyFileTest, Windows1252TextIsReadAndSavedAsUtf8) {
    // The name and unit contain single high bytes that are not valid UTF-8, so the reader takes
    // them as Windows-1252.
    const std::string text = kLegacyKeyHeader + keyLine({{0, "HDG \xB0"}, {4, "1"}, {26, "Caf\xE9"}}) + "\r\n";
    EXPECT_EQ(read(text), 1);
    // Each such byte becomes the two-byte UTF-8 form shown here, in the key name and the unit name
    // alike.
    EXPECT_EQ(key(0, 0, 1).Name, "HDG \xC2\xB0");
    EXPECT_EQ(getCurrentUnit(0)->Name, "Caf\xC3\xA9");
    configuration().setPath(path("converted.json"));
    // An empty string means the save succeeded, and the converted text reaches the JSON file as
    // UTF-8.
    EXPECT_EQ(saveConfiguration(configuration()), "");
    EXPECT_NE(readFile(path("converted.json")).find("HDG \xC2\xB0"), std::string::npos);
}

TEST_F(LegacyKeyFileTest, CommentsAndCommentFirstLines) {
    // A "--" comment as the first line means the file has no header, so no column-count error is
    // raised. "##" lines are comments as well.
    const std::string text = "-- a comment first: no header\n" + keyLine({{0, "Second"}, {4, "2"}}) + "\n" +
                             "## another comment\n";
    EXPECT_EQ(read(text), 1);
    EXPECT_EQ(key(0, 0, 2).Name, "Second");
    EXPECT_TRUE(problems().empty());
}

TEST_F(LegacyKeyFileTest, AMissingMainFileIsOnlyAWarning) {
    host->clearLog();
    // A missing main file returns 0 and logs a plain warning line, which does not start with
    // "[WARNING] ", so problems() would miss it.
    EXPECT_EQ(loadLegacyXKeysCsv(configuration(), path("none.csv")), 0);
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"Warning - No Led Definition File Found: " + path("none.csv")}));
}

// ---- the aircraft load converts it ----

class LegacyConversionSaveTest : public LegacyKeyFileTest {
  protected:
    void SetUp() override {
        LegacyKeyFileTest::SetUp();
        // Registers the legacy reader so that an aircraft load can convert a CSV file.
        setLegacyKeyDefinitionReader(loadLegacyXKeysCsv);
        manager->getMainConfiguration().setPath(getAircraftConfigurationPath(kKeypadConfigurationFile));
        // The JSON file is removed so that the load finds only the CSV and has to convert it.
        std::filesystem::remove(path("X-Keys_Demo.json"));
        writeFile("X-Keys_Demo.csv", kLegacyKeyHeader + keyLine({{0, "Converted"}, {4, "1"}}) + "\n");
    }
};

TEST_F(LegacyConversionSaveTest, TheConvertedFileIsWrittenBesideTheAircraft) {
    // The load reads the one CSV key and writes the converted JSON file next to it.
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), 1);
    EXPECT_EQ(sniffConfigurationFileType(path("X-Keys_Demo.json")), kJsonFileType);
    EXPECT_NE(readFile(path("X-Keys_Demo.json")).find("\"Converted\""), std::string::npos);
}

// A folder where the JSON file goes is that file, failing to load: the legacy file is not
// converted over it.
TEST_F(LegacyConversionSaveTest, AFolderInPlaceOfTheJsonFileIsAFailedLoadAndNothingIsConverted) {
    // A directory with the JSON file's name makes the load fail with -1. The CSV key is not
    // applied, and the directory is not replaced.
    std::filesystem::create_directories(path("X-Keys_Demo.json"));
    EXPECT_EQ(loadAircraftConfiguration(std::string(), true), -1);
    EXPECT_NE(getCurrentKey(0, 0, 1)->Name, "Converted");
    EXPECT_TRUE(std::filesystem::is_directory(path("X-Keys_Demo.json")));
}

TEST_F(LegacyConversionSaveTest, AppendingALegacyFileShowsItsErrorsInTheLogWindow) {
    // The appended file has one good key and one key numbered 300. The good key is added, and the
    // error opens a single log window with the configuration-errors title.
    appendConfigurationFile(writeFile("more.csv", kLegacyKeyHeader + keyLine({{0, "Appended"}, {4, "2"}}) + "\n" +
                                                      keyLine({{4, "300"}}) + "\n"));
    EXPECT_EQ(getCurrentKey(0, 0, 2)->Name, "Appended");
    EXPECT_EQ(logWindows, std::vector<std::string>{kConfigurationErrorsTitle});
}

} // namespace
