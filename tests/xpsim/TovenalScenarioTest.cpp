// What a pilot would notice, seen through a scenario alone: Tovenal.xpl in the xpsim program on
// the sample aircraft speaks, teleports and takes a whole identifier in one line.
#include "DemoRun.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kOnTheSampleAircraft =
    std::string("--plugin ") + TOVENAL_XPL + " --aircraft Aircraft/Demo/Demo.acf";

// The values of every get of the dataref, in order.
std::vector<double> valuesOf(const std::string& out, const std::string& name) {
    // Each read is parsed with strtod, which gives 0.0 for text that does not start with a number,
    // so a malformed read shows up as a wrong value rather than as a missing entry.
    std::vector<double> values;
    for (const std::string& text : readsOf(out, name)) {
        values.push_back(std::strtod(text.c_str(), nullptr));
    }
    return values;
}

// Three Keypad commands type the digits 4, 5 and 0 before key 3 of XK-80 unit 0 is pressed and
// released, so the key acts on the typed number and the dial should end at 450.
TEST(TovenalScenario, ATypedNumberOnANumericKeyIsSpokenWithItsDigits) {
    // The sample's key 3 sets the selected altitude and says "Altitude [N] feet".
    const ProgramRun run = runProgram(kOnTheSampleAircraft, "xkeys add XK-80\n"
                                                            "frames 3\n"
                                                            "command QNT/Tovenal/Keypad_4\n"
                                                            "command QNT/Tovenal/Keypad_5\n"
                                                            "command QNT/Tovenal/Keypad_0\n"
                                                            "xkeys press 0 3\n"
                                                            "frames 2\n"
                                                            "xkeys release 0 3\n"
                                                            "frames 1\n"
                                                            "get sim/cockpit2/autopilot/altitude_dial_ft\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    // The comparison is exact, spaces included, so the doubled and tripled spaces around the
    // digits are part of what is checked, and exactly one speech line may appear.
    EXPECT_EQ(linesStartingWith(run.out, "speak "), std::vector<std::string>{"Altitude  4 5 0   feet"})
        << run.out;
    EXPECT_EQ(valuesOf(run.out, "sim/cockpit2/autopilot/altitude_dial_ft"), std::vector<double>{450.0});
    // The speech must come after the key press in the output, not before it. If speech were
    // missing, find would give npos and this check would still pass, so the check at 42 is the one
    // that catches that case.
    EXPECT_LT(run.out.find("xkeys 0 XK-80 key 3 pressed"), run.out.find("speak ")) << run.out;
}

// The script reads the position three times: at the start, after the bearing teleport and after
// the identifier teleport. It reads the fix's distance twice: before and after the identifier
// teleport.
TEST(TovenalScenario, TeleportsShowInThePositionAndNavaidsMeasureFromThere) {
    const ProgramRun run =
        runProgram(kOnTheSampleAircraft, "frames 3\n"
                                         "get sim/flightmodel/position/latitude\n"
                                         "get sim/flightmodel/position/longitude\n"
                                         "# 60 nm magnetic 15 is true north here (variation 15 east)\n"
                                         "set QNT/Tovenal/TeleportDistance 60\n"
                                         "set QNT/Tovenal/TeleportBearing 15\n"
                                         "command QNT/Tovenal/Teleport_by_Bearing\n"
                                         "get sim/flightmodel/position/latitude\n"
                                         "get sim/flightmodel/position/longitude\n"
                                         "# a fix of five letters, in one line\n"
                                         "set QNT/Tovenal/teleporter_icao ELMAA\n"
                                         "get QNT/Tovenal/teleporter_icao\n"
                                         "get QNT/Tovenal/teleporter_icao_valid\n"
                                         "get QNT/Tovenal/teleporter_icao_distance\n"
                                         "command QNT/Tovenal/Teleport_by_Icao\n"
                                         "frames 1\n"
                                         "get sim/flightmodel/position/latitude\n"
                                         "get sim/flightmodel/position/longitude\n"
                                         "get QNT/Tovenal/teleporter_icao_distance\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::vector<double> latitudes = valuesOf(run.out, "sim/flightmodel/position/latitude");
    const std::vector<double> longitudes = valuesOf(run.out, "sim/flightmodel/position/longitude");
    // The sizes are asserted first, so the indexing below cannot run past the end when a get is
    // missing from the output.
    ASSERT_EQ(latitudes.size(), 3u) << run.out;
    ASSERT_EQ(longitudes.size(), 3u) << run.out;
    EXPECT_NEAR(latitudes[0], 47.449, 1e-6);
    // 60 nm due true north over about 60.04 nm per degree adds roughly one degree of latitude. The
    // 2e-3 tolerance is about 0.12 nm.
    EXPECT_NEAR(latitudes[1], 47.449 + 60.0 / 60.04, 2e-3) << "a degree of latitude is about 60 nm";
    // Longitude staying within 1e-4 degrees confirms the magnetic bearing of 15 was turned into
    // true north rather than used as a true bearing.
    EXPECT_NEAR(longitudes[1], longitudes[0], 1e-4);

    // A single echoed value of "ELMAA" shows the five letters were kept whole, not cut short.
    EXPECT_EQ(linesStartingWith(run.out, "QNT/Tovenal/teleporter_icao = "),
              std::vector<std::string>{"ELMAA"});
    EXPECT_EQ(valuesOf(run.out, "QNT/Tovenal/teleporter_icao_valid"), std::vector<double>{1.0});
    const std::vector<double> distances = valuesOf(run.out, "QNT/Tovenal/teleporter_icao_distance");
    ASSERT_EQ(distances.size(), 2u) << run.out;
    EXPECT_NEAR(distances[0], 49.0, 0.5) << "from 60 nm north of the start, not 11 nm from the start";
    EXPECT_NEAR(distances[1], 0.0, 0.01) << "at the fix";
    // Coordinates of the fix itself, matching the zero distance checked at 84.
    EXPECT_NEAR(latitudes[2], 47.6322, 1e-4);
    EXPECT_NEAR(longitudes[2], -122.3190, 1e-4);
}

// The sample's START key (Continuous) held with the mouse on the Demo Keypad while the keypads
// are toggled off: the starter ends with the window, not when the plugin stops.
TEST(TovenalScenario, HidingTheKeypadsEndsTheStarterHeldOnScreen) {
    // The mouse goes down inside the window at 50 140 and comes up only after the keypads are
    // hidden, at screen coordinates 225 700.
    const ProgramRun run =
        runProgram(kOnTheSampleAircraft, "frames 3\n"
                                         "mouse-window \"Demo Keypad\" 50 140 down\n"
                                         "frames 3\n"
                                         "command QNT/Tovenal/Toggle_Virtual_Device_Visability\n"
                                         "frames 3\n"
                                         "window \"Demo Keypad\"\n"
                                         "mouse 225 700 up\n"
                                         "frames 3\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    // These three lines must appear back to back. So the starter's end is logged after its begin
    // and before the window is reported as gone, which is before the mouse-up step runs.
    EXPECT_NE(run.out.find("command sim/engines/engage_starters begin\n"
                           "command sim/engines/engage_starters end\n"
                           "window \"Demo Keypad\" none\n"),
              std::string::npos)
        << run.out;
}

// The sample's START key held on the keypad when its cable is pulled: the starter ends then, not
// when the plugin stops, and the log says which keypad went.
TEST(TovenalScenario, UnpluggingTheKeypadEndsTheStarterHeldOnIt) {
    // Key 1 of unit 0 is held for ten frames after the starter begins, and then the device is
    // unplugged while the key is still down.
    const ProgramRun run =
        runProgram(kOnTheSampleAircraft, "xkeys add XK-80\n"
                                         "frames 3\n"
                                         "xkeys press 0 1\n"
                                         "until command sim/engines/engage_starters begin\n"
                                         "frames 10\n"
                                         "xkeys unplug 0\n"
                                         "until command sim/engines/engage_starters end\n"
                                         "until-log \"XK-80 (unit 0) can no longer be read\"\n"
                                         "frames 10\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const size_t unplugged = run.out.find("xkeys 0 XK-80 unplugged\n");
    ASSERT_NE(unplugged, std::string::npos) << run.out;
    // The end must follow the unplug line, so the starter ends because of the unplug and not
    // earlier.
    EXPECT_LT(unplugged, run.out.find("command sim/engines/engage_starters end\n")) << run.out;
    // Exactly one begin and one end: holding the key for ten frames gives no repeated begin, and
    // the unplug gives no second end.
    EXPECT_EQ(linesStartingWith(run.out, "command sim/engines/engage_starters ").size(), 2u) << run.out;
    // The warning text names the model and unit, so a change in that wording or in the unit
    // numbering fails here.
    EXPECT_NE(run.out.find("[WARNING] X-Keys device XK-80 (unit 0) can no longer be read, it was unplugged"),
              std::string::npos)
        << run.out;
}

// What ./tovenal run shows, the Stream Deck's keys and dial last.
TEST(TovenalScenario, TheDemoSpeaksOnceAndTeleportsOnce) {
    // DemoRun takes no arguments. The whole demo runs when the object is built, and the status and
    // output are read from it afterwards.
    const DemoRun run;
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(linesStartingWith(run.out, "speak ").size(), 1u) << run.out;
    const std::vector<double> latitudes = valuesOf(run.out, "sim/flightmodel/position/latitude");
    const std::vector<double> longitudes = valuesOf(run.out, "sim/flightmodel/position/longitude");
    ASSERT_EQ(latitudes.size(), 2u) << run.out;
    ASSERT_EQ(longitudes.size(), 2u) << run.out;
    // Absolute differences are used, so only the size of the move counts, not its direction. Each
    // coordinate must change by more than 0.1 degree.
    EXPECT_GT(std::abs(latitudes[1] - latitudes[0]), 0.1) << "the aircraft moved";
    EXPECT_GT(std::abs(longitudes[1] - longitudes[0]), 0.1) << "the aircraft moved";
    EXPECT_EQ(run.out.find("[ERROR]"), std::string::npos) << run.out;
    // Nine menu-item lines under Plugins/Tovenal/ are expected. Adding or removing a menu item
    // changes this count.
    EXPECT_EQ(linesStartingWith(run.out, "menu-item Plugins/Tovenal/").size(), 9u) << run.out;
    EXPECT_EQ(linesStartingWith(run.out, "window \"Command - Dataref Finder\" ").size(), 1u) << run.out;
    // The finder window appears exactly once in the output, and that one report must not be
    // "none", meaning it is still open.
    EXPECT_EQ(run.out.find("window \"Command - Dataref Finder\" none"), std::string::npos)
        << "the finder is open";
    EXPECT_EQ(run.out.find("window \"About\" none"), std::string::npos) << "About is open";
    const std::vector<std::string> streamDeck = linesStartingWith(run.out, "sd ");
    // The four Stream Deck lines are checked by position: the connection first, then two keys,
    // then the dial.
    ASSERT_EQ(streamDeck.size(), 4u) << run.out;
    EXPECT_EQ(streamDeck[0], "connected deck1");
    // rfind with a start position of 0 only matches at the beginning, so this is a starts-with
    // check. The image is matched only up to its md5 prefix, and the hash value itself is not
    // checked.
    EXPECT_EQ(streamDeck[1].rfind("autopilot title \"HDG\" image md5:", 0), 0u) << streamDeck[1];
    EXPECT_NE(streamDeck[1].find(" layout layouts/"), std::string::npos) << streamDeck[1];
    EXPECT_EQ(streamDeck[2].rfind("battery title \"BATT\" image md5:", 0), 0u) << streamDeck[2];
    // The dial line uses the same "HDG" title as the autopilot key. Only its leading text is
    // checked.
    EXPECT_EQ(streamDeck[3].rfind("heading title \"HDG\" image md5:", 0), 0u) << streamDeck[3];
}

} // namespace
