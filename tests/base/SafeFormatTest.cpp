/*
 * Checks that formatNumber prints one double through a caller's printf-style format when that
 * format holds exactly one numeric directive with bounded width and precision, and otherwise
 * prints through the default format given as the last argument. A parameterized table covers the
 * string form. Separate tests cover cutting in the buffer form, wide output in the string form, a
 * refused default, the three kinds classifyNumberFormat reports, and a process locale that uses a
 * decimal comma.
 */
#include "plugin/base/SafeFormat.h"
#include "tests/model/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// One table row: the format tried, the value printed, and the text expected with "%f" as the
// default.
struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};

class SafeFormatCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SafeFormatCases, PrintsOrFallsBack) {
    const FormatCase& c = GetParam();
    // The format is streamed on failure so a failing row names itself.
    EXPECT_EQ(formatNumber(std::string(c.format), c.value, "%f"), c.expected) << c.format;
}

// Integer directives get the value converted: -1.7 truncates to -1, 1e300 clamps to INT_MAX and
// NaN gives 0. Every refused row falls back to "%f", which is why 65 under "%c" prints
// "65.000000".
INSTANTIATE_TEST_SUITE_P(
    Formats, SafeFormatCases,
    ::testing::Values(
        // accepted
        FormatCase{"%.2f", 3.14159, "3.14"}, FormatCase{"%f", 3.14159, "3.141590"},
        FormatCase{"%5.1f", 3.14159, "  3.1"}, FormatCase{"%-6.1fkt", 3.14159, "3.1   kt"},
        FormatCase{"Alt %+08.2f ft", 12.5, "Alt +0012.50 ft"}, FormatCase{"%d", -1.7, "-1"},
        FormatCase{"%05d", 42, "00042"}, FormatCase{"%x", 255, "ff"}, FormatCase{"%.3e", 1234.5, "1.234e+03"},
        FormatCase{"%g", 0.5, "0.5"}, FormatCase{"%lf", 2, "2.000000"}, FormatCase{"100%% %d", 7, "100% 7"},
        FormatCase{"%d", 1e300, "2147483647"}, FormatCase{"%d", NAN, "0"},
        // refused: the default is used
        FormatCase{"%s", 1, "1.000000"}, FormatCase{"%n", 1, "1.000000"}, FormatCase{"%s%n", 1, "1.000000"},
        FormatCase{"%d %d", 1, "1.000000"}, FormatCase{"no directive", 1, "1.000000"},
        FormatCase{"%*d", 1, "1.000000"}, FormatCase{"%.*f", 1, "1.000000"}, FormatCase{"%ld", 1, "1.000000"},
        FormatCase{"%lld", 1, "1.000000"}, FormatCase{"%1234f", 1, "1.000000"},
        FormatCase{"%.1234f", 1, "1.000000"}, FormatCase{"%", 1, "1.000000"},
        FormatCase{"%%f", 1, "1.000000"}, FormatCase{"abc %", 1, "1.000000"}, FormatCase{"%p", 1, "1.000000"},
        FormatCase{"%c", 65, "65.000000"}, FormatCase{"%10$f", 1, "1.000000"}));

TEST(SafeFormat, BufferOutputIsCutAndTerminated) {
    char buffer[8];
    // An 8-byte buffer holds 7 characters and the terminator, so "123.456789" is cut to "123.456".
    // The returned length is the 7 stored, not the 10 the whole text needs.
    const std::size_t length = formatNumber(buffer, sizeof buffer, "%.6f", 123.456789, "%f");
    EXPECT_EQ(length, 7u);
    EXPECT_STREQ(buffer, "123.456");
}

TEST(SafeFormat, WideOutputIsWholeInText) {
    // A width of 200 is within the bound that refuses "%1234f", and the string form returns all
    // 200 characters, padded on the left.
    const std::string text = formatNumber(std::string("%200.3f"), 1.5, "%f");
    EXPECT_EQ(text.size(), 200u);
    EXPECT_EQ(text.substr(195), "1.500");
}

TEST(SafeFormat, RefusedDefaultPrintsNothing) {
    char buffer[16] = "untouched";
    // When the default "%s" is refused too, nothing is printed: 0 is returned and the buffer's
    // earlier text is replaced by an empty string.
    EXPECT_EQ(formatNumber(buffer, sizeof buffer, "%s", 1.0, "%s"), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST(SafeFormat, IntegerAndRealKinds) {
    EXPECT_EQ(classifyNumberFormat("%5.1f"), NumberFormatKind::Real);
    EXPECT_EQ(classifyNumberFormat("%3d"), NumberFormatKind::Integer);
    // A directive without its conversion letter is refused, and so is a null format.
    EXPECT_EQ(classifyNumberFormat("%5.1"), NumberFormatKind::Refused);
    EXPECT_EQ(classifyNumberFormat(nullptr), NumberFormatKind::Refused);
}

TEST(SafeFormat, WritesAPointWhateverTheProcessLocale) {
    DecimalCommaLocale locale;
    // The test is skipped where no locale with a decimal comma can be set.
    if (!locale.isActive())
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    EXPECT_EQ(formatNumber(std::string("%.2f"), 3.14159, "%f"), "3.14");
}

} // namespace
