/*
 * Tests the scenario tool's xkeys instructions on the SimulatedKeypads singleton. Parsing already
 * plugs keypads in and refuses malformed lines, while running performs presses, switches, jogs and
 * unplugs, prints what the keypads report and fails on a key or feature the model lacks. A test
 * parses text, may talk to the simulated keypads through the piehid calls a plugin would make,
 * then runs the lines against a fresh xpsim::Host and compares the printed text or the error.
 */
#include "platform/piehid/PieHid.h"
#include "platform/piehid/SimulatedKeypads.h"
#include "xpsim/Instructions.h"
#include "xpsim/Scenario.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using piehid::SimulatedKeypads;
using xpsimtool::ScenarioLine;

class XKeysInstructionsTest : public ::testing::Test {
  protected:
    // The singleton keeps keypads across tests, so it is reset before and after each one.
    void SetUp() override { SimulatedKeypads::instance().reset(); }
    void TearDown() override { SimulatedKeypads::instance().reset(); }

    static bool parse(const std::string& text, std::vector<ScenarioLine>& lines, std::string& error) {
        std::istringstream in(text);
        // The same instruction set is passed to parse and to run, so both see the same xkeys
        // grammar.
        return xpsimtool::parseScenario(in, xpsimtool::scenarioInstructions(), lines, error);
    }

    // Parses TEXT, which must parse, and runs it, which must fail: the run's error.
    static std::string failedRunError(const std::string& text, std::ostringstream& out) {
        std::vector<ScenarioLine> lines;
        std::string error;
        EXPECT_TRUE(parse(text, lines, error)) << error;
        xpsim::Host host;
        xpsimtool::ScenarioContext context{host, out};
        EXPECT_FALSE(xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error));
        return error;
    }
};

TEST_F(XKeysInstructionsTest, KeypadsArePluggedInWhileTheScenarioIsRead) {
    std::vector<ScenarioLine> lines;
    std::string error;
    // Parsing alone adds both keypads: no run happens, yet the count is already 2. A quoted name
    // keeps its space, and "press 1 31" is accepted here because key numbers are checked against
    // the model only at run time.
    ASSERT_TRUE(parse("xkeys add XK-80 3\nxkeys add \"XK-12 Joystick\"\nxkeys press 1 31\nxkeys leds 0\n",
                      lines, error))
        << error;
    ASSERT_EQ(SimulatedKeypads::instance().count(), 2);
    EXPECT_EQ(SimulatedKeypads::instance().state(0).unitId, 3);
    EXPECT_EQ(SimulatedKeypads::instance().state(1).model, "XK-12 Joystick");
}

TEST_F(XKeysInstructionsTest, PressesReachTheKeypadAndLedsAreReported) {
    std::vector<ScenarioLine> lines;
    std::string error;
    ASSERT_TRUE(
        parse("xkeys add XK-24 1\nxkeys switch 0 on\nxkeys press 0 4\nxkeys release 0 4\nxkeys leds 0\n",
              lines, error));
    // What a plugin would have sent: blue 2 on, blue 3 blinking, red 5 on, backlight and shift.
    std::vector<XKeysDeviceInfo> records(piehid::kMaxDevices);
    int32_t count = 0;
    // One XK-24 enumerates as two records, and records[1] is the interface reports are written to.
    ASSERT_EQ(piehid::enumerate(piehid::kVendorId, records.data(), &count), piehid::kSuccess);
    ASSERT_EQ(count, 2);
    const int32_t handle = records[1].handle; // the data interface
    // Byte 0 is left 0 and the command byte comes second, the layout the fixture reads from
    // report[1] on. A third byte of 1 is printed as "on" and 2 as "blink"; the XK-24's red LED 5
    // is written as 32 + 5, red being the second bank.
    const uint8_t reports[][4] = {{0, 0xB5, 2, 1}, {0, 0xB5, 3, 2},  {0, 0xB5, 32 + 5, 1},
                                  {0, 0xBB, 9, 9}, {0, 0xB4, 75, 0}, {0, 0xBA, 0x80, 0}};
    for (const auto& bytes : reports) {
        // Each report is zero-filled to the full output size and only its first four bytes are
        // set.
        uint8_t report[piehid::kOutputReportSize] = {};
        std::copy(bytes, bytes + 4, report);
        piehid::writeReport(handle, report);
    }
    xpsim::Host host;
    std::ostringstream out;
    xpsimtool::ScenarioContext context{host, out};
    ASSERT_TRUE(xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error)) << error;
    // Presses, releases and the switch are printed in scenario order, and "leds 0" sums up every
    // output report written to the keypad before the run.
    EXPECT_EQ(out.str(), "xkeys 0 XK-24 program switch on\n"
                         "xkeys 0 XK-24 key 4 pressed\n"
                         "xkeys 0 XK-24 key 4 released\n"
                         "xkeys 0 XK-24 unit 1: blue on 2 blink 3; red on 5; backlight 9 9; blink rate 75; "
                         "shift on\n");
}

TEST_F(XKeysInstructionsTest, BadLinesAreRefusedBeforeAnythingRuns) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"xkeys add XK-99", "'XK-99' is not a model (XK-16, XK-8,"},
        {"xkeys add XK-80 300", "'300' is not a unit id 0 to 255"},
        {"xkeys press 0 1", "no keypad '0' was added before this line"},
        {"xkeys add XK-80\nxkeys press 0 256", "'256' is not a key number"},
        {"xkeys add XK-80\nxkeys press 0", "expected press N KEY"},
        {"xkeys add XK-80\nxkeys leds 1", "no keypad '1' was added before this line"},
        {"xkeys add XK-80\nxkeys leds 0 1", "expected leds N"},
        {"xkeys add XK-80\nxkeys unplug", "| unplug N | leds N"},
        {"xkeys add XK-80\nxkeys unplug 0 1", "expected unplug N"},
        {"xkeys add XK-80\nxkeys unplug 1", "no keypad '1' was added before this line"},
        {"xkeys add XK-8\nxkeys switch 0", "expected switch N on|off"},
        {"xkeys add XK-8\nxkeys switch 0 up", "expected switch N on|off"},
        {"xkeys add XK-8\nxkeys switch 1 on", "no keypad '1' was added before this line"},
        {"xkeys add XK-24 pid 1049", "'1049' is not a product id of the XK-24 (1029, 1028, 1027, 1249)"},
        {"xkeys add XK-24 pid", "'pid' is not a unit id 0 to 255, pid PRODUCT_ID or no-access"},
        {"xkeys add XK-24 1 denied", "'denied' is not a unit id 0 to 255, pid PRODUCT_ID or no-access"},
        {"xkeys add \"XK-68 Jog\"\nxkeys jog 0 left", "expected jog N cw|ccw"},
        {"xkeys add \"XK-68 Jog\"\nxkeys shuttle 0 8", "expected shuttle N POSITION, a position -7 to 7"},
        {"xkeys hold 0 1", "'hold' is not add, press, release, switch, jog, shuttle, unplug or leds"},
        {"xkeys", "expected xkeys add MODEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case resets, so a keypad added in it is always number 0 and none carries over from
        // the previous case.
        SimulatedKeypads::instance().reset();
        std::vector<ScenarioLine> lines;
        std::string error;
        EXPECT_FALSE(parse(c.text, lines, error));
        // Errors are matched by substring, so only a distinctive part of each message is listed.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(XKeysInstructionsTest, AKeyTheModelLacksFailsTheRun) {
    std::ostringstream out;
    // Key 8 passed the parse but fails the run because the XK-8 has no key 8; likewise jog fails
    // on an XK-80 only once the run reaches it.
    const std::string error = failedRunError("xkeys add XK-8\nxkeys press 0 8\n", out);
    EXPECT_NE(error.find("xkeys 0 XK-8 has no key 8"), std::string::npos) << error;
    SimulatedKeypads::instance().reset();
    std::ostringstream jogOut;
    const std::string jogError = failedRunError("xkeys add XK-80\nxkeys jog 0 cw\n", jogOut);
    EXPECT_NE(jogError.find("xkeys 0 XK-80 has no jog and shuttle"), std::string::npos) << jogError;
}

// A keypad plugged in with its unit id, in a mode given by its product id, or one that cannot be
// opened.
TEST_F(XKeysInstructionsTest, AKeypadIsPluggedInWithItsModeAndAccess) {
    std::vector<ScenarioLine> lines;
    std::string error;
    ASSERT_TRUE(parse("xkeys add XK-24 3 pid 1028\nxkeys add XK-80 no-access\nxkeys add XK-16 pid 1051 no-access\n"
                      "xkeys add XK-128 pid 1230\nxkeys add XK-128 pid 1229\n",
                      lines, error))
        << error;
    const struct {
        int unitId;
        int32_t productId;
        bool sendsKeys;
    } expected[] = {{3, 1028, false}, {0, 1089, true}, {0, 1051, true}, {0, 1230, true}, {0, 1229, false}};
    for (int keypad = 0; keypad < 5; ++keypad) {
        SCOPED_TRACE(keypad);
        const piehid::SimulatedKeypadState state = SimulatedKeypads::instance().state(keypad);
        EXPECT_EQ(state.unitId, expected[keypad].unitId);
        EXPECT_EQ(state.productId, expected[keypad].productId);
        EXPECT_EQ(state.sendsKeyReports, expected[keypad].sendsKeys);
    }
    std::string cause;
    // The no-access XK-80's open fails with kFailed and a cause naming its simulated path, index
    // 1.
    EXPECT_EQ(SimulatedKeypads::instance().open(102, cause), piehid::kFailed) << "the XK-80's data handle";
    EXPECT_EQ(cause, "simulated/1/data: Permission denied");
}

// An unplugged keypad says so once the plugin's callback has heard it; it can be neither pressed
// nor unplugged again.
TEST_F(XKeysInstructionsTest, AnUnpluggedKeypadTakesNoMorePresses) {
    const struct {
        const char* after;
        const char* error;
    } cases[] = {
        {"xkeys press 0 1\n", "xkeys 0 XK-24 is unplugged"},
        {"xkeys release 0 1\n", "xkeys 0 XK-24 is unplugged"},
        {"xkeys unplug 0\n", "xkeys 0 XK-24 is already unplugged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        SimulatedKeypads::instance().reset();
        std::ostringstream out;
        // Each run unplugs keypad 0, then the failing line stops the run without printing
        // anything, so only the unplug line is in the output and the keypad stays unplugged.
        const std::string error =
            failedRunError(std::string("xkeys add XK-24\nxkeys unplug 0\n") + c.after, out);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(out.str(), "xkeys 0 XK-24 unplugged\n");
        EXPECT_TRUE(SimulatedKeypads::instance().state(0).unplugged);
    }
}

} // namespace
