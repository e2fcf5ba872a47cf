/*
 * Checks xpsim's scenario language without starting the program. splitWords breaks one line into
 * words, parseScenario checks every line against scenarioInstructions() before anything runs, and
 * runScenario then carries the parsed lines out against an xpsim::Host through a ScenarioContext
 * that also holds the stream where gets and reports print. parseError and runScenarioText wrap
 * these two stages, so each test states only its text and what must come of it. Each test makes
 * its own Host, so datarefs and frame counts start over.
 */
#include "xpsim/Scenario.h"
#include "xpsim/Instructions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using xpsimtool::ScenarioLine;

// Gives the message of a parse that must fail; if TEXT parses, the EXPECT fails and prints the
// text, and the returned error may be empty.
std::string parseError(const std::string& text) {
    std::istringstream in(text);
    std::vector<ScenarioLine> lines;
    std::string error;
    EXPECT_FALSE(xpsimtool::parseScenario(in, xpsimtool::scenarioInstructions(), lines, error)) << text;
    return error;
}

// Parses TEXT, which must parse, and runs it on HOST: the run's error, what it printed in OUT.
std::string runScenarioText(xpsim::Host& host, const std::string& text, std::ostringstream& out) {
    std::istringstream in(text);
    std::vector<ScenarioLine> lines;
    std::string error;
    EXPECT_TRUE(xpsimtool::parseScenario(in, xpsimtool::scenarioInstructions(), lines, error)) << error;
    xpsimtool::ScenarioContext context{host, out};
    // The run's error is returned as it stands: empty when every line ran, else the message of the
    // line that stopped it, with the line's number first.
    xpsimtool::runScenario(lines, xpsimtool::scenarioInstructions(), context, error);
    return error;
}

// Quotes keep a space inside one word and may hold an empty word. A # outside quotes drops the
// rest of the line, and extra spaces between words are dropped too. An unclosed quote makes the
// split fail.
TEST(Scenario, SplitsWordsWithQuotesAndComments) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(xpsimtool::splitWords("  set  a/b \"two words\" # note", words, error));
    EXPECT_EQ(words, (std::vector<std::string>{"set", "a/b", "two words"}));
    ASSERT_TRUE(xpsimtool::splitWords("set a/b \"\"", words, error));
    EXPECT_EQ(words.back(), "");
    EXPECT_FALSE(xpsimtool::splitWords("set a/b \"open", words, error));
}

TEST(Scenario, ChecksEveryLineBeforeRunning) {
    // Only a part of each message is matched with find, so the parser may add more text, such as
    // the instruction's expected form.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"fly 3", "unknown instruction 'fly'"},
        {"frames", "expected frames N"},
        {"frames x", "'x' is not a number of frames"},
        {"frames -2", "'-2' is not a number of frames"},
        {"seconds soon", "'soon' is not a number of seconds"},
        {"get a b c", "expected get NAME [INDEX]"},
        {"get a/b -1", "'-1' is not an array index"},
        {"set a/b", "expected set NAME [INDEX] VALUE"},
        {"set a/b x 1", "'x' is not an array index"},
        {"command", "expected command NAME"},
        {"message hello", "'hello' is not a message number"},
        {"message 102 p", "'p' is not a message parameter"},
        {"set a/b \"1", "a quote is not closed"},
        {"mouse 1 2 sideways", "'sideways' is not down, drag or up"},
        {"mouse x 2 down", "'x' is not a screen coordinate"},
        {"mouse 1 2 down left", "'left' is not right"},
        {"wheel 1 2 many", "'many' is not a number of wheel clicks"},
        {"type \"caf\xC3\xA9\"", "only printable ASCII characters can be typed"},
        {"key HYPER", "no key named 'HYPER'"},
        {"screenshot", "expected screenshot FILE"},
        {"screenshot-window only-a-title", "expected screenshot-window TITLE FILE"},
        {"sd fly", "'fly' is not connect, appear"},
        {"sd appear deck k knob 0 0", "'knob' is not key or dial"},
        {"sd appear deck k key -1 0", "'-1' is not a column or row 0 to 99"},
        {"sd press", "expected disappear|press|release|requests CONTEXT"},
        {"sd dial d sideways", "'sideways' is not down or up"},
        {"sd turn d 2147483648", "'2147483648' is not a 32-bit number of ticks"},
        {"sd touch d long", "'long' is not hold"},
        {"sd until d title", "expected until CONTEXT WHAT VALUE [WHAT VALUE]... [SECONDS]"},
        {"sd until d colour red", "'colour' is not title, image, layout or a kind of request"},
        {"sd until d setTitle many", "'many' is not a number of requests"},
        {"sd until d title HDG soon", "'soon' is not a number of seconds"},
        {"remove ../Output", "'../Output' is not a path inside the root"},
        {"remove /etc/hosts", "'/etc/hosts' is not a path inside the root"},
        {"move Aircraft/Demo/Demo.acf ../Demo.acf", "'../Demo.acf' is not a path inside the root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string error = parseError(std::string("# header\n\nframes 1\n") + c.line + "\n");
        // rfind with position 0 only matches at the start, so this checks that the error begins
        // with the line prefix.
        EXPECT_EQ(error.rfind("line 4: ", 0), 0U) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Scenario, RunsInstructionsAgainstTheHost) {
    xpsim::Host host;
    std::ostringstream out;
    EXPECT_EQ(runScenarioText(host,
                              "set sim/cockpit/autopilot/altitude 5000\nframes 2\n"
                              "get sim/cockpit/autopilot/altitude\nbegin sim/view/up\nend sim/view/up\n"
                              "get sim/flightmodel/position/psi\nset sim/cockpit/electrical/battery_on 1 1\n",
                              out),
              "line 7: sim/cockpit/electrical/battery_on is not an array");
    // psi is never set here, so 180 is the value a new Host already holds for it.
    EXPECT_EQ(out.str(), "sim/cockpit/autopilot/altitude = 5000\nsim/flightmodel/position/psi = 180\n");
    EXPECT_EQ(host.frameCount(), 2);
    EXPECT_EQ(host.simulatorRuns().size(), 2U);
}

// An int takes only what truncates into one: anything else stops the run at its line, the
// dataref as it was.
TEST(Scenario, SetRefusesANumberBeyondTheIntRangeOfAnIntOrAByte) {
    const std::string battery = "sim/cockpit/electrical/battery_on";
    const std::string batteries = "sim/cockpit2/electrical/battery_on";
    const std::string tailNumber = "sim/aircraft/view/acf_tailnum";
    const struct {
        std::string name;
        int index;
        const char* value;
        std::string error; // empty: taken
        const char* shown;
    } cases[] = {
        {battery, -1, "99999999999", "line 2: 99999999999 is beyond the int range of " + battery, "1"},
        {battery, -1, "-2147483649", "line 2: -2147483649 is beyond the int range of " + battery, "1"},
        {battery, -1, "2147483647.5", "", "2147483647"},
        {battery, -1, "-2147483648", "", "-2147483648"},
        {batteries, 3, "1e300", "line 2: 1e+300 is beyond the int range of " + batteries + "[3]", "1"},
        {tailNumber, 0, "4294967361", "line 2: 4294967361 is beyond the int range of " + tailNumber + "[0]",
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.value);
        xpsim::Host host;
        std::ostringstream out;
        // An index of -1 leaves the index out of the scenario line and is passed to getDataRefText
        // unchanged.
        const std::string target = c.name + (c.index >= 0 ? " " + std::to_string(c.index) : std::string());
        // Each case first sets the target to 1, so a refused second set must still show 1. For
        // example, 2147483647.5 truncates to 2147483647 and is taken. 99999999999 and -2147483649
        // lie outside -2147483648 to 2147483647 and are refused. 1e300 is echoed as 1e+300, so the
        // message shows the number as parsed, not as written.
        EXPECT_EQ(runScenarioText(host, "set " + target + " 1\nset " + target + " " + c.value + "\n", out),
                  c.error);
        EXPECT_EQ(host.getDataRefText(c.name, c.index), c.shown);
    }
}

// The pilot deletes a file while X-Plane runs; a second time there is nothing to delete.
TEST(Scenario, RemoveDeletesAFileOfTheRootOnce) {
    xpsim::Host host;
    const std::string file = "Aircraft/Demo/X-Keys_Demo.json";
    // The sample file is already under the host's root, so the first remove finds it and the
    // second finds nothing.
    ASSERT_TRUE(std::filesystem::exists(host.root() + file));
    std::ostringstream out;
    // The failing second line stops the run, while out keeps the report of the first.
    EXPECT_EQ(runScenarioText(host, "remove " + file + "\nremove " + file + "\n", out),
              "line 2: nothing removed at " + file);
    EXPECT_EQ(out.str(), "removed " + file + "\n");
    EXPECT_FALSE(std::filesystem::exists(host.root() + file));
}

// The pilot saves a file edited by hand: it replaces the one there; a second time nothing is left
// to move.
TEST(Scenario, MoveReplacesAFileOfTheRootOnce) {
    xpsim::Host host;
    const std::string file = "Aircraft/Demo/X-Keys_Demo.json";
    const std::string edited = "Aircraft/Demo/edited.json";
    std::ofstream(host.root() + edited) << "edited by hand";
    std::ostringstream out;
    // Only the start of the error is compared, since the message may continue after the source
    // path.
    EXPECT_EQ(
        runScenarioText(host, "move " + edited + " " + file + "\nmove " + edited + " " + file + "\n", out)
            .rfind("line 2: nothing moved from " + edited, 0),
        0u);
    EXPECT_EQ(out.str(), "moved " + edited + " to " + file + "\n");
    // The target now holds the hand-edited text, so the first move replaced the file that was
    // already there.
    std::ifstream in(host.root() + file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "edited by hand");
}

} // namespace
