/*
 * Checks buildProgramArguments, which splits a launch line into separate arguments and fills the
 * placeholders from the simulated host's position and nearest airport. SetUp places the aircraft
 * near a single airport, KSEA.
 */
#include "plugin/core/ProgramLaunch.h"

#include "xpsim/Host.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

class ProgramLaunchTest : public ::testing::Test {
  protected:
    // The aircraft's position, and one airport close to it for {nearest_icao}.
    void SetUp() override {
        host.setDataRef("sim/flightmodel/position/latitude", 47.5);
        host.setDataRef("sim/flightmodel/position/longitude", -122.25);
        host.navaids().clear();
        xpsim::NavAid airport;
        airport.type = xplm_Nav_Airport;
        airport.latitude = 47.45f;
        airport.longitude = -122.3f;
        airport.id = "KSEA";
        host.navaids().add(airport);
    }

    xpsim::Host host;
};

TEST_F(ProgramLaunchTest, PlaceholdersAreFilledInsideTheArguments) {
    // Coordinates are written with six decimals. Quotes group words into one argument. A
    // placeholder is filled only at its first occurrence. A semicolon is kept as plain text. An
    // empty line gives no arguments.
    const struct {
        const char* line;
        Arguments arguments;
    } cases[] = {
        {"map --at {latitude},{longitude} {nearest_icao}", {"map", "--at", "47.500000,-122.250000", "KSEA"}},
        {"\"my map\" \"{nearest_icao} tower\"", {"my map", "KSEA tower"}},
        {"a {latitude} {latitude}", {"a", "47.500000", "{latitude}"}}, // the first occurrence only
        {"echo hi; rm -rf x", {"echo", "hi;", "rm", "-rf", "x"}},      // no shell reads it
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buildProgramArguments(c.line), c.arguments) << c.line;
    }
}

// With no airports, {nearest_icao} is left as written.
TEST_F(ProgramLaunchTest, WithoutAnAirportThePlaceholderStays) {
    host.navaids().clear();
    EXPECT_EQ(buildProgramArguments("go {nearest_icao}"), (Arguments{"go", "{nearest_icao}"}));
}

TEST_F(ProgramLaunchTest, OnlyTheFirst1999CharactersCount) {
    // The line is 5 + 1994 + 2 = 2001 characters long; the first 1999 end at the last 'x', so "yz"
    // is dropped.
    const std::string line = "prog " + std::string(1994, 'x') + "yz";
    const Arguments arguments = buildProgramArguments(line);
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[1], std::string(1994, 'x'));
}

} // namespace
