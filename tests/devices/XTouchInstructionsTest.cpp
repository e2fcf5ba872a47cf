/*
 * Tests drive the scenario's xtouch instruction against the simulated X-Touch Minis, with no
 * plugin involved. Each test turns scenario text into lines with parseScenario and runs them with
 * runScenario in a context that holds a host and an output stream. A MIDI input opened on port 0
 * collects what the simulated device sends. An output port opened before the run stands in for a
 * host, and what it sent is what the leds line and until report. The simulated devices are one
 * shared instance, so it is reset around each test and before each bad-line case.
 */
#include "platform/midi/Midi.h"
#include "platform/midi/SimulatedXTouch.h"
#include "xpsim/Instructions.h"
#include "xpsim/Scenario.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

using midi::SimulatedXTouchMinis;
using xpsimtool::ScenarioLine;

// The xtouch instruction against the simulated devices alone: what each control sends in both
// modes, and what the leds line reports of what a host sent.
class XTouchInstructionsTest : public ::testing::Test {
  protected:
    // Resetting on both sides keeps devices added or unplugged by one test from being seen as port
    // 0 by the next.
    void SetUp() override { SimulatedXTouchMinis::instance().reset(); }
    void TearDown() override { SimulatedXTouchMinis::instance().reset(); }

    // Returns false and fills error at the first bad line; lines is only meaningful when it
    // returns true.
    static bool parse(const std::string& text, std::vector<ScenarioLine>& lines, std::string& error) {
        std::istringstream in(text);
        return xpsimtool::parseScenario(in, xpsimtool::scenarioInstructions(), lines, error);
    }

    // Runs the lines with an input port open on device 0; returns the printed text.
    static std::string run(const std::vector<ScenarioLine>& lines, std::vector<midi::Message>& got) {
        std::unique_ptr<midi::Input> input = midi::createInput("test", 100);
        // The callback copies each message into the vector passed as sink, so got must outlive the
        // input, which holds only as long as this call.
        input->setCallback(
            [](double, const midi::Message* message, void* sink) {
                static_cast<std::vector<midi::Message>*>(sink)->push_back(*message);
            },
            &got);
        // Port 0 is the first device the scenario adds, so the port is opened only after parse has
        // run the add lines.
        input->openPort(0, "test");
        input->ignoreTypes(false, false, false);
        xpsim::Host host;
        std::ostringstream out;
        xpsimtool::ScenarioContext context{host, out};
        std::string error;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void; a failed run still returns what was printed.
        EXPECT_TRUE(xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error))
            << error;
        return out.str();
    }
};

// Every case must fail at parse time, so none of its lines, not even an earlier valid add, gets to
// run.
TEST_F(XTouchInstructionsTest, BadLinesAreRefusedBeforeAnythingRuns) {
    const std::pair<const char*, const char*> cases[] = {
        {"xtouch turn 0 1 1\n", "no X-Touch Mini '0' was added before this line"},
        {"xtouch add\nxtouch turn 0 8 1\n", "'8' is not a knob 0 to 7"},
        {"xtouch add\nxtouch turn 0 1 0\n", "a turn of 0 detents sends nothing"},
        {"xtouch add\nxtouch turn 0 1 64\n", "'64' is not a delta -63 to 63"},
        {"xtouch add\nxtouch press 0 24\n", "'24' is not a button 0 to 23"},
        {"xtouch add\nxtouch slide 0 128\n", "'128' is not a fader value 0 to 127"},
        {"xtouch add\nxtouch layer 0 C\n", "'C' is not A or B"},
        {"xtouch add\nxtouch send 0 B0 1G\n", "'1G' is not a hexadecimal byte"},
        {"xtouch wiggle 0\n",
         "'wiggle' is not add, turn, press, release, slide, layer, send, unplug, leds or until"},
        {"xtouch add\nxtouch unplug 0 1\n", "expected unplug N"},
        {"xtouch unplug 0\n", "no X-Touch Mini '0' was added before this line"},
        {"xtouch until 0 \"leds on 8\"\n", "no X-Touch Mini '0' was added before this line"},
        {"xtouch add\nxtouch until 0\n", "expected until N PART... [SECONDS]"},
        {"xtouch add\nxtouch until 0 \"lamps on 8\"\n", "'lamps on 8' is not a part of the leds line"},
        {"xtouch add\nxtouch until 0 leds\n", "'leds' is not a part of the leds line"},
        {"xtouch add\nxtouch until 0 \"leds on 8\" -1\n", "'-1' is not a number of seconds"},
    };
    for (const auto& [text, message] : cases) {
        SimulatedXTouchMinis::instance().reset();
        std::vector<ScenarioLine> lines;
        std::string error;
        EXPECT_FALSE(parse(text, lines, error)) << text;
        // The expected message only has to occur somewhere in the error, so any prefix added to it
        // does not matter.
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave " << error;
    }
}

// Layer A comes first and then layer B, so the same control is shown with both numberings in
// standard mode.
TEST_F(XTouchInstructionsTest, ControlsSendTheirStandardModeMessagesAndSayWhatTheyDid) {
    std::vector<ScenarioLine> lines;
    std::string error;
    ASSERT_TRUE(
        parse("xtouch add \"X-TOUCH MINI\"\nxtouch turn 0 2 -3\nxtouch press 0 8\nxtouch release 0 8\n"
              "xtouch slide 0 127\nxtouch layer 0 B\nxtouch turn 0 2 5\nxtouch press 0 8\nxtouch slide 0 9\n"
              "xtouch send 0 B0 10 01\n",
              lines, error))
        << error;
    std::vector<midi::Message> got;
    EXPECT_EQ(run(lines, got),
              "xtouch 0 knob 2 turned -3\nxtouch 0 button 8 pressed\nxtouch 0 button 8 released\n"
              "xtouch 0 fader 127\nxtouch 0 layer B\nxtouch 0 knob 2 turned 5\n"
              "xtouch 0 button 8 pressed\nxtouch 0 fader 9\nxtouch 0 sent B0 10 01\n");
    // Turn -3 on knob 2 in layer A gives control 2 + 1 = 3 with value 64 - 3 = 61, and turn 5 in
    // layer B gives 2 + 11 = 13 with 64 + 5 = 69. Button 8 becomes note 8 + 24 = 32 in layer B,
    // and the fader moves from control 9 to 10. The layer line prints but sends nothing, so there
    // are nine printed lines and eight messages.
    EXPECT_EQ(got, (std::vector<midi::Message>{{0xBA, 3, 61},
                                               {0x9A, 8, 0x7F},
                                               {0x8A, 8, 0},
                                               {0xBA, 9, 127},
                                               {0xBA, 13, 69},
                                               {0x9A, 32, 0x7F},
                                               {0xBA, 10, 9},
                                               {0xB0, 0x10, 0x01}}));
}

// What it sent before the unplug arrives; then its port reports itself gone and is no longer
// listed, sends to it fail, and a control of it stops the scenario.
TEST_F(XTouchInstructionsTest, UnplugLetsWhatWasSentArriveThenTheDeviceIsGone) {
    // A second device is added so that, once device 0 is unplugged, it can be checked that device
    // 0 drops out of the port list and another device remains.
    std::vector<ScenarioLine> lines;
    std::string error;
    ASSERT_TRUE(parse("xtouch add\nxtouch add second\nxtouch press 0 8\nxtouch unplug 0\n", lines, error))
        << error;
    std::vector<midi::Message> got;
    std::unique_ptr<midi::Input> input = midi::createInput("test", 100);
    input->setCallback(
        [](double, const midi::Message* message, void* sink) {
            static_cast<std::vector<midi::Message>*>(sink)->push_back(*message);
        },
        &got);
    input->openPort(0, "test");
    // Checked before the run so that portGone becoming true afterwards can only come from the
    // unplug line.
    EXPECT_FALSE(input->portGone());
    xpsim::Host host;
    std::ostringstream out;
    xpsimtool::ScenarioContext context{host, out};
    ASSERT_TRUE(xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error)) << error;
    EXPECT_EQ(out.str(), "xtouch 0 button 8 pressed\nxtouch 0 unplugged\n");
    // The press sent before the unplug still reaches the open input.
    EXPECT_EQ(got, (std::vector<midi::Message>{{0x9A, 8, 0x7F}}));
    EXPECT_TRUE(input->portGone());

    std::unique_ptr<midi::Output> output = midi::createOutput("test");
    // Only the device named "second" is still listed, so device 0's port is gone from enumeration.
    ASSERT_EQ(output->portCount(), 1u);
    EXPECT_EQ(output->portName(0), "second");
    // Direct calls on the unplugged device fail, and so does a second unplug.
    EXPECT_FALSE(SimulatedXTouchMinis::instance().press(0, 8));
    EXPECT_FALSE(SimulatedXTouchMinis::instance().unplug(0)) << "already unplugged";

    ASSERT_TRUE(parse("xtouch press 0 8\n", lines, error)) << error;
    // The same host and context are reused; running a control of the unplugged device stops the
    // scenario with this message.
    EXPECT_FALSE(xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error));
    EXPECT_NE(error.find("X-Touch Mini 0 is unplugged"), std::string::npos) << error;
}

// The host messages are sent before the run so the device shows them when the leds line prints.
// Going by the expected line, the two system exclusive messages leave it in MC mode with id 4,
// note 89 lights button 8, note 95 at velocity 1 blinks 23, note 85 selects layer B, and controls
// 0x30 and 0x37 set rings 0 and 7.
TEST_F(XTouchInstructionsTest, McModeControlsAndTheLedsLine) {
    std::vector<ScenarioLine> lines;
    std::string error;
    ASSERT_TRUE(
        parse("xtouch add\nxtouch turn 0 2 -3\nxtouch press 0 8\nxtouch slide 0 127\nxtouch layer 0 B\n"
              "xtouch leds 0\n",
              lines, error));
    std::unique_ptr<midi::Output> output = midi::createOutput("test");
    output->openPort(0, "test");
    for (const midi::Message& message :
         std::vector<midi::Message>{{0xF0, 0x40, 0x41, 0x42, 0x59, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7},
                                    {0xF0, 0x40, 0x41, 0x42, 0x60, 4, 0, 0, 0, 0, 0, 0, 0, 0xF7},
                                    {0x90, 89, 127},
                                    {0x90, 95, 1},
                                    {0x90, 85, 127},
                                    {0xB0, 0x30, 44},
                                    {0xB0, 0x37, 3}}) {
        output->send(message);
    }
    std::vector<midi::Message> got;
    const std::string out = run(lines, got);
    // In MC mode turn -3 on knob 2 sends control 16 + 2 = 18 with 64 + 3 = 67, and a press of
    // button 8 sends note 89. The fader sends a 0xE8 message with the value in its last byte, and
    // unlike standard mode the layer change sends note 85.
    EXPECT_EQ(got, (std::vector<midi::Message>{
                       {0xB0, 18, 67}, {0x90, 89, 0x7F}, {0xE8, 0, 127}, {0x90, 85, 0x7F}}));
    // find is used because the output also holds one line for each control before the leds line.
    EXPECT_NE(out.find("xtouch 0: mode MC; id 4; layer B; leds on 8 blink 23; rings 0=44 7=3\n"),
              std::string::npos)
        << out;
}

// A host that sends late, as a busy machine's LED thread does: until runs frames until the device
// shows every part asked for, and the leds line that follows prints it.
TEST_F(XTouchInstructionsTest, UntilWaitsForWhatTheDeviceShows) {
    std::vector<ScenarioLine> lines;
    std::string error;
    ASSERT_TRUE(parse("xtouch add\nxtouch until 0 \"mode MC\" \"leds on 8\" \"rings 0=44\"\nxtouch leds 0\n",
                      lines, error))
        << error;
    // The host sends 300 ms after the run starts, so until has to keep running frames until all
    // three parts show and cannot pass on the device's first state.
    std::thread host([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::unique_ptr<midi::Output> output = midi::createOutput("test");
        output->openPort(0, "test");
        for (const midi::Message& message :
             std::vector<midi::Message>{{0xF0, 0x40, 0x41, 0x42, 0x59, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7},
                                        {0x90, 89, 127},
                                        {0xB0, 0x30, 44}}) {
            output->send(message);
        }
    });
    std::vector<midi::Message> got;
    const std::string out = run(lines, got);
    // Joined before checking so the sending thread has finished before the test ends.
    host.join();
    // The whole output is this one line, so until prints nothing when it succeeds. The layer reads
    // none because no layer note was sent in MC mode.
    EXPECT_EQ(out, "xtouch 0: mode MC; id 0; layer none; leds on 8; rings 0=44\n");
}

// A state never reached stops the scenario at the limit, saying what was waited for and what is shown.
TEST_F(XTouchInstructionsTest, UntilStopsTheScenarioWhenTheDeviceNeverShowsIt) {
    // The 0.2 s limit keeps the failing wait short, and neither part is ever sent.
    std::vector<ScenarioLine> lines;
    std::string error;
    ASSERT_TRUE(
        parse("xtouch add\nxtouch until 0 \"leds on 8\" \"layer B\" 0.2\nxtouch leds 0\n", lines, error))
        << error;
    xpsim::Host host;
    std::ostringstream out;
    xpsimtool::ScenarioContext context{host, out};
    EXPECT_FALSE(xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error));
    // The error joins the wanted parts with "; " and then gives the full state shown, which here
    // is the untouched default: standard mode, id 0, layer A, no LEDs and no rings.
    EXPECT_NE(
        error.find("X-Touch Mini 0 did not show leds on 8; layer B within 0.2 s: it shows mode standard; id "
                   "0; layer A; leds off; rings off"),
        std::string::npos)
        << error;
    // Empty output shows that until printed nothing on failure and that the leds line after it
    // never ran.
    EXPECT_EQ(out.str(), "");
}

} // namespace
