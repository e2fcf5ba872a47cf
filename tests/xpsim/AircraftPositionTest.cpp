// The aircraft's place as X-Plane keeps it: local coordinates that plugins write to move it,
// and the read-only latitude and longitude that follow.
#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "xpsim/Host.h"

#include <gtest/gtest.h>

namespace {

class AircraftPosition : public testing::Test {
  protected:
    // Looks up a name under sim/flightmodel/position/, recording a failure when it is missing but
    // still returning so the test carries on.
    XPLMDataRef find(const char* name) {
        XPLMDataRef ref = XPLMFindDataRef((std::string("sim/flightmodel/position/") + name).c_str());
        EXPECT_NE(ref, nullptr) << name;
        return ref;
    }

    double get(const char* name) { return XPLMGetDatad(find(name)); }

    // As a plugin does: through the SDK.
    void moveTo(double latitude, double longitude, double elevation) {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        // The SDK converts the place to local coordinates and the three local datarefs are
        // written; the tests then read latitude, longitude and elevation derived from them.
        XPLMWorldToLocal(latitude, longitude, elevation, &x, &y, &z);
        XPLMSetDatad(find("local_x"), x);
        XPLMSetDatad(find("local_y"), y);
        XPLMSetDatad(find("local_z"), z);
    }

    xpsim::Host host;
};

TEST_F(AircraftPosition, APluginWritingLocalCoordinatesMovesTheAircraft) {
    moveTo(48.25, -121.5, 2000.0);
    EXPECT_NEAR(get("latitude"), 48.25, 1e-9);
    EXPECT_NEAR(get("longitude"), -121.5, 1e-9);
    EXPECT_NEAR(get("elevation"), 2000.0, 1e-9);
    EXPECT_EQ(host.getDataRefText("sim/flightmodel/position/latitude"), "48.25");

    // One coordinate alone moves the aircraft along its axis only.
    XPLMSetDatad(find("local_x"), XPLMGetDatad(find("local_x")) + 1000.0);
    EXPECT_NEAR(get("latitude"), 48.25, 1e-9);
    // A larger longitude after adding 1000 to local_x shows that +x points east.
    EXPECT_GT(get("longitude"), -121.5);
}

TEST_F(AircraftPosition, APluginsWritesToLatitudeAndLongitudeAreIgnored) {
    const double x = get("local_x");
    const double z = get("local_z");
    // Writes of both widths are ignored: latitude and longitude stay at the host's starting place
    // and the local coordinates do not move.
    EXPECT_FALSE(XPLMCanWriteDataRef(find("latitude")));
    XPLMSetDatad(find("latitude"), 10.0);
    XPLMSetDataf(find("longitude"), 20.0f);
    EXPECT_NEAR(get("latitude"), 47.449, 1e-9);
    EXPECT_NEAR(get("longitude"), -122.3093, 1e-9);
    EXPECT_EQ(get("local_x"), x);
    EXPECT_EQ(get("local_z"), z);
}

TEST_F(AircraftPosition, TheHostPlacingTheAircraftMovesItsLocalCoordinates) {
    ASSERT_TRUE(host.setDataRef("sim/flightmodel/position/latitude", 47.5));
    ASSERT_TRUE(host.setDataRefText("sim/flightmodel/position/longitude", "-122"));
    ASSERT_TRUE(host.setDataRef("sim/flightmodel/position/elevation", 300.0));
    double latitude = 0.0;
    double longitude = 0.0;
    double elevation = 0.0;
    // Converting the local coordinates back must give the place the host set, including the
    // longitude set from the text "-122".
    XPLMLocalToWorld(get("local_x"), get("local_y"), get("local_z"), &latitude, &longitude, &elevation);
    EXPECT_NEAR(latitude, 47.5, 1e-9);
    EXPECT_NEAR(longitude, -122.0, 1e-9);
    EXPECT_NEAR(elevation, 300.0, 1e-9);

    // A write to one local coordinate keeps the others' place.
    XPLMSetDatad(find("local_y"), 500.0);
    EXPECT_NEAR(get("latitude"), 47.5, 1e-9);
    EXPECT_NEAR(get("longitude"), -122.0, 1e-9);
}

TEST_F(AircraftPosition, AMovedLocalFrameKeepsTheAircraftInPlace) {
    host.setLocalOrigin(47.0, -122.0);
    EXPECT_NEAR(get("latitude"), 47.449, 1e-9);
    // With the origin 0.449 degrees south of the aircraft, latitude is unchanged and local_z is
    // about -49982.45, the negative product shown.
    EXPECT_NEAR(get("local_z"), -(47.449 - 47.0) * 111319.49079327357, 1e-6) << "north is -z";
    // A later write to local_y must still leave latitude and longitude unchanged in the moved
    // frame.
    XPLMSetDatad(find("local_y"), 10.0);
    EXPECT_NEAR(get("latitude"), 47.449, 1e-9);
    EXPECT_NEAR(get("longitude"), -122.3093, 1e-9);
}

} // namespace
