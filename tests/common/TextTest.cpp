/*
 * Checks the small text helpers: random hex ids, decimal formatting, the digit-only test, and
 * conversion of mixed or legacy bytes to UTF-8.
 */
#include "common/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace {

TEST(GenerateUuidTest, GivesTheAskedNumberOfLowerCaseHexDigits) {
    // Zero is an accepted length and gives an empty id.
    for (uint64_t n : {0u, 1u, 32u, 100u}) {
        const std::string id = generate_uuid(n);
        EXPECT_EQ(id.size(), n);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
}

TEST(GenerateUuidTest, IdsDifferAndUseEveryDigit) {
    std::set<std::string> ids;
    std::set<char> digits;
    for (int i = 0; i < 100; ++i) {
        const std::string id = generate_uuid(32);
        ids.insert(id);
        digits.insert(id.begin(), id.end());
    }
    EXPECT_EQ(ids.size(), 100u);
    // 3200 random digits in all make it near certain that each of the 16 appears, so a generator
    // that never yields some digit fails here.
    EXPECT_EQ(digits.size(), 16u);
}

TEST(ItoStringTest, WritesDecimalLikePrintf) {
    EXPECT_EQ(itoString(0), "0");
    EXPECT_EQ(itoString(-7), "-7");
    EXPECT_EQ(itoString(INT_MAX), "2147483647");
    // INT_MIN has no positive counterpart in int, so it cannot be written by printing its
    // negation.
    EXPECT_EQ(itoString(INT_MIN), "-2147483648");
}

TEST(IsNumberTest, AcceptsOnlyNonEmptyDigitTexts) {
    struct Case {
        std::string text;
        bool expected;
    };
    // Signs, points, spaces, letters and non-ASCII bytes are refused, and so is the empty text;
    // leading zeros are accepted.
    const Case cases[] = {
        {"", false},   {"0", true},    {"007", true},       {"1234567890", true},
        {"-1", false}, {"+1", false},  {"1.5", false},      {" 1", false},
        {"1 ", false}, {"12a", false}, {"\xd9\xa3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_number(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

TEST(LegacyTextTest, ValidUtf8StaysAndOtherBytesAreReadAsWindows1252) {
    struct Case {
        std::string text;
        bool valid;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain", true, "plain"},
        {"HDG \xc2\xb0", true, "HDG \xc2\xb0"},
        {"HDG \xb0", false, "HDG \xc2\xb0"},                     // degree sign
        {"\x80 \x9f", false, "\xe2\x82\xac \xc5\xb8"},           // euro sign, Y with diaeresis
        {"\x81", false, "\xef\xbf\xbd"},                         // undefined in the code page
        {"\xc0\xaf", false, "\xc3\x80\xc2\xaf"},                 // an overlong '/'
        {"\xed\xa0\x80", false, "\xc3\xad\xc2\xa0\xe2\x82\xac"}, // a surrogate
        {"\xf4\x90\x80\x80", false, "\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac"}, // past U+10FFFF
        {"\xe2\x82", false, "\xc3\xa2\xe2\x80\x9a"},                                 // cut short
        {"\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
        EXPECT_EQ(utf8FromLegacyText(c.text), c.utf8) << c.text;
        // Whatever the input, the output must itself be valid UTF-8. Valid input comes back
        // unchanged, and even the mixed rows convert fully.
        EXPECT_TRUE(isValidUtf8(utf8FromLegacyText(c.text))) << c.text;
    }
}

} // namespace
