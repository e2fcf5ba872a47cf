/*
 * Checks the utilities that touch the operating system or do plain arithmetic: whether a file
 * exists, time stamps, and the clipboard, including through the platform layer's failure switch.
 * It also checks angle conversion, heading wrapping, great-circle distance and destination points.
 * Distances come back in miles from a 3956-mile earth and are scaled to other units, while
 * destinationPoint works on a 6371 km sphere.
 */
#include "plugin/base/Utilities.h"

#include "platform/os/Clipboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

TEST(FileExistsTest, FilesYesFoldersAndMissingNo) {
    // The folder and file are made by hand and removed at the end; the blank in the file name
    // checks names with spaces.
    char folder[] = "/tmp/tovenal-utilities-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/a file.json";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    EXPECT_TRUE(fileExists(file));
    EXPECT_TRUE(fileExists(file.c_str()));
    // A folder is not a file, with or without a trailing slash. An empty name and a null pointer
    // also give false.
    EXPECT_FALSE(fileExists(std::string(folder)));
    EXPECT_FALSE(fileExists(std::string(folder) + "/"));
    EXPECT_FALSE(fileExists(std::string(folder) + "/missing.json"));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(fileExists(static_cast<const char*>(nullptr)));

    std::remove(file.c_str());
    rmdir(folder);
}

TEST(TimeStampTest, HasTheSaveNameLayout) {
    // The expected layout is four digits, two and two separated by dashes, then an underscore and
    // six digits.
    EXPECT_TRUE(std::regex_match(getTimeStamp(), std::regex(R"(\d{4}-\d{2}-\d{2}_\d{6})"))) << getTimeStamp();
}

class ClipboardTextTest : public ::testing::Test {
  protected:
    // Clears the failure switch after each test, so a failing test does not leave the clipboard
    // failing for later ones.
    void TearDown() override { os::setClipboardFailing(false); }
};

TEST_F(ClipboardTextTest, SetThenGet) {
    EXPECT_NE(setClipboardText("sim/lights/beacon_lights_toggle"), 0);
    EXPECT_EQ(getClipboardText(), "sim/lights/beacon_lights_toggle");
}

TEST_F(ClipboardTextTest, FailedOpenGivesEmptyTextAndZero) {
    ASSERT_NE(setClipboardText("kept"), 0);
    // While the switch is on, reads give empty text and writes return 0 without replacing the held
    // text; "kept" is back once the switch is off.
    os::setClipboardFailing(true);
    EXPECT_EQ(getClipboardText(), "");
    EXPECT_EQ(setClipboardText("lost"), 0);
    os::setClipboardFailing(false);
    EXPECT_EQ(getClipboardText(), "kept");
}

TEST(AngleTest, ConversionsAndOneWrapHeading) {
    EXPECT_FLOAT_EQ(degreesToRadians(180), 3.1415925f);
    EXPECT_FLOAT_EQ(radiansToDegrees(1), 57.295776f);
    struct Case {
        float heading, expected;
    };
    // Only one turn is added or removed: 725 becomes 365 and -400 becomes -40, so an input more
    // than one turn outside 0 to 360 stays outside it. 360 maps to 0.
    const Case cases[] = {{-30, 330}, {725, 365}, {0, 0}, {359.5f, 359.5f}, {360, 0}, {-400, -40}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(normalizeHeading(c.heading), c.expected) << c.heading;
    }
}

TEST(DistanceTest, SamePointIsZeroInEveryUnit) {
    // 'x' is none of the unit letters, yet the zero distance holds for it too.
    for (const char unit : {'M', 'K', 'N', 'x'}) {
        EXPECT_EQ(distanceBetween(47.45, -122.31, 47.45, -122.31, unit), 0.0) << unit;
    }
}

TEST(DistanceTest, UnitsScaleTheMiles) {
    // One degree of longitude on the equator.
    const double miles = distanceBetween(0, 0, 0, 1, 'M');
    // 3956 miles times one degree in radians (0.0174533) is about 69.05 miles.
    EXPECT_NEAR(miles, 3956 * 0.0174533, 0.01);
    // K multiplies the miles by exactly 1.609344 and N by 0.868976, hence the exact double
    // comparison.
    EXPECT_DOUBLE_EQ(distanceBetween(0, 0, 0, 1, 'K'), miles * 1.609344);
    EXPECT_DOUBLE_EQ(distanceBetween(0, 0, 0, 1, 'N'), miles * 0.868976);
}

// Antipodal points push h to or just past 1; the distance must stay half the circumference,
// never NaN.
TEST(DistanceTest, AntipodesGiveHalfTheCircumference) {
    // Half the circumference of a 3956-mile sphere, about 12428 miles; the 1-mile slack covers the
    // rounding of pi.
    const double halfCircle = 3956 * 3.14159265;
    const double pairs[][4] = {
        {0, 0, 0, 180},
        {90, 0, -90, 0},
        {45, 10, -45, -170},
        {-58.677720307112907, 75.204993522225038, 58.67772111515238, 255.20498828732266}, // h rounds above 1
        {89.337118319529125, -38.631446651886257, -89.337118248704968, 141.36855045853673},
    };
    for (const auto& p : pairs) {
        const double miles = haversineMiles(p[0], p[1], p[2], p[3]);
        EXPECT_FALSE(std::isnan(miles));
        EXPECT_NEAR(miles, halfCircle, 1.0) << p[0] << "," << p[1] << " to " << p[2] << "," << p[3];
    }
}

TEST(DestinationPointTest, MovesAlongTheBearing) {
    double lat = 0;
    double lon = 0;
    // 111.19 km is one degree on a 6371 km sphere.
    destinationPoint(0, 0, lat, lon, 0, 111.19);
    EXPECT_NEAR(lat, 1.0, 1e-3);
    EXPECT_NEAR(lon, 0.0, 1e-6);
    // lat and lon are outputs only; each call overwrites them from the start point it is given, so
    // the calls do not chain.
    destinationPoint(0, 0, lat, lon, 90, 111.19);
    EXPECT_NEAR(lat, 0.0, 1e-3);
    EXPECT_NEAR(lon, 1.0, 1e-3);
    // A zero distance leaves the start point, whatever the bearing.
    destinationPoint(50, 10, lat, lon, 123, 0);
    EXPECT_NEAR(lat, 50, 1e-4);
    EXPECT_NEAR(lon, 10, 1e-4);
}

TEST(DestinationPointTest, LongitudeIsNotWrapped) {
    double lat = 0;
    double lon = 0;
    // Going east by one degree from 179.5 gives 180.5 rather than -179.5.
    destinationPoint(0, 179.5, lat, lon, 90, 111.19);
    EXPECT_NEAR(lon, 180.5, 1e-3);
}

TEST(DestinationPointTest, AgreesWithDistanceBetween) {
    double lat = 0;
    double lon = 0;
    // 250 km on the 6371 km sphere spans 250/6371 radians. distanceBetween turns that into
    // 250*3956/6371, about 155.2 miles, or about 249.8 km, and the 0.5 km slack covers the radius
    // gap.
    destinationPoint(47.45, -122.31, lat, lon, 37, 250);
    // The two functions use different earth radii (3956 miles against 6371 km).
    EXPECT_NEAR(distanceBetween(47.45, -122.31, lat, lon, 'K'), 250 * 3956 * 1.609344 / 6371, 0.5);
}

} // namespace
