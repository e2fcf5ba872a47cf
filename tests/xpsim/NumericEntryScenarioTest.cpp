// Typed numbers and numeric keys as a pilot meets them: Tovenal.xpl in the xpsim program on the
// sample aircraft, its numeric-keypad list and keys changed by each test.
#include "ProgramRun.h"
#include "xpsim/TemporaryRoot.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kAfterTheFirstLoad = "until QNT/Tovenal/ConfigLoadCounter = 2 60\nframes 3\n";
const std::string kPiggyback = "sim/lights/landing_lights_toggle";

// Slots 1 to 5 of the numeric-keypad list.
const std::string kKeypadList =
    "Description,Notes,Number,Datarefs,Command,Multiply,Min,Max,Increment,Speech\n"
    "Engines,read-only,1,sim/aircraft/engine/acf_num_engines,,,,,,Servo [N]\n"
    "Overflow,,2,sim/cockpit/autopilot/vertical_velocity,,1e30,,,,Code [N]\n"
    "Heading,,3,sim/cockpit/autopilot/heading_mag,,,0,360,,Heading [N]\n"
    "Altitude,at least 10,4,sim/cockpit/autopilot/altitude,,,10,40000,,\n"
    "Airspeed,piggyback,5,sim/cockpit/autopilot/airspeed," +
    kPiggyback + ",,0,400,,\n";

// The sample's keys with the numeric list above, and, with numericKeys, keys 5 and up of unit 0
// made numeric keys of these datarefs, each a copy of the sample's Altitude key (key 3).
class NumericEntryScenario : public ::testing::Test {
  protected:
    void SetUp() override { std::ofstream(aircraft() + "Tovenal_Demo.csv") << kKeypadList; }
    void TearDown() override { xpsim::removeFolder(root); }

    std::string aircraft() const { return root + "Aircraft/Demo/"; }

    void numericKeys(const std::vector<nlohmann::json>& datarefs) {
        const std::string path = aircraft() + "X-Keys_Demo.json";
        nlohmann::json document = nlohmann::json::parse(std::ifstream(path));
        nlohmann::json& keys = document["Tovenal Configuration"]["UNITS"]["0"]["SHIFT"]["0"]["KEYS"];
        for (size_t i = 0; i < datarefs.size(); ++i) {
            nlohmann::json key = keys["3"];
            key["Name"] = "Numeric " + std::to_string(i);
            key["Numeric Dataref"].merge_patch(datarefs[i]);
            key["Numeric Dataref"].erase("Speech Set");
            keys[std::to_string(5 + i)] = key;
        }
        std::ofstream(path) << document.dump(4);
    }

    ProgramRun run(const std::string& scenario) const {
        return runProgram("--root " + root + " --plugin " + TOVENAL_XPL +
                              " --aircraft Aircraft/Demo/Demo.acf",
                          kAfterTheFirstLoad + scenario);
    }

    const std::string root = xpsim::makeTemporaryRoot(xpsim::defaultSamplesFolder());
};

std::string typed(const std::string& digits) {
    std::string lines;
    for (char digit : digits) {
        lines += std::string("command QNT/Tovenal/Keypad_") + digit + "\n";
    }
    return lines;
}

// The frame loop speaks a slot's confirmation on the frame after it, and a later one would
// replace it before: each write gets its frame.
TEST_F(NumericEntryScenario, OnlyASlotWriteThatHappenedIsConfirmed) {
    const ProgramRun result = run("set sim/cockpit/autopilot/vertical_velocity 700\n" + typed("4") +
                                  "command QNT/Tovenal/Set_Sim_Variable_1\nframes 1\n"
                                  "get QNT/Tovenal/numeric_buffer\n"
                                  "command QNT/Tovenal/Keypad_Clear\n" +
                                  typed("999999999") +
                                  "command QNT/Tovenal/Set_Sim_Variable_2\nframes 1\n"
                                  "get QNT/Tovenal/numeric_buffer\n"
                                  "get sim/cockpit/autopilot/vertical_velocity\n"
                                  "command QNT/Tovenal/Keypad_Clear\n" +
                                  typed("90") + "command QNT/Tovenal/Set_Sim_Variable_3\nframes 1\n" +
                                  "get QNT/Tovenal/numeric_buffer\n"
                                  "get sim/cockpit/autopilot/heading_mag\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    EXPECT_NE(result.out.find("Attempted to write to a read-ony dataref"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("[WARNING] inf is not a number a dataref can take, not written to "
                              "sim/cockpit/autopilot/vertical_velocity"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(linesStartingWith(result.out, "speak "), std::vector<std::string>{"Heading  9 0  "})
        << result.out;
    // A refused number stays typed, as one the limits refused; a written one is used up.
    EXPECT_EQ(readsOf(result.out, "QNT/Tovenal/numeric_buffer"),
              (std::vector<std::string>{"4", "999999999", ""}));
    EXPECT_EQ(readsOf(result.out, "sim/cockpit/autopilot/vertical_velocity"),
              std::vector<std::string>{"700"});
    EXPECT_EQ(readsOf(result.out, "sim/cockpit/autopilot/heading_mag"), std::vector<std::string>{"90"});
}

// The piggyback command's press writes the typed 4; the reload unhooks it before its release.
TEST_F(NumericEntryScenario, AReloadDuringAPiggybackHoldLeavesNoNumberBehind) {
    const std::string hold = "begin " + kPiggyback + "\n";
    const std::string release = "end " + kPiggyback + "\n";
    const ProgramRun result = run(typed("4") + hold + "get sim/cockpit/autopilot/airspeed\n" +
                                  "command QNT/Tovenal/Reload_Configuration\n"
                                  "until QNT/Tovenal/ConfigLoadCounter = 4\n" +
                                  release + "get QNT/Tovenal/numeric_buffer\n" + typed("1") +
                                  "command QNT/Tovenal/Set_Sim_Variable_3\n"
                                  "get sim/cockpit/autopilot/heading_mag\n");
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    EXPECT_EQ(readsOf(result.out, "sim/cockpit/autopilot/airspeed"), std::vector<std::string>{"4"});
    EXPECT_EQ(readsOf(result.out, "QNT/Tovenal/numeric_buffer"), std::vector<std::string>{""});
    EXPECT_EQ(readsOf(result.out, "sim/cockpit/autopilot/heading_mag"), std::vector<std::string>{"1"});
}

// The number a slot's limits refused stays typed, and after "Out of Limits" the numeric window
// (the one window without a title) shows it again; the next numeric key takes it as the pilot
// sees it. With the numeric display off the window never shows.
TEST_F(NumericEntryScenario, ANumberRefusedBySetSimVariableIsShownAgainForTheNextKey) {
    const std::string refused = typed("5") + "command QNT/Tovenal/Set_Sim_Variable_4\n"
                                             "window \"\"\n"
                                             "seconds 4\n"
                                             "window \"\"\n"
                                             "get QNT/Tovenal/numeric_buffer\n";
    const ProgramRun shown = run("xkeys add XK-80\n"
                                 "set sim/cockpit2/autopilot/altitude_dial_ft 3000\n" +
                                 refused +
                                 "xkeys press 0 3\n"
                                 "until sim/cockpit2/autopilot/altitude_dial_ft = 5\n"
                                 "xkeys release 0 3\n"
                                 "get QNT/Tovenal/numeric_buffer\n");
    ASSERT_EQ(shown.status, 0) << shown.err << shown.out;
    EXPECT_EQ(linesStartingWith(shown.out, "speak ").front(),
              "The dataref can not be set to a value less than 10");
    EXPECT_EQ(linesStartingWith(shown.out, "window \"\" "),
              (std::vector<std::string>{"50 150 290 120 shown free", "50 150 290 120 shown free"}));
    EXPECT_EQ(readsOf(shown.out, "QNT/Tovenal/numeric_buffer"), (std::vector<std::string>{"5", ""}));

    std::ofstream(aircraft() + "X-Keys_Demo.ini") << "SHOW_NUMERIC_BUFFER 0\n";
    const ProgramRun displayOff = run(refused);
    ASSERT_EQ(displayOff.status, 0) << displayOff.err << displayOff.out;
    EXPECT_EQ(linesStartingWith(displayOff.out, "window \"\" "),
              (std::vector<std::string>{"50 150 290 120 hidden free", "50 150 290 120 hidden free"}));
    EXPECT_EQ(readsOf(displayOff.out, "QNT/Tovenal/numeric_buffer"), std::vector<std::string>{"5"});
}

// Barometer keys with Scale Factor 10 step by 1 on the scaled value, a tenth of an inch; an
// Up-Down key's amount 5 is larger than its range 0..1.
TEST_F(NumericEntryScenario, NumericKeysStepOnTheScaledValueAndWithinTheirLimits) {
    const std::string baro = "sim/cockpit2/radios/actuators/barometer_setting_in_hg_pilot";
    const nlohmann::json scaled = {{"Dataref Name", baro},
                                   {"Scale Factor", 10},
                                   {"Increment Amount", "1"},
                                   {"Min", "0"},
                                   {"Max", "400"}};
    nlohmann::json up = scaled;
    up["Increment Mode"] = "Up";
    nlohmann::json down = scaled;
    down["Increment Mode"] = "Down";
    const nlohmann::json upDown = {{"Dataref Name", "sim/cockpit/autopilot/airspeed"},
                                   {"Increment Mode", "Up-Down"},
                                   {"Increment Amount", "5"},
                                   {"Min", "0"},
                                   {"Max", "1"}};
    numericKeys({up, down, upDown});
    // Key K pressed, frames until the dataref shows the value, the key released.
    const auto step = [](int key, const std::string& dataref, const std::string& value) {
        const std::string k = std::to_string(key);
        return "xkeys press 0 " + k + "\nuntil " + dataref + " = " + value + "\nxkeys release 0 " + k + "\n";
    };
    const ProgramRun result =
        run("xkeys add XK-80\nset " + baro + " 2.6\n" + step(5, baro, "2.7") + "set " + baro + " 5.5\n" +
            step(6, baro, "5.4") + "set sim/cockpit/autopilot/airspeed 1\n" +
            step(7, "sim/cockpit/autopilot/airspeed", "0") + step(7, "sim/cockpit/autopilot/airspeed", "1") +
            step(7, "sim/cockpit/autopilot/airspeed", "0"));
    EXPECT_EQ(result.status, 0) << result.err << result.out;
}

} // namespace
