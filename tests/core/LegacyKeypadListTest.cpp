// The legacy numeric-keypad list: which file is read, what each line puts into its slot, and
// the slot at work through Set_Sim_Variable_N and its piggyback command.
#include "PluginFixture.h"

#include "plugin/config/LegacyKeypadCsv.h"
#include "plugin/core/LegacyNumericSlots.h"
#include "plugin/core/NumericEntry.h"
#include "xpsim/Simulator.h"

#include <string>
#include <vector>

namespace {

const char* const kAltitude = "sim/cockpit/autopilot/altitude";
const char* const kHeading = "sim/cockpit/autopilot/heading_mag";
// Ten-column header the reader expects; a header with eleven columns is reported as needing an
// update. Every line ends in CRLF.
const char* const kHeader = "Description,Notes,Number,Datarefs,Command,Multiply,Min,Max,Increment,Speech\r\n";

class LegacyKeypadListTest : public PluginFixture {
  protected:
    void SetUp() override {
        PluginFixture::SetUp();
        host->runFrames(3);
    }

    void TearDown() override {
        // The slots live outside the fixture, so they are emptied here to keep one test's lines
        // out of the next.
        resetLegacyNumericSlots();
        PluginFixture::TearDown();
    }

    std::string listPath() const { return aircraftFolder() + "Tovenal_Demo.csv"; }

    // Writes the list where the aircraft's own list is looked for and clears the host log so
    // errors() sees only this read. Returns the loader's result: the number of slot lines taken,
    // or -1 once any line was rejected.
    int read(const std::string& text) {
        writeFile(listPath(), text);
        host->clearLog();
        return loadLegacyKeypadCsvFile(listPath());
    }

    // Zero-based: the list's Number 1 fills slot 0 and Number 50 fills slot 49.
    static LegacyNumericSlot& slot(int index) { return *getLegacyNumericSlot(index); }

    std::vector<std::string> errors() const {
        std::vector<std::string> lines;
        for (const std::string& line : host->logLines()) {
            if (line.find("[ERROR]") != std::string::npos || line.find("[WARNING]") != std::string::npos) {
                // Cuts everything before the first '[', so a log line such as 'Tovenal: [ERROR] x'
                // compares as '[ERROR] x'.
                lines.push_back(line.substr(line.find('[')));
            }
        }
        return lines;
    }

    static int handlersOf(const std::string& command) {
        int count = 0;
        // Handlers flagged removed are left out, so an unhooked handler counts as zero.
        for (const auto& handler : xpsim::sim().commands.find(command)->handlers) {
            count += handler->removed ? 0 : 1;
        }
        return count;
    }

    void type(const std::string& digits) {
        for (char c : digits) {
            // Each digit runs the matching Keypad_ command once, e.g. '42' runs Keypad_4 then
            // Keypad_2.
            host->commandOnce(std::string("QNT/Tovenal/Keypad_") + c);
        }
    }
};

TEST_F(LegacyKeypadListTest, SlotLinesFillTheirSlots) {
    const std::string text =
        std::string(kHeader) +
        "Alt,,1, sim/cockpit/autopilot/altitude ; sim/cockpit/autopilot/heading_mag ,,100,0,"
        "40000,,Altitude [N]\r\n" +
        ",,,,,,,,,\r\n" +                                                    // spacer
        "-- a comment\r\n" +                                                 //
        "\r\n" +                                                             // empty
        "Mode,,50,sim/cockpit/autopilot/autopilot_mode,,,0,2,set_25,\r\n" +  // last slot
        "Dir,,2,sim/cockpit/autopilot/autopilot_mode,,,0,2, DOWN-UP ,\r\n" + //
        "Wrap,,3,sim/cockpit/autopilot/autopilot_mode,,,0,2,wrap,\r\n";
    // Four slot lines are taken; the spacer of empty columns, the '--' comment and the empty line
    // are skipped without an error.
    EXPECT_EQ(read(text), 4);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(logHasLine("Tovenal: Reading " + listPath()));
    // Datarefs are split at ';' with the surrounding spaces trimmed: the first becomes the primary
    // binding, the second bindings[1].
    EXPECT_EQ(slot(0).primary().name, kAltitude);
    EXPECT_EQ(slot(0).bindings[1].name, kHeading);
    EXPECT_EQ(slot(0).Multiply, "100");
    EXPECT_EQ(slot(0).MAX, "40000");
    EXPECT_EQ(slot(0).speech, "Altitude [N]");
    // The Increment column picks the mode: set_25 gives Set with radio value 25, ' DOWN-UP ' is
    // trimmed and gives UpDown starting downward, and wrap gives Wrap.
    EXPECT_EQ(slot(49).mode, kLegacyModeSet);
    EXPECT_EQ(slot(49).radioValue, 25);
    EXPECT_EQ(slot(1).mode, kLegacyModeUpDown);
    EXPECT_TRUE(slot(1).goingDown);
    EXPECT_EQ(slot(2).mode, kLegacyModeWrap);
}

TEST_F(LegacyKeypadListTest, BadLinesAreReportedAndTheGoodOnesStay) {
    std::string seventeen = kAltitude;
    for (int i = 1; i < 17; ++i) {
        seventeen += std::string(";") + kHeading;
    }
    const std::string text =
        "Too,many,header,columns,,,,,,,\r\n"               // 1
        "Good,,4,sim/cockpit/autopilot/altitude,,,,,,\r\n" // 2
        "Nine,,5,sim/cockpit/autopilot/altitude,,,,,\r\n"  // 3
        "Zero,,0,sim/cockpit/autopilot/altitude,,,,,,\r\n" // 4
        "Big,,51,sim/cockpit/autopilot/altitude,,,,,,\r\n" // 5
        "Many,,4," +
        seventeen + ",,,,,,\r\n" +                                                              // 6
        "RO,,7,sim/cockpit/autopilot/altitude;sim/aircraft/engine/acf_num_engines,,,,,,\r\n" +  // 7
        "Both,,8,sim/cockpit/autopilot/altitude,sim/lights/beacon_lights_toggle,,0,5,UP,\r\n" + // 8
        "Lost,,9,sim/cockpit/autopilot/altitude,no/such/command,,,,,\r\n";                      // 9
    const std::string file = listPath();
    EXPECT_EQ(read(text), -1);
    EXPECT_EQ(
        errors(),
        (std::vector<std::string>{
            "[ERROR] The configuration file at " + file +
                " has 11 columns when it should have 10 columns. Possibly it needs to be updated to this "
                "version of Tovenal",
            "[ERROR] Invalid number of columns at line 3 in " + file,
            "[ERROR] Invalid dataref number at line 4 in " + file,
            "[ERROR] Invalid dataref number at line 5 in " + file,
            "[ERROR] Dataref " + seventeen + " at line 6 in " + file +
                " has an error: 17 datarefs were specified by only 16 are allowed",
            "[ERROR] Dataref sim/cockpit/autopilot/altitude;sim/aircraft/engine/acf_num_engines at line 7 "
            "in " +
                file + " has an error: Is Read Only",
            "[ERROR] Error Dataref 8 has Incremental enabled but has also specified a piggyback command",
            "[ERROR] Unable to find Piggyback command no/such/command at line 9 in " + file}));
    EXPECT_EQ(slot(3).primary().handle, nullptr) << "a rejected line empties the slot line 2 filled";
    EXPECT_EQ(slot(4).primary().handle, nullptr);
    EXPECT_EQ(slot(6).primary().handle, nullptr) << "a rejected line leaves its slot empty";
    EXPECT_EQ(slot(7).mode, kLegacyModeUp);
    EXPECT_NE(slot(7).piggybackCommand, nullptr) << "the slot holds both";
    // An unknown piggyback command drops only the command; the slot keeps its dataref.
    EXPECT_EQ(slot(8).primary().name, kAltitude);
    EXPECT_EQ(slot(8).piggybackCommand, nullptr);
}

// Both lines name Number 1: the second replaces the first completely, clearing the extra binding
// and the speech and unhooking the first line's command.
TEST_F(LegacyKeypadListTest, ASlotNamedTwiceKeepsOnlyTheSecondLineAndOneHandler) {
    const std::string text = std::string(kHeader) +
                             "A,,1,sim/cockpit/autopilot/altitude;sim/cockpit/autopilot/heading_mag,"
                             "sim/lights/beacon_lights_toggle,,,,,First\r\n"
                             "B,,1,sim/cockpit/autopilot/heading_mag,sim/lights/nav_lights_toggle,,,,,\r\n";
    EXPECT_EQ(read(text), 2);
    EXPECT_EQ(slot(0).primary().name, kHeading);
    EXPECT_EQ(slot(0).bindings[1].handle, nullptr);
    EXPECT_EQ(slot(0).speech, "");
    EXPECT_EQ(handlersOf("sim/lights/beacon_lights_toggle"), 0);
    EXPECT_EQ(handlersOf("sim/lights/nav_lights_toggle"), 1);

    read(text);
    // Reading the same text again must not stack a second handler on the command.
    EXPECT_EQ(handlersOf("sim/lights/nav_lights_toggle"), 1) << "a new read unhooks the old handlers";

    type("42");
    // The beacon command is no longer hooked, so it leaves the typed 42 alone; the nav command
    // writes it to the heading and empties the buffer.
    host->commandOnce("sim/lights/beacon_lights_toggle");
    EXPECT_EQ(getNumericBuffer(), std::string("42"));
    host->commandOnce("sim/lights/nav_lights_toggle");
    EXPECT_EQ(host->getDataRef(kHeading), 42.0);
    EXPECT_EQ(getNumericBuffer(), std::string(""));
}

TEST_F(LegacyKeypadListTest, ALongLineChangesOnlyItsOwnSlot) {
    const std::string text = std::string(kHeader) + "A,,1,sim/cockpit/autopilot/altitude,,,,,," +
                             std::string(5000, 'x') + "\r\n" +
                             "B,,2,sim/cockpit/autopilot/heading_mag,,,,,,\r\n";
    EXPECT_EQ(read(text), 2);
    EXPECT_EQ(slot(0).speech.size(), 1999u);
    EXPECT_EQ(slot(1).primary().name, kHeading);
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "[WARNING] The speech was cut to 1999 characters at line 2 in " + listPath()}));
}

TEST_F(LegacyKeypadListTest, TheAircraftsListElseThePluginsUnlessTheAircraftHasLegacyKeys) {
    // With no aircraft list, the plugin folder's Tovenal.csv is used and fills slot 4.
    std::filesystem::remove(listPath());
    writeFile(pluginFolder() + "Tovenal.csv",
              std::string(kHeader) + "P,,5,sim/cockpit/autopilot/altitude,,,,,,\r\n");
    EXPECT_EQ(loadLegacyKeypadCsv(), 1);
    EXPECT_EQ(slot(4).primary().name, kAltitude);

    // A key-label .csv in the aircraft folder makes the loader take nothing and empty the slots,
    // even with the plugin's list present.
    writeFile(aircraftFolder() + "X-Keys_Demo.csv", "Label,Bank 1 Blink\n");
    EXPECT_EQ(loadLegacyKeypadCsv(), 0);
    EXPECT_EQ(slot(4).primary().handle, nullptr);

    // Once the aircraft has its own list, that list is read and fills slot 5 despite the key-label
    // file.
    writeFile(listPath(), std::string(kHeader) + "A,,6,sim/cockpit/autopilot/heading_mag,,,,,,\r\n");
    EXPECT_EQ(loadLegacyKeypadCsv(), 1);
    EXPECT_EQ(slot(5).primary().name, kHeading);
}

} // namespace
