// The X-keys Sticks in the simulated X-Plane, driven by the scenario's xkeys instructions with
// the maker's key numbers: their keys spread over four report bytes, the program switch in byte 2
// of every report, and their one backlight bank. The XK-16 keeps the key numbers its stored
// configurations use; the XK-8 and XK-4 have the maker's.
#include "KeypadPluginFixture.h"
#include "plugin/core/KeyLeds.h"

#include "ScenarioText.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

struct Stick {
    const char* model;
    int keys;
};

// Plugged in this order: keypad N is unit N.
const Stick kSticks[] = {{"XK-4", 4}, {"XK-8", 8}, {"XK-16", 16}};
constexpr int kStickCount = 3;
constexpr int kXK16 = 2;
const char* const kLedSelector = "sim/cockpit2/controls/gear_handle_down";

std::string stickCommand(int unit, int key) {
    return "test/stick" + std::to_string(unit) + "/key" + std::to_string(key);
}

// The configuration's index of a Stick's key by the maker's number: the XK-16's are those its
// stored files have always used, four bytes of eight keys read in a row.
int keyIndex(int unit, int makerKey) {
    return unit == kXK16 ? 8 * (makerKey % 4) + makerKey / 4 : makerKey;
}

class XKeysSticksTest : public KeypadPluginFixture {
  protected:
    void plugKeypads() override {
        for (int unit = 0; unit < kStickCount; ++unit) {
            piehid::KeypadOptions options;
            options.productId = productIdOf(unit);
            keypads().add(kSticks[unit].model, options);
        }
    }

    // The mode each Stick is plugged in: 0, its first.
    virtual int32_t productIdOf(int /*unit*/) const { return 0; }

    // Runs scenario lines on this test's simulated X-Plane: what they printed.
    std::string run(const std::string& scenario) { return runScenarioText(*host, scenario); }

    // Each key of each Stick runs a command of its own.
    static void giveEveryKeyACommand() {
        for (int unit = 0; unit < kStickCount; ++unit) {
            for (int index = 0; index < kSticks[unit].keys; ++index) {
                const std::string name = stickCommand(unit, index);
                XPLMCreateCommand(name.c_str(), name.c_str());
                addCommand(key(unit, 0, keyIndex(unit, index)), name, kModeSingle);
            }
        }
    }

    // Presses and releases every key of each Stick in turn, a frame after each: the commands run.
    Names pressEveryKey() {
        for (int unit = 0; unit < kStickCount; ++unit) {
            for (int index = 0; index < kSticks[unit].keys; ++index) {
                const std::string keypadKey = std::to_string(unit) + " " + std::to_string(index);
                run("xkeys press " + keypadKey + "\nframes 1\nxkeys release " + keypadKey + "\nframes 1\n");
            }
        }
        Names commands;
        for (const xpsim::JournalEntry& entry : host->journal()) {
            commands.push_back(entry.command + " " + entry.kind);
        }
        return commands;
    }

    static Names everyStickCommand() {
        Names commands;
        for (int unit = 0; unit < kStickCount; ++unit) {
            for (int index = 0; index < kSticks[unit].keys; ++index) {
                commands.push_back(stickCommand(unit, index) + " once");
            }
        }
        return commands;
    }

    // Frames until the plugin sends a Stick LED reports: those of that frame, as {index, state}.
    std::vector<std::vector<int>> untilLedReports(int unit) {
        for (int frame = 0; frame < 2000; ++frame) {
            host->runFrame();
            const std::vector<std::vector<int>> reports = takeLedReports(unit);
            if (!reports.empty()) {
                return reports;
            }
        }
        return {};
    }

    int countLogged(const std::string& line) const {
        int count = 0;
        for (const std::string& logged : host->logLines()) {
            count += logged == line ? 1 : 0;
        }
        return count;
    }

    // Sets the dataref every key's LED tests read to each maker key's number in turn: `xkeys leds`
    // shows that key's own backlight lit, and only it.
    void expectEachKeyLightsItsOwnBacklight(int unit) {
        for (int makerKey = 0; makerKey < kSticks[unit].keys; ++makerKey) {
            SCOPED_TRACE(std::string(kSticks[unit].model) + " key " + std::to_string(makerKey));
            takeLedReports(unit);
            host->setDataRef(kLedSelector, keyIndex(unit, makerKey));
            ASSERT_FALSE(untilLedReports(unit).empty());
            const std::string shown = run("xkeys leds " + std::to_string(unit) + "\n");
            EXPECT_EQ(shown.substr(0, shown.find(" backlight")),
                      "xkeys " + std::to_string(unit) + " " + kSticks[unit].model + " unit 0: blue on " +
                          std::to_string(makerKey) + "; red off;");
        }
    }

    // Each key's Blue On test of the XK-8 and the XK-16 holds when the dataref is its index.
    void lightEachKeyOfTheXK8AndXK16InTurn() {
        for (int unit : {1, kXK16}) {
            for (int index = 0; index < 32; ++index) {
                KeyPadKey& lit = key(unit, 0, index);
                lit.defined = true;
                ASSERT_EQ(lit.logicDataref.bindByName(kLedSelector), "");
                lit.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, std::to_string(index));
                lit.ledTests[KeyPadKey::kRedOn] = LogicTest(LogicTest::kEqual, "99");
            }
        }
        expectEachKeyLightsItsOwnBacklight(1);
        expectEachKeyLightsItsOwnBacklight(kXK16);
    }

    // Frames until the plugin's LED table holds a blue state for a key (sent or refused).
    void untilBlueLedState(int unit, int index, int state) {
        for (int frame = 0; frame < 20000 && getLedState(unit, 0, index) != state; ++frame) {
            host->runFrame();
        }
        ASSERT_EQ(getLedState(unit, 0, index), state);
    }

    // Loads the aircraft again, as the pilot does, until its keypad file gave unit `unit` key `index`.
    void reloadAircraftUntilDefined(int unit, int index) {
        host->changeAircraft("Aircraft/Demo/Demo.acf");
        for (int frame = 0; frame < 20000 && !key(unit, 0, index).defined; ++frame) {
            host->runFrame();
        }
        ASSERT_TRUE(key(unit, 0, index).defined) << "the aircraft's file was not read";
    }
};

TEST_F(XKeysSticksTest, EveryKeyOfEveryStickRunsItsOwnCommand) {
    giveEveryKeyACommand();
    EXPECT_EQ(pressEveryKey(), everyStickCommand());
}

// A Stick whose program switch is set reports it in every report; its keys work all the same,
// set before the plugin started or moved while it runs.
TEST_F(XKeysSticksTest, AStickWithItsProgramSwitchSetRunsEveryKey) {
    EXPECT_EQ(run("xkeys switch 0 on\nxkeys switch 1 on\nxkeys switch 2 on\n"),
              "xkeys 0 XK-4 program switch on\nxkeys 1 XK-8 program switch on\n"
              "xkeys 2 XK-16 program switch on\n");
    giveEveryKeyACommand();
    EXPECT_EQ(pressEveryKey(), everyStickCommand());
}

// Each key's Blue On test holds for one key at a time: each key lights its own backlight, on the
// XK-16 and on the XK-8, whose keys 6 and 7 sit at backlight indexes 8 and 9 as the XK-16's do.
// A red LED the Sticks lack is refused, not sent.
TEST_F(XKeysSticksTest, EachStickKeyLightsItsOwnBacklight) {
    lightEachKeyOfTheXK8AndXK16InTurn();
    host->setDataRef(kLedSelector, 99);
    EXPECT_EQ(untilLedReports(kXK16), (std::vector<std::vector<int>>{{19, 0}}))
        << "the last key's blue LED goes out; no red LED is sent";
    EXPECT_EQ(countLogged("Tovenal: XK-16 does not have two banks of LEDs"), 1);
}

// A configuration that lights an XK-16 index without a key is told so once per load, not at each
// change of the LED; the next load tells it again.
TEST_F(XKeysSticksTest, AnXK16IndexWithoutAKeyIsNamedOncePerLoad) {
    KeyPadKey& lit = key(kXK16, 0, 4);
    lit.defined = true;
    ASSERT_EQ(lit.logicDataref.bindByName(kLedSelector), "");
    lit.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
    const std::string missing = "Tovenal: XK-16 does not have LED # 5";
    for (int change = 1; change <= 6; ++change) {
        host->setDataRef(kLedSelector, change % 2);
        untilBlueLedState(kXK16, 4, change % 2);
    }
    EXPECT_EQ(countLogged(missing), 1);
    EXPECT_TRUE(takeLedReports(kXK16).empty()) << "nothing is sent for it";
    reloadAircraftUntilDefined(0, 0);
    KeyPadKey& again = key(kXK16, 0, 4);
    again.defined = true;
    ASSERT_EQ(again.logicDataref.bindByName(kLedSelector), "");
    again.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, "1");
    for (int change = 1; change <= 6; ++change) {
        host->setDataRef(kLedSelector, change % 2);
        untilBlueLedState(kXK16, 4, change % 2);
    }
    EXPECT_EQ(countLogged(missing), 2);
}

// A keypad file written for the XK-16 before, with its keys at 0, 8, 16, 24, 1, 9, ... from the
// maker's key 0 on: loaded with the aircraft, each key runs its own command and lights its own
// backlight.
TEST_F(XKeysSticksTest, AStoredXK16ConfigurationRunsAndLightsEachKeyAsWritten) {
    using nlohmann::json;
    const std::string file = host->root() + "Aircraft/Demo/X-Keys_Demo.json";
    std::ifstream sample(file);
    json document = json::parse(sample);
    json& configuration = document["Tovenal Configuration"];
    const json model = configuration["UNITS"]["0"]["SHIFT"]["0"]["KEYS"]["0"];
    json unit = configuration["UNITS"]["0"];
    unit["SHIFT"] = json::object();
    for (int makerKey = 0; makerKey < 16; ++makerKey) {
        const int index = keyIndex(kXK16, makerKey);
        const std::string command = stickCommand(kXK16, makerKey);
        XPLMCreateCommand(command.c_str(), command.c_str());
        json stored = model;
        stored["Default Command Set"]["Commands"]["0"]["Name"] = command;
        stored["Logic Dataref"]["Dataref"]["Dataref Name"] = kLedSelector;
        stored["Blue On Logic Test"]["Compare Value"] = std::to_string(index);
        stored["Red On Logic Test"]["Compare Value"] = "99";
        unit["SHIFT"]["0"]["KEYS"][std::to_string(index)] = stored;
    }
    configuration["UNITS"] = json{{std::to_string(kXK16), unit}};
    configuration["Virtual Device Layouts"] = json::object();
    std::ofstream(file) << document.dump(4);
    host->setDataRef(kLedSelector, 99);
    reloadAircraftUntilDefined(kXK16, keyIndex(kXK16, 15));

    for (int makerKey = 0; makerKey < 16; ++makerKey) {
        const std::string keypadKey = std::to_string(kXK16) + " " + std::to_string(makerKey);
        run("xkeys press " + keypadKey + "\nframes 1\nxkeys release " + keypadKey + "\nframes 1\n");
    }
    Names commands;
    for (const xpsim::JournalEntry& entry : host->journal()) {
        commands.push_back(entry.command + " " + entry.kind);
    }
    Names expected;
    for (int makerKey = 0; makerKey < 16; ++makerKey) {
        expected.push_back(stickCommand(kXK16, makerKey) + " once");
    }
    EXPECT_EQ(commands, expected);
    expectEachKeyLightsItsOwnBacklight(kXK16);
}

// The Sticks in their other mode that sends keys key and light as in their first: every product id
// of a model is the model.
class XKeysSticksInTheirOtherModeTest : public XKeysSticksTest {
  protected:
    int32_t productIdOf(int unit) const override {
        const int32_t otherModes[kStickCount] = {1129, 1132, 1051};
        return otherModes[unit];
    }
};

TEST_F(XKeysSticksInTheirOtherModeTest, EveryKeyRunsItsOwnCommandAndLightsItsOwnBacklight) {
    for (int unit = 0; unit < kStickCount; ++unit) {
        ASSERT_EQ(keypads().state(unit).productId, productIdOf(unit));
    }
    giveEveryKeyACommand();
    EXPECT_EQ(pressEveryKey(), everyStickCommand());
    lightEachKeyOfTheXK8AndXK16InTurn();
}

} // namespace
