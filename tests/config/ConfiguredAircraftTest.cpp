// The aircraft the configurations belong to, against the simulated X-Plane: taken at a reload and
// kept while X-Plane loads another, so that files are named after the configurations' own.
#include "plugin/config/ConfiguredAircraft.h"

#include "xpsim/Host.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ConfiguredAircraftTest : public testing::Test {
  protected:
    void TearDown() override { forgetConfiguredAircraft(); }

    xpsim::Host host;
};

TEST_F(ConfiguredAircraftTest, NameIsTheFileNameUpToItsFirstDotAndTheFolderEndsInASlash) {
    struct Case {
        std::string aircraft;
        std::string name;
        std::string folder;
    };
    const Case cases[] = {
        {"Aircraft/Laminar Research/Cessna 172SP/Cessna_172SP.acf", "Cessna_172SP",
         "Aircraft/Laminar Research/Cessna 172SP/"},
        {"Aircraft/B737/B737.new.acf", "B737", "Aircraft/B737/"},
        {"Aircraft/NoDot/NoDot", "NoDot", "Aircraft/NoDot/"},
    };
    for (const Case& c : cases) {
        host.setAircraft(c.aircraft);
        takeAircraftFromXPlane();
        EXPECT_EQ(configuredAircraftName(), c.name) << c.aircraft;
        EXPECT_EQ(configuredAircraftFolder(), host.root() + c.folder);
        EXPECT_EQ(configuredAircraftFile("Tovenal-SD_", ".json"),
                  host.root() + c.folder + "Tovenal-SD_" + c.name + ".json");
    }
}

TEST_F(ConfiguredAircraftTest, AnotherAircraftLoadedChangesNothingUntilItIsTaken) {
    host.setAircraft("Aircraft/Demo/Demo.acf");
    takeAircraftFromXPlane();
    host.setAircraft("Aircraft/Other/Other.acf");
    EXPECT_EQ(configuredAircraftFile("X-Keys_", ".json"), host.root() + "Aircraft/Demo/X-Keys_Demo.json");
    takeAircraftFromXPlane();
    EXPECT_EQ(configuredAircraftFile("X-Keys_", ".json"), host.root() + "Aircraft/Other/X-Keys_Other.json");
}

TEST_F(ConfiguredAircraftTest, BeforeTheFirstTakeXPlanesAircraftIsNamed) {
    host.setAircraft("Aircraft/Demo/Demo.acf");
    takeAircraftFromXPlane();
    forgetConfiguredAircraft();
    host.setAircraft("Aircraft/Other/Other.acf");
    EXPECT_EQ(configuredAircraftName(), "Other");
    EXPECT_EQ(configuredAircraftFolder(), host.root() + "Aircraft/Other/");
}

} // namespace
