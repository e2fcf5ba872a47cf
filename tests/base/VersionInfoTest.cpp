/*
 * Checks VersionInfo: the program's own version, parsing of dotted text, the display text, the
 * check that a saved version is not newer than a program version, and conversion to and from JSON.
 * The fromJson cases trace how far reading gets before a fault and what each field holds
 * afterwards.
 */
#include "plugin/base/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// The trailing blank and newline are part of the text fromJson returns.
const std::string kReadError = "Unexpected error reading Tovenal Version \n";

// Builds a VersionInfo field by field, starting from a default-constructed one.
VersionInfo version(int major, int minor, int point, int beta, const std::string& tag = "") {
    VersionInfo v;
    v.Major = major;
    v.Minor = minor;
    v.Point = point;
    v.Beta = beta;
    v.Tag = tag;
    return v;
}

TEST(VersionInfoTest, ProgramVersion) {
    const VersionInfo program;
    EXPECT_EQ(program.Major, 1);
    EXPECT_EQ(program.Minor, 6);
    EXPECT_EQ(program.Point, 1);
    EXPECT_EQ(program.Beta, 0);
    EXPECT_EQ(program.Tag, "");
    // A beta of 0 is shown as "Final", and the text keeps a trailing blank where the tag is empty.
    EXPECT_EQ(program.toString(), "1.6.1 Final ");
    EXPECT_STREQ(buildVersionText(), "Tovenal 1.6.1 Final ");
}

TEST(VersionInfoTest, ParsesDottedText) {
    struct Case {
        const char* text;
        int major, minor, point, beta;
    };
    // Each dot-separated part is read as a number. A part that does not parse, such as "x", or one
    // too large for an int gives 0 without disturbing the others, and absent parts are 0.
    const Case cases[] = {
        {"1.6.1.0", 1, 6, 1, 0}, {"2.0.3.7", 2, 0, 3, 7}, {"3.4", 3, 4, 0, 0},
        {"", 0, 0, 0, 0},        {"x.5.y.2", 0, 5, 0, 2}, {"99999999999.1.1.1", 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const VersionInfo v(c.text);
        EXPECT_EQ(v.Major, c.major) << c.text;
        EXPECT_EQ(v.Minor, c.minor) << c.text;
        EXPECT_EQ(v.Point, c.point) << c.text;
        EXPECT_EQ(v.Beta, c.beta) << c.text;
    }
}

TEST(VersionInfoTest, ToStringNamesFinalOrBeta) {
    EXPECT_EQ(version(1, 2, 3, 0, "x").toString(), "1.2.3 Final x");
    EXPECT_EQ(version(1, 2, 3, 4, "x").toString(), "1.2.3 beta 4 x");
    EXPECT_EQ(version(1, 2, 3, 4).toString(), "1.2.3 beta 4 ");
}

TEST(VersionInfoTest, IsNotNewerThanProgram) {
    struct Case {
        VersionInfo file;
        bool readable;
    };
    // Against the final program version 1.6.1, any 1.6.1 beta counts as not newer, even beta 1000,
    // and so does anything below 1.6.1; 1.6.2 and above are refused.
    const Case cases[] = {
        {version(1, 6, 0, 9), true},  {version(1, 6, 1, 3), true},    {version(1, 6, 1, 0), true},
        {version(1, 5, 99, 0), true}, {version(0, 99, 99, 99), true}, {version(1, 6, 2, 0), false},
        {version(1, 7, 0, 0), false}, {version(2, 0, 0, 0), false},   {version(1, 6, 1, 1000, "rc"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.file.isNotNewerThanProgram(), c.readable) << c.file.toString();
    }
}

TEST(VersionInfoTest, ABetaProgramReadsItsOwnAndEarlierBetas) {
    // For a beta program the beta number is compared: beta 4 of 2.0.0 is newer than beta 3, while
    // a final 1.9.9 is older.
    const VersionInfo program = version(2, 0, 0, 3);
    EXPECT_TRUE(version(2, 0, 0, 2).isNotNewerThan(program));
    EXPECT_TRUE(version(2, 0, 0, 3).isNotNewerThan(program));
    EXPECT_FALSE(version(2, 0, 0, 4).isNotNewerThan(program));
    EXPECT_TRUE(version(1, 9, 9, 0).isNotNewerThan(program));
}

TEST(VersionInfoTest, JsonRoundTrip) {
    const VersionInfo original = version(1, 2, 3, 4, "tag text");
    const json saved = original.toJson();
    EXPECT_EQ(saved, json::parse(R"({"Major":1,"Minor":2,"Point":3,"Beta":4,"Tag":"tag text"})"));
    // Starting from other values shows that fromJson overwrites every field, Tag included.
    VersionInfo read = version(9, 9, 9, 9, "old");
    EXPECT_EQ(read.fromJson(saved), "");
    EXPECT_EQ(read.toString(), "1.2.3 beta 4 tag text");
}

struct FromJsonCase {
    const char* text;
    std::string error;
    int major, minor, point, beta;
    std::string tag;
};

// Fields are read in the order Major, Minor, Point, Beta, Tag, and reading stops at the first
// fault; the fields not yet read end as 0 or empty. Fractions are cut toward zero, and a missing
// Beta, a missing Tag or a non-string Tag gives no error. A string, boolean or null field, a value
// outside int, and a non-object document are faults.
const FromJsonCase kFromJsonCases[] = {
    {R"({"Major":1,"Minor":6,"Point":0,"Beta":2})", "", 1, 6, 0, 2, ""},
    {R"({"Major":1,"Minor":6,"Point":0,"Beta":2,"Tag":5})", "", 1, 6, 0, 2, ""},
    {R"({"Major":1.9,"Minor":-2.7,"Point":3,"Beta":0})", "", 1, -2, 3, 0, ""},
    {R"({"Major":1,"Minor":6,"Point":1})", kReadError, 1, 6, 1, 0, ""},
    {R"({"Major":1,"Minor":"6","Point":1,"Beta":0,"Tag":"t"})", kReadError, 1, 0, 0, 0, ""},
    {R"({"Major":true,"Minor":6,"Point":1,"Beta":0})", kReadError, 0, 0, 0, 0, ""},
    {R"({"Major":1,"Minor":6,"Point":null,"Beta":0})", kReadError, 1, 6, 0, 0, ""},
    {R"({"Major":3000000000,"Minor":6,"Point":1,"Beta":0})", kReadError, 0, 0, 0, 0, ""},
    {R"({"Major":-3000000000,"Minor":6,"Point":1,"Beta":0})", kReadError, 0, 0, 0, 0, ""},
    {R"({"Major":1e30,"Minor":6,"Point":1,"Beta":0})", kReadError, 0, 0, 0, 0, ""},
    {R"({})", kReadError, 0, 0, 0, 0, ""},
    {R"([1,6,1,0])", kReadError, 0, 0, 0, 0, ""},
    {R"("1.6.1")", kReadError, 0, 0, 0, 0, ""},
};

TEST(VersionInfoTest, FromJsonKeepsWhatWasReadBeforeAFault) {
    for (const FromJsonCase& c : kFromJsonCases) {
        // Each case starts from 9s and "old", so the expected zeros show that fromJson cleared the
        // fields rather than leaving them.
        VersionInfo v = version(9, 9, 9, 9, "old");
        EXPECT_EQ(v.fromJson(json::parse(c.text)), c.error) << c.text;
        EXPECT_EQ(v.Major, c.major) << c.text;
        EXPECT_EQ(v.Minor, c.minor) << c.text;
        EXPECT_EQ(v.Point, c.point) << c.text;
        EXPECT_EQ(v.Beta, c.beta) << c.text;
        EXPECT_EQ(v.Tag, c.tag) << c.text;
    }
}

} // namespace
