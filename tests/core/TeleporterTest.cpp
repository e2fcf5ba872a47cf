/*
 * Checks the teleporter's two moves and its identifier lookup by driving the plugin through
 * datarefs and commands on the test host. A move by bearing takes a distance, a magnetic bearing
 * and an elevation and applies them at once. A move by identifier is queued and runs on the next
 * frame. The fixture clears the teleporter before each test. It judges the result from the local
 * coordinates converted back to world ones, using great-circle helpers that work on a sphere of
 * mean Earth radius.
 */
#include "PluginFixture.h"

#include "plugin/core/Teleporter.h"

#include "XPLMGraphics.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Full double-precision pi, so the haversine and bearing helpers stay within the tests' 0.01 km
// and 0.05 degree tolerances.
constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadiusKm = 6371.0;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

struct Position {
    double latitude;
    double longitude;
    double elevation;
};

// Haversine distance: h is the squared half-chord, and 2R·asin(√h) turns it into the arc length in
// kilometres.
double kilometresBetween(const Position& a, const Position& b) {
    const double dLat = radians(b.latitude - a.latitude);
    const double dLon = radians(b.longitude - a.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(radians(a.latitude)) *
                                                                   std::cos(radians(b.latitude)) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusKm * std::asin(std::sqrt(h));
}

// Forward azimuth from a to b in degrees. Adding 360 before fmod maps atan2's (-180, 180] onto [0,
// 360), so -10 comes out as 350.
double initialBearing(const Position& a, const Position& b) {
    const double dLon = radians(b.longitude - a.longitude);
    const double y = std::sin(dLon) * std::cos(radians(b.latitude));
    const double x = std::cos(radians(a.latitude)) * std::sin(radians(b.latitude)) -
                     std::sin(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::cos(dLon);
    return std::fmod(std::atan2(y, x) * 180.0 / kPi + 360.0, 360.0);
}

class TeleporterTest : public PluginFixture {
  protected:
    // Frames run first so the plugin has loaded before clearTeleporter resets its state. Every
    // test then starts from the same place near 47.40, -122.30.
    void SetUp() override {
        PluginFixture::SetUp();
        host->runFrames(3);
        clearTeleporter();
        placeAircraft(47.40, -122.30);
    }

    void placeAircraft(double latitude, double longitude) {
        host->setDataRef("sim/flightmodel/position/latitude", latitude);
        host->setDataRef("sim/flightmodel/position/longitude", longitude);
    }

    Position aircraft() {
        return {host->getDataRef("sim/flightmodel/position/latitude"),
                host->getDataRef("sim/flightmodel/position/longitude"),
                host->getDataRef("sim/flightmodel/position/elevation")};
    }

    // Where the local position datarefs put the aircraft.
    Position localPosition() {
        // The move is checked from the local x/y/z datarefs rather than latitude/longitude, so the
        // result depends on the local position the plugin writes.
        Position p{};
        XPLMLocalToWorld(host->getDataRef("sim/flightmodel/position/local_x"),
                         host->getDataRef("sim/flightmodel/position/local_y"),
                         host->getDataRef("sim/flightmodel/position/local_z"), &p.latitude, &p.longitude,
                         &p.elevation);
        return p;
    }

    // Only strlen bytes are written at offset 0, with no terminator, so the text is sent exactly
    // as given, including spaces.
    void setIdentifier(const char* text) {
        XPLMSetDatab(XPLMFindDataRef("QNT/Tovenal/teleporter_icao"), const_cast<char*>(text), 0,
                     static_cast<int>(std::strlen(text)));
    }

    void addNavaid(XPLMNavType type, float latitude, float longitude, const char* id) {
        host->navaids().add({type, latitude, longitude, 0.0f, 0, 0.0f, id, id, true});
    }

    void teleportByBearing(int distance, int bearing, int elevation) {
        host->setDataRef("QNT/Tovenal/TeleportDistance", distance);
        host->setDataRef("QNT/Tovenal/TeleportBearing", bearing);
        host->setDataRef("QNT/Tovenal/TeleportElevation", elevation);
        host->commandOnce("QNT/Tovenal/Teleport_by_Bearing");
    }
};

// Distance 10 gives 18.52 km, which is 10 nautical miles. With a variation of -5, the magnetic 90
// is expected to become a true 95. Elevation 0 leaves the altitude unchanged.
TEST_F(TeleporterTest, BearingMoveFollowsTheTrueBearingForTheDistance) {
    host->setDataRef("sim/flightmodel/position/magnetic_variation", -5.0);
    const Position start = aircraft();
    teleportByBearing(10, 90, 0);
    const Position end = localPosition();
    EXPECT_NEAR(kilometresBetween(start, end), 18.52, 0.01);
    EXPECT_NEAR(initialBearing(start, end), 95.0, 0.05);
    EXPECT_NEAR(end.elevation, start.elevation, 1e-9);
}

// 10 minus a variation of 20 gives -10, which the test expects to wrap to a true 350.
TEST_F(TeleporterTest, TrueBearingWrapsBelowZero) {
    host->setDataRef("sim/flightmodel/position/magnetic_variation", 20.0);
    const Position start = aircraft();
    teleportByBearing(5, 10, 0);
    EXPECT_NEAR(initialBearing(start, localPosition()), 350.0, 0.05);
}

// 0 and 1 both keep the aircraft's own 250 m. 5000 is taken as feet: 5000 × 0.3048 = 1524 m.
TEST_F(TeleporterTest, ElevationZeroOrOneKeepsTheAircraftsOwn) {
    host->setDataRef("sim/flightmodel/position/elevation", 250.0);
    for (int feet : {0, 1}) {
        teleportByBearing(1, 0, feet);
        EXPECT_NEAR(localPosition().elevation, 250.0, 1e-9) << feet;
    }
    teleportByBearing(1, 0, 5000);
    EXPECT_NEAR(localPosition().elevation, 1524.0, 0.001);
}

// The expected latitudes differ from the 47.41 of the entries added here, so these added entries
// are not the ones picked. A four-letter VOR identifier is rejected, while a five-letter one is
// accepted.
TEST_F(TeleporterTest, ThreeLettersResolveToTheVorBeforeTheAirport) {
    addNavaid(xplm_Nav_Airport, 47.41f, -122.30f, "SEA");
    setIdentifier("SEA");
    ASSERT_TRUE(teleporterState().valid);
    EXPECT_NEAR(teleporterState().navaidLatitude, 47.4354, 1e-4);

    addNavaid(xplm_Nav_Fix, 47.41f, -122.30f, "KSEA");
    setIdentifier("KSEA");
    ASSERT_TRUE(teleporterState().valid);
    EXPECT_NEAR(teleporterState().navaidLatitude, 47.4490, 1e-4);

    addNavaid(xplm_Nav_VOR, 47.41f, -122.30f, "ABCD");
    setIdentifier("ABCD");
    EXPECT_FALSE(teleporterState().valid);
    setIdentifier("ELMAA");
    EXPECT_TRUE(teleporterState().valid);
}

// The invalid result must also show in the teleporter_icao_valid dataref as 0.
TEST_F(TeleporterTest, OnlyAnExactIdentifierIsAccepted) {
    setIdentifier("SE   ");
    EXPECT_FALSE(teleporterState().valid);
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/teleporter_icao_valid"), 0.0);
    setIdentifier(" S EA");
    EXPECT_TRUE(teleporterState().valid);
}

// Two VORs share a name. Each resolution picks the one nearer the aircraft's current position, so
// setting the same identifier again after a move changes the result.
TEST_F(TeleporterTest, ResolvingAgainFindsTheNearerNavaidOfTheSameName) {
    addNavaid(xplm_Nav_VOR, 10.0f, 10.0f, "XYZ");
    addNavaid(xplm_Nav_VOR, 20.0f, 20.0f, "XYZ");
    placeAircraft(10.1, 10.1);
    setIdentifier("XYZ");
    EXPECT_NEAR(teleporterState().navaidLatitude, 10.0, 1e-6);
    placeAircraft(19.9, 19.9);
    setIdentifier("XYZ");
    EXPECT_NEAR(teleporterState().navaidLatitude, 20.0, 1e-6);
}

// The command only sets pending, and the position stays put until runFrame carries out the move.
TEST_F(TeleporterTest, IcaoMoveRunsOnTheNextFrame) {
    setIdentifier("KBFI");
    ASSERT_TRUE(teleporterState().valid);
    const Position before = localPosition();
    host->commandOnce("QNT/Tovenal/Teleport_by_Icao");
    EXPECT_TRUE(teleporterState().pending);
    EXPECT_NEAR(localPosition().latitude, before.latitude, 1e-9);
    host->runFrame();
    EXPECT_FALSE(teleporterState().pending);
    EXPECT_NEAR(localPosition().latitude, 47.5300, 1e-4);
    EXPECT_NEAR(localPosition().longitude, -122.3019, 1e-4);
}

// An identifier that cannot be resolved clears pending on the next frame and leaves the position
// where it was.
TEST_F(TeleporterTest, IcaoMoveToAnUnknownIdentifierDoesNothing) {
    setIdentifier("QQQQ");
    const Position before = localPosition();
    host->commandOnce("QNT/Tovenal/Teleport_by_Icao");
    host->runFrame();
    EXPECT_FALSE(teleporterState().pending);
    EXPECT_NEAR(localPosition().latitude, before.latitude, 1e-9);
    EXPECT_NEAR(localPosition().longitude, before.longitude, 1e-9);
}

// A pending identifier move is cleared along with the inputs. The identifier goes back to five
// spaces, and the numbers and the distance dataref go back to zero.
TEST_F(TeleporterTest, ClearTeleporterRestoresTheStartingState) {
    setIdentifier("KBFI");
    host->setDataRef("QNT/Tovenal/TeleportDistance", 12);
    host->setDataRef("QNT/Tovenal/TeleportBearing", 45);
    host->setDataRef("QNT/Tovenal/TeleportElevation", 3000);
    host->commandOnce("QNT/Tovenal/Teleport_by_Icao");
    host->commandOnce("QNT/Tovenal/Clear_Teleporter");
    const TeleporterState& s = teleporterState();
    EXPECT_STREQ(s.identifier, "     ");
    EXPECT_EQ(s.distance + s.bearing + s.elevation, 0);
    EXPECT_FALSE(s.valid || s.pending);
    EXPECT_EQ(s.navaidLatitude, 0.0);
    EXPECT_EQ(host->getDataRef("QNT/Tovenal/teleporter_icao_distance"), 0.0);
}

} // namespace
