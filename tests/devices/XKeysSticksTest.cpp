// The X-keys Sticks in the simulated X-Plane, driven by the scenario's xkeys instructions: their
// keys spread over four report bytes, the program switch in byte 2 of every report, and the
// XK-16 Stick's one backlight bank.
#include "KeypadPluginFixture.h"

#include "xpsim/Instructions.h"
#include "xpsim/Scenario.h"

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

class XKeysSticksTest : public KeypadPluginFixture {
  protected:
    void plugKeypads() override {
        for (const Stick& stick : kSticks) {
            keypads().add(stick.model);
        }
    }

    // Runs scenario lines on this test's simulated X-Plane: what they printed.
    std::string run(const std::string& scenario) {
        std::istringstream in(scenario);
        std::vector<xpsimtool::ScenarioLine> lines;
        std::string error;
        EXPECT_TRUE(xpsimtool::parseScenario(in, xpsimtool::scenarioInstructions(), lines, error)) << error;
        std::ostringstream out;
        xpsimtool::ScenarioContext context{*host, out};
        EXPECT_TRUE(xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error))
            << error;
        return out.str();
    }

    // Each key of each Stick runs a command of its own.
    static void giveEveryKeyACommand() {
        for (int unit = 0; unit < kStickCount; ++unit) {
            for (int index = 0; index < kSticks[unit].keys; ++index) {
                const std::string name = stickCommand(unit, index);
                XPLMCreateCommand(name.c_str(), name.c_str());
                addCommand(key(unit, 0, index), name, kModeSingle);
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

    // Frames until the plugin sends the XK-16 LED reports: those of that frame, as {index, state}.
    std::vector<std::vector<int>> untilXK16LedReports() {
        for (int frame = 0; frame < 2000; ++frame) {
            host->runFrame();
            const std::vector<std::vector<int>> reports = takeLedReports(kXK16);
            if (!reports.empty()) {
                return reports;
            }
        }
        return {};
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

// The key's Blue On test holds for one key at a time: `xkeys leds` shows that key's own backlight
// lit, and only it. A red LED the XK-16 lacks is refused, not sent.
TEST_F(XKeysSticksTest, EachXK16KeyLightsItsOwnBacklight) {
    for (int index = 0; index < 16; ++index) {
        KeyPadKey& lit = key(kXK16, 0, index);
        lit.defined = true;
        ASSERT_EQ(lit.logicDataref.bindByName(kLedSelector), "");
        lit.ledTests[KeyPadKey::kBlueOn] = LogicTest(LogicTest::kEqual, std::to_string(index));
        lit.ledTests[KeyPadKey::kRedOn] = LogicTest(LogicTest::kEqual, "99");
    }
    for (int index = 0; index < 16; ++index) {
        SCOPED_TRACE(index);
        host->setDataRef(kLedSelector, index);
        ASSERT_FALSE(untilXK16LedReports().empty());
        const std::string shown = run("xkeys leds 2\n");
        EXPECT_EQ(shown.substr(0, shown.find(" backlight")),
                  "xkeys 2 XK-16 unit 0: blue on " + std::to_string(index) + "; red off;");
    }
    host->setDataRef(kLedSelector, 99);
    EXPECT_EQ(untilXK16LedReports(), (std::vector<std::vector<int>>{{19, 0}}))
        << "the last key's blue LED goes out; no red LED is sent";
    bool refused = false;
    for (const std::string& line : host->logLines()) {
        refused = refused || line == "Tovenal: XK-16 does not have two banks of LEDs";
    }
    EXPECT_TRUE(refused);
}

} // namespace
