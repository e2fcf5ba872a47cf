#include "common/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace {

TEST(GenerateUuidTest, GivesTheAskedNumberOfLowerCaseHexDigits) {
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
    EXPECT_EQ(digits.size(), 16u);
}

TEST(ItoStringTest, WritesDecimalLikePrintf) {
    EXPECT_EQ(itoString(0), "0");
    EXPECT_EQ(itoString(-7), "-7");
    EXPECT_EQ(itoString(INT_MAX), "2147483647");
    EXPECT_EQ(itoString(INT_MIN), "-2147483648");
}

TEST(IsNumberTest, AcceptsOnlyNonEmptyDigitTexts) {
    struct Case {
        std::string text;
        bool expected;
    };
    const Case cases[] = {
        {"", false},   {"0", true},    {"007", true},       {"1234567890", true},
        {"-1", false}, {"+1", false},  {"1.5", false},      {" 1", false},
        {"1 ", false}, {"12a", false}, {"\xd9\xa3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_number(c.text), c.expected) << "\"" << c.text << "\"";
    }
}

} // namespace
