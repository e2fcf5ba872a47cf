/*
 * Checks the C-string and std::string helpers: bounded copies, tokenising, trimming and stripping
 * white space, and replacing characters and substrings. It also covers dropping empty lines,
 * upper-casing, case-blind search and grouping digits with commas. Several cases hold bytes above
 * 0x7F to show that the helpers keep them as ordinary, non-white, unchanged characters.
 */
#include "plugin/base/Utilities.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(StrlcpyTest, CopiesWhatFitsAndReturnsTheSourceLength) {
    struct Case {
        const char* source;
        size_t size;
        std::string copied;
    };
    // At most size-1 characters are copied, then a terminator, so "hello" into 3 gives "he". The
    // return is the source's strlen whatever fits, so comparing it with size shows a cut.
    const Case cases[] = {
        {"hello", 3, "he"},      {"hello", 5, "hell"}, {"hello", 6, "hello"},
        {"hello", 100, "hello"}, {"", 1, ""},          {"hello", 1, ""},
    };
    for (const Case& c : cases) {
        char buffer[8];
        // Filling with 'Z' first lets the check below see whether the byte at index size was
        // written.
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(strlcpy(buffer, c.source, c.size), std::strlen(c.source));
        EXPECT_EQ(std::string(buffer), c.copied) << c.source << " into " << c.size;
        if (c.size < sizeof buffer) {
            EXPECT_EQ(buffer[c.size], 'Z') << "wrote past size " << c.size;
        }
    }
}

TEST(StrlcpyTest, SizeZeroWritesNothing) {
    char buffer[4] = {'Z', 'Z', 'Z', '\0'};
    // With size 0 nothing is written, not even a terminator, yet the source length 3 is still
    // returned.
    EXPECT_EQ(strlcpy(buffer, "abc", 0), 3u);
    EXPECT_STREQ(buffer, "ZZZ");
}

TEST(CopyFilePathTest, CutsAtThePathBufferSize) {
    // A source 10 longer than kPathBufferSize is cut to kPathBufferSize-1 characters plus a
    // terminator. The byte at kPathBufferSize stays 'Z', so the copy is bounded by
    // kPathBufferSize, not by the larger destination.
    const std::string longPath(kPathBufferSize + 10, 'p');
    std::vector<char> destination(kPathBufferSize + 20, 'Z');
    EXPECT_EQ(copyFilePath(longPath.c_str(), destination.data()), longPath.size());
    EXPECT_EQ(std::strlen(destination.data()), kPathBufferSize - 1);
    EXPECT_EQ(destination[kPathBufferSize], 'Z');
}

TEST(NextTokenTest, ReturnsEmptyTokensBetweenAdjacentDelimiters) {
    char text[] = "a,,b";
    // nextToken moves the cursor past each delimiter and sets it to null after the last token,
    // after which it returns null. Adjacent delimiters yield an empty token between them.
    char* cursor = text;
    EXPECT_STREQ(nextToken(&cursor, ","), "a");
    EXPECT_STREQ(nextToken(&cursor, ","), "");
    EXPECT_STREQ(nextToken(&cursor, ","), "b");
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(nextToken(&cursor, ","), nullptr);
}

TEST(NextTokenTest, AnyDelimiterOfTheSetEndsAToken) {
    char text[] = "x;y z;";
    char* cursor = text;
    EXPECT_STREQ(nextToken(&cursor, "; "), "x");
    EXPECT_STREQ(nextToken(&cursor, "; "), "y");
    EXPECT_STREQ(nextToken(&cursor, "; "), "z");
    // A trailing delimiter leaves one empty last token before the cursor becomes null.
    EXPECT_STREQ(nextToken(&cursor, "; "), "");
    EXPECT_EQ(cursor, nullptr);
}

TEST(TrimWhitespaceTest, BlanksOnlyLeaveTheBufferUnchanged) {
    char text[] = "   ";
    // For all-blank text the returned pointer is at the terminator, and no byte is changed,
    // including the terminator at index 3.
    EXPECT_EQ(trimWhitespace(text), text + 3);
    EXPECT_EQ(std::memcmp(text, "   ", 4), 0);
}

TEST(TrimWhitespaceTest, CutsBothEnds) {
    char text[] = "  x  ";
    // Leading blanks are skipped by moving the pointer, and trailing ones are cut by a terminator
    // written into the buffer at index 3.
    char* trimmed = trimWhitespace(text);
    EXPECT_EQ(trimmed, text + 2);
    EXPECT_STREQ(trimmed, "x");
    char mixed[] = "\t\r\n a b \n";
    EXPECT_STREQ(trimWhitespace(mixed), "a b");
}

TEST(TrimWhitespaceTest, BytesAboveAsciiAreNotWhiteSpace) {
    // The three bytes above 0x7F stay, 0xA0 included, so only ASCII white space is trimmed.
    char text[] = " \xc3\xa9\xa0 ";
    EXPECT_STREQ(trimWhitespace(text), "\xc3\xa9\xa0");
}

TEST(RemoveWhitespaceTest, DropsEveryWhiteCharacter) {
    char destination[32];
    // Every white character is dropped wherever it sits, and bytes above 0x7F are kept. No size is
    // passed, so destination must be large enough.
    removeWhitespace(destination, " a\tb \nc\xc3\xa9 ");
    EXPECT_STREQ(destination, "abc\xc3\xa9");
    removeWhitespace(destination, "   ");
    EXPECT_STREQ(destination, "");
}

TEST(ReplaceCharTest, ReplacesInPlaceOrCutsAtZero) {
    char slashes[] = "a\\b\\c";
    // The buffer is changed in place and returned. Replacing '\n' with '\0' ends the string at the
    // first newline, and the later bytes, including the second newline, stay as they were. Null in
    // gives null out.
    EXPECT_STREQ(replaceChar(slashes, '\\', '/'), "a/b/c");
    char lines[] = "ab\ncd\nef";
    EXPECT_STREQ(replaceChar(lines, '\n', '\0'), "ab");
    EXPECT_STREQ(lines + 3, "cd\nef");
    EXPECT_EQ(replaceChar(nullptr, 'a', 'b'), nullptr);
}

TEST(ReplaceAllTest, ReplacesNonOverlappingOccurrencesLeftToRight) {
    struct Case {
        std::string text, from, to, expected;
    };
    // Matches are taken left to right without overlap, so "aaa" with "aa" gives "ba". Inserted
    // text is not searched again, so "x" to "xx" ends, and an empty from leaves the text as it is.
    const Case cases[] = {
        {"a.b.c", ".", "/", "a/b/c"}, {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "b", "ba"},     {"abc", "b", "", "ac"},
        {"x", "x", "xx", "xx"},       {"{lat} {lat}", "{lat}", "51.5", "51.5 51.5"},
        {"", "a", "b", ""},           {"abc", "", "X", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replaceAll(c.text, c.from, c.to), c.expected) << c.text << " " << c.from << " " << c.to;
    }
}

TEST(WithoutEmptyLinesTest, KeepsTheLinesWithTextJoinedAndNoFinalLineFeed) {
    // A line holding only "\r" is dropped as empty, while a line holding a blank is kept. Kept
    // lines are joined by "\n", with none after the last.
    EXPECT_EQ(withoutEmptyLines("Error in key 0:\n[ERROR] a\n\n\n[ERROR] b\n\n"), "Error in key 0:\n[ERROR] a\n[ERROR] b");
    EXPECT_EQ(withoutEmptyLines("one\r\n\r\ntwo"), "one\r\ntwo");
    EXPECT_EQ(withoutEmptyLines("\n\n"), "");
    EXPECT_EQ(withoutEmptyLines(" \n"), " ") << "a blank is text";
}

TEST(UpperCaseTest, InPlaceAndCopy) {
    char text[] = "sim/Lights 1\xe9";
    // Only ASCII letters change; digits, blanks, slashes and the byte 0xE9 stay.
    EXPECT_STREQ(toUpperInPlace(text), "SIM/LIGHTS 1\xe9");
    EXPECT_EQ(toUpperString("abc\xe9z"), "ABC\xe9Z");
    EXPECT_EQ(toUpperString(""), "");
    // A null pointer gives an empty string.
    EXPECT_EQ(toUpperString(nullptr), "");
}

TEST(ContainsIgnoreCaseTest, Table) {
    struct Case {
        std::string text, needle;
        bool expected;
    };
    // An empty needle matches any non-empty text but not empty text; a byte above 0x7F matches
    // itself.
    const Case cases[] = {
        {"Hello", "LL", true},     {"Hello", "hello", true},
        {"Hello", "", true},       {"", "", false},
        {"", "a", false},          {"Hello", "lo!", false},
        {"abc", "ABCD", false},    {"sim/cockpit2/Radios", "COCKPIT2/radios", true},
        {"caf\xe9", "\xe9", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(containsIgnoreCase(c.text, c.needle), c.expected) << c.text << " / " << c.needle;
    }
}

TEST(FormatThousandsTest, GroupsDigitsInThrees) {
    struct Case {
        int value;
        std::string text;
    };
    // INT_MIN is included because its magnitude does not fit an int; it must still be grouped like
    // any other value.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1000, "-1,000"},
        {-999999, "-999,999"},
        {-123456, "-123,456"},
        {1234567, "1,234,567"},
        {-7, "-7"},
        {INT_MAX, "2,147,483,647"},
        {INT_MIN, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatThousands(c.value), c.text);
    }
}

} // namespace
