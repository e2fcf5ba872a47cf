// An aircraft that has only the legacy files, flown in the xpsim program with the shipped
// Tovenal.xpl: its key file is converted on the first load, its keys and LEDs work at once, the
// numeric-keypad list writes typed numbers, and the next load reads the converted JSON file.
#include "tests/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads in binary, so CRLF line ends reach the caller unchanged; a file that cannot be opened
// gives an empty string.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode writes "\r\n" exactly as given; the temporary stream is flushed and closed at the
// end of the statement.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Lines joined with CRLF, as a Windows spreadsheet writes them.
std::string crlf(const std::vector<std::string>& lines) {
    // Every line, the last one too, ends with CRLF; an empty list gives an empty text.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// The legacy column header, shared by the key file and the included file.
const std::string kHeader =
    "Label,Notes,Unit,Shift,Key,Logic Dataref,Scale,Bank 1 Blink,Blue Blink,Red On,"
    "Red Blink,Command Test,Default Commands,True Commands,Default Speech,True Speech,"
    "Numeric Dataref,Multiply,Min,Max,Increment,Numeric Speech,Font,Key Colors,"
    "Label Text,Font Colors,Unit Name";

// The key file: line numbers matter to the messages.
const std::vector<std::string> kKeyFile = {
    kHeader,                          // 1
    "-- keys of the legacy aircraft", // 2
    "#INCLUDE common.csv,,,",         // 3
    "Starter,,0,,0,sim/cockpit2/electrical/battery_on[1],,=1,,,,,sim/engines/"
    "engage_starters,,,,,,,,,,,,,,Legacy",                                                               // 4
    "Beacon,,0,,1,sim/cockpit2/electrical/battery_on[1],,[>= 2],,,,,sim/lights/beacon_lights_toggle*",   // 5
    "## gear",                                                                                           // 6
    "Gear,,0,,2,sim/cockpit2/electrical/battery_on[1],,!=0,,,,,sim/flight_controls/landing_gear_down**", // 7
    "",                                                                                                  // 8
    "New name,,0,,5",                                                          // 9: short line, overrides
    "Shifted,,0, both ,6",                                                     // 10
    "Bad,,0,,300",                                                             // 11
    "Airspeed,,0,,7,,,,,,,,,,,,sim/cockpit/autopilot/airspeed,,0,400,DOWN-UP", // 12
};

const std::vector<std::string> kIncludeFile = {
    kHeader,
    "Old name,,0,,5",
    "Included,,0,,3",
};

// The Number column ties a row to QNT/Tovenal/Set_Sim_Variable_<Number>. Altitude writes both of
// its datarefs and is held to 0 to 40000, so 99999 leaves it at 5000. Heading's command steps the
// typed 90.
const std::vector<std::string> kKeypadList = {
    "Description,Notes,Number,Datarefs,Command,Multiply,Min,Max,Increment,Speech",
    "Altitude,,1,sim/cockpit/autopilot/altitude;sim/cockpit2/autopilot/altitude_dial_ft,,,0,40000,,",
    "Autopilot,,2,sim/cockpit/autopilot/autopilot_mode,,,0,2,UP,",
    "Heading,,3,sim/cockpit/autopilot/heading_mag,sim/autopilot/heading_up,,0,360,,",
};

// One pass over the keys and the slots; the load counter marks where each pass starts.
const char* const kPass =
    "get QNT/Tovenal/ConfigLoadCounter\n"
    "xkeys press 0 0\nframes 1\nxkeys release 0 0\nframes 1\n"
    "xkeys press 0 1\nframes 1\nxkeys release 0 1\nframes 1\n"
    "xkeys press 0 2\nframes 1\nxkeys release 0 2\nframes 1\n"
    "set sim/cockpit2/electrical/battery_on 1 1\nseconds 1\nxkeys leds 0\n"
    "set sim/cockpit2/electrical/battery_on 1 2\nseconds 1\nxkeys leds 0\n"
    "set sim/cockpit2/electrical/battery_on 1 0\nseconds 1\nxkeys leds 0\n"
    "set sim/cockpit/autopilot/altitude 0\nset sim/cockpit2/autopilot/altitude_dial_ft 0\n"
    "command QNT/Tovenal/Keypad_5\ncommand QNT/Tovenal/Keypad_0\n"
    "command QNT/Tovenal/Keypad_0\ncommand QNT/Tovenal/Keypad_0\n"
    "command QNT/Tovenal/Set_Sim_Variable_1\n"
    "get sim/cockpit/autopilot/altitude\nget sim/cockpit2/autopilot/altitude_dial_ft\n"
    "command QNT/Tovenal/Keypad_9\ncommand QNT/Tovenal/Keypad_9\n"
    "command QNT/Tovenal/Keypad_9\ncommand QNT/Tovenal/Keypad_9\n"
    "command QNT/Tovenal/Keypad_9\n"
    "command QNT/Tovenal/Set_Sim_Variable_1\n"
    "get sim/cockpit/autopilot/altitude\n"
    "command QNT/Tovenal/Keypad_Clear\n"
    "set sim/cockpit/autopilot/autopilot_mode 0\n"
    "command QNT/Tovenal/Set_Sim_Variable_2\n"
    "get sim/cockpit/autopilot/autopilot_mode\n"
    "set sim/cockpit/autopilot/heading_mag 0\n"
    "command QNT/Tovenal/Keypad_9\ncommand QNT/Tovenal/Keypad_0\n"
    "command sim/autopilot/heading_up\n"
    "get sim/cockpit/autopilot/heading_mag\n"
    "command QNT/Tovenal/Keypad_Clear\nset sim/cockpit/autopilot/airspeed 100\n"
    "xkeys press 0 7\nframes 1\nxkeys release 0 7\nframes 1\n"
    "get sim/cockpit/autopilot/airspeed\n";

// The lines each pass prints, in this order (others, such as log lines, may come between).
const std::vector<std::string> kPassLines = {
    "xkeys 0 XK-80 key 0 pressed\n",
    "command sim/engines/engage_starters begin\n",
    "xkeys 0 XK-80 key 0 released\n",
    "command sim/engines/engage_starters end\n",
    "xkeys 0 XK-80 key 1 pressed\n",
    "command sim/lights/beacon_lights_toggle begin\n",
    "xkeys 0 XK-80 key 1 released\n",
    "command sim/lights/beacon_lights_toggle end\n",
    "xkeys 0 XK-80 key 2 pressed\n",
    "command sim/flight_controls/landing_gear_down once\n",
    ": blue on 0 2; red off;",
    ": blue on 1 2; red off;",
    ": blue off; red off;",
    "sim/cockpit/autopilot/altitude = 5000\n",
    "sim/cockpit2/autopilot/altitude_dial_ft = 5000\n",
    "sim/cockpit/autopilot/altitude = 5000\n", // 99999 is above MAX
    "sim/cockpit/autopilot/autopilot_mode = 1\n",
    "sim/cockpit/autopilot/heading_mag = 90\n",
    "sim/cockpit/autopilot/airspeed = 101\n", // the converted DOWN-UP key steps as its JSON file says
};

class LegacyAircraftProgramTest : public ::testing::Test {
  protected:
    // Builds a fresh X-Plane tree from SAMPLE_XPLANE inside the temporary folder, then writes the
    // aircraft, its key file, its keypad list and the shared include file as CRLF text.
    void SetUp() override {
        fs::copy(SAMPLE_XPLANE, root, fs::copy_options::recursive);
        fs::create_directories(aircraft());
        fs::create_directories(root + "Resources/plugins/Tovenal/include");
        writeFile(aircraft() + "Legacy.acf", "acf");
        // The file names follow the aircraft's name, Legacy; the expected "Reading" lines name
        // both files.
        writeFile(aircraft() + "X-Keys_Legacy.csv", crlf(kKeyFile));
        writeFile(aircraft() + "Tovenal_Legacy.csv", crlf(kKeypadList));
        writeFile(root + "Resources/plugins/Tovenal/include/common.csv", crlf(kIncludeFile));
    }

    std::string aircraft() const { return root + "Aircraft/Legacy/"; }

    // Runs the scenario; everything the program printed.
    std::string run(const std::string& scenario) {
        // Runs the xpsim program with the shipped plugin on the written scenario. stdout and
        // stderr go to one file, so log lines and scenario output keep their relative order.
        const std::string scenarioPath = root + "legacy.scenario";
        const std::string outPath = root + "legacy.out";
        writeFile(scenarioPath, scenario);
        const std::string command = std::string(XPSIM_PROGRAM) + " --plugin " + TOVENAL_XPL + " --root " +
                                    root + " --aircraft Aircraft/Legacy/Legacy.acf --scenario " +
                                    scenarioPath + " >" + outPath + " 2>&1";
        // The exit status is kept for the test to check; it is -1 until run is called.
        status = std::system(command.c_str());
        return readWholeFile(outPath);
    }

    // Declared before root, which is built from folder.path(); members are initialised in
    // declaration order, so this order is required.
    const TemporaryFolder folder{"tovenal-legacy-aircraft"};
    const std::string root = folder.path() + "/xplane/";
    int status = -1;
};

// Each text found after the one before it; the position after the last.
size_t expectInOrder(const std::string& out, size_t from, const std::vector<std::string>& texts) {
    // On a missing text, the failure is recorded and the search position is returned unchanged, so
    // the texts after it are still checked from the same point.
    for (const std::string& text : texts) {
        const size_t at = out.find(text, from);
        EXPECT_NE(at, std::string::npos) << "missing after position " << from << ":\n" << text;
        if (at == std::string::npos) {
            return from;
        }
        from = at + text.size();
    }
    return from;
}

// The first load finishes when the counter reaches 2. The message then starts a second load, which
// is done at 4. The same pass is run after each load.
TEST_F(LegacyAircraftProgramTest, TheLegacyFilesWorkAtOnceAndAfterTheConversion) {
    // Each load counts 2.
    const std::string out =
        run(std::string("xkeys add XK-80\nuntil QNT/Tovenal/ConfigLoadCounter = 2 60\n") + kPass +
            "message 102 0\nuntil QNT/Tovenal/ConfigLoadCounter = 4 60\n" + kPass);
    ASSERT_EQ(status, 0) << out;
    const std::string keyFile = aircraft() + "X-Keys_Legacy.csv";
    const size_t loaded = expectInOrder(
        out, 0,
        {"Tovenal: Reading " + aircraft() + "Tovenal_Legacy.csv\n", "Tovenal: Reading " + keyFile + "\n",
         "Tovenal: Reading " + root + "Resources/plugins/Tovenal/include/common.csv\n",
         "Tovenal: [ERROR] Invalid key number at line 11 in " + keyFile + "\n",
         "Tovenal: [WARNING] The increment DOWN-UP is converted to Up-Down, which steps upward first (the "
         "JSON file keeps no direction) at line 12 in " +
             keyFile + "\n"});
    // The second value of the load counter printed marks where the second pass's output begins.
    const size_t second =
        out.find("QNT/Tovenal/ConfigLoadCounter = ", out.find("QNT/Tovenal/ConfigLoadCounter = ") + 1);
    ASSERT_NE(second, std::string::npos) << out;
    // Neither an error nor a new read of the CSV file may appear after the first load's messages;
    // the second load reads the JSON file.
    EXPECT_EQ(out.find("[ERROR]", loaded), std::string::npos) << "the second pass reads the clean JSON file";
    EXPECT_EQ(out.find("Reading " + keyFile, loaded), std::string::npos);
    // The first pass is checked only up to the second one, so the second pass's lines cannot
    // satisfy it.
    expectInOrder(out.substr(0, second), loaded, kPassLines);
    expectInOrder(out, second, kPassLines);

    // The conversion writes X-Keys_Legacy.json next to the CSV file; the file must start with the
    // "Tovenal Configuration" object, indented by four spaces.
    const std::string json = readWholeFile(aircraft() + "X-Keys_Legacy.json");
    EXPECT_EQ(json.rfind("{\n    \"Tovenal Configuration\": {\n", 0), 0u) << json.substr(0, 200);
    for (const char* name : {"\"Starter\"", "\"New name\"", "\"Included\"", "\"Shifted\"", "\"Legacy\""}) {
        EXPECT_NE(json.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(json.find("\"Old name\""), std::string::npos) << "the later line replaced the included key";
}

} // namespace
