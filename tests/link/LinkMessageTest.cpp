/*
 * Checks the JSON layer of the link: a pre-scan that measures nesting depth and the longest string
 * without fully parsing, then parseLinkText, which rejects invalid, empty or too-deep texts. It
 * also checks linkMessageText as a compact writer, and readers that return an empty optional for a
 * wrong type or an out-of-range number. The last test covers group messages, whose Messages object
 * is keyed by index.
 */
#include "common/LinkMessage.h"

#include "common/LinkProtocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using nlohmann::json;

// Depth counts the open { and [ outside strings; an escaped quote does not end a string, and a
// bare top-level string has depth 0.
TEST(LinkMessage, JsonDepthIgnoresBracketsInStrings) {
    EXPECT_EQ(linkJsonDepth("{}"), 1);
    EXPECT_EQ(linkJsonDepth("{\"a\":[1,{\"b\":2}]}"), 3);
    EXPECT_EQ(linkJsonDepth("{\"t\":\"[[[[{{{\"}"), 1);
    EXPECT_EQ(linkJsonDepth("{\"t\":\"\\\"[[[\"}"), 1);
    EXPECT_EQ(linkJsonDepth("\"{Hello}\""), 0);
}

// Keys count as strings too. Escapes are counted as raw bytes, so a\"bc is 5, and an unclosed
// string counts up to the end of the text.
TEST(LinkMessage, LongestStringCountsBytesAsWrittenUpToTheClosingQuote) {
    const struct {
        const char* text;
        size_t longest;
    } cases[] = {
        {"{}", 0},
        {"{\"Message\":\"Key Down\",\"Context\":\"k1\"}", 8},
        {"{\"t\":\"a\\\"bc\"}", 5},        // an escaped quote goes on
        {"{\"t\":\"ab\\\\\",\"u\":1}", 4}, // an escaped backslash ends before the quote
        {"{\"t\":\"unclosed", 8},
        {"[1,2,3]", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linkJsonLongestString(c.text), c.longest) << c.text;
    }
}

TEST(LinkMessage, ParsesOnlyValidAndShallowTexts) {
    EXPECT_TRUE(parseLinkText("{\"Message\":\"Key Down\",\"Context\":\"c\"}"));
    EXPECT_FALSE(parseLinkText("abc"));
    EXPECT_FALSE(parseLinkText(""));
    EXPECT_FALSE(parseLinkText("{\"Title\":\"\xff\xfe\"}")) << "invalid UTF-8";
    // One level past kLinkMaxJsonDepth is refused, while exactly that depth is accepted.
    const std::string deep =
        std::string(kLinkMaxJsonDepth + 1, '[') + std::string(kLinkMaxJsonDepth + 1, ']');
    EXPECT_FALSE(parseLinkText(deep));
    const std::string allowed = std::string(kLinkMaxJsonDepth, '[') + std::string(kLinkMaxJsonDepth, ']');
    EXPECT_TRUE(parseLinkText(allowed));
    // A million levels are refused before the parser or a dump ever sees them.
    EXPECT_FALSE(parseLinkText(std::string(1000000, '[')));
}

// Long string values are read apart from the rest (so a huge frame is not held several times
// over): the result is the parser's own, valid or not, wherever they stand.
TEST(LinkMessage, LongStringsReadAsTheParserReadsThem) {
    const std::string a(100000, 'a');
    const std::string b(70000, 'b');
    const std::string texts[] = {
        "{\"Message\":\"Update Full Image ID\",\"Base64\":\"" + a + "\",\"Context\":\"c\"}",
        "{\"" + a + "\" : \"" + b + "\", \"k\":\"v\"}",
        "{\"x\":[\"s\",\"" + a + "\",{\"y\":\"" + b + "\"},\"t\"],\"z\":\"" + b + "\"}",
        "[\"" + a + "\"]",
        "{\"t\":\"" + a + "\\\"" + b + "\"}",     // an escape: read by the parser
        "{\"t\":\"" + a + "\xc3\xa9" + b + "\"}", // UTF-8
        "{\"t\":\"" + a + "\xff" + b + "\"}",     // invalid UTF-8
        "{\"t\":\"" + a + "\t" + b + "\"}",       // a raw tab
        "{\"t\":\"" + a + "\",}",                 // not JSON
        "{\"t\":\"" + a,                          // unclosed
    };
    for (const std::string& text : texts) {
        // With exceptions off, nlohmann marks a failed parse as discarded; parseLinkText must
        // agree on validity and, when the text is valid, on the value.
        const json expected = json::parse(text, nullptr, false);
        const std::optional<json> parsed = parseLinkText(text);
        ASSERT_EQ(parsed.has_value(), !expected.is_discarded()) << text.substr(0, 60);
        if (parsed) {
            EXPECT_EQ(*parsed, expected) << text.substr(0, 60);
        }
    }
}

TEST(LinkMessage, WritesCompactWithMembersInByteOrder) {
    const json message{{"Message", "Key Down"}, {"Context", "ctx"}};
    // Members come out sorted, so "Context" precedes "Message", with no spaces.
    EXPECT_EQ(linkMessageText(message), "{\"Context\":\"ctx\",\"Message\":\"Key Down\"}");
}

TEST(LinkMessage, ReadsMembersStrictly) {
    const json m = json::parse(R"({"s":"text","i":-5,"big":4294967295,"huge":99999999999,"f":1.5,
                                   "b":true,"n":null,"neg":-1,"tooNeg":-2147483649})");
    EXPECT_EQ(linkString(m, "s"), "text");
    EXPECT_FALSE(linkString(m, "i"));
    EXPECT_FALSE(linkString(m, "missing"));
    EXPECT_EQ(linkInt32(m, "i"), -5);
    // 4294967295 is out of int32 range, so it is refused, though linkImageId accepts it below.
    EXPECT_FALSE(linkInt32(m, "big")) << "out of the 32-bit signed range";
    EXPECT_FALSE(linkInt32(m, "f")) << "not a whole number";
    EXPECT_FALSE(linkInt32(m, "s"));
    EXPECT_EQ(linkBool(m, "b"), true);
    EXPECT_FALSE(linkBool(m, "n"));
    EXPECT_EQ(linkImageId(m, "big"), UINT32_MAX);
    // The id reader accepts from -2147483648 to 4294967295, wrapping negatives: -1 becomes
    // UINT32_MAX, while -2147483649 and 99999999999 fall outside that range.
    EXPECT_EQ(linkImageId(m, "neg"), UINT32_MAX) << "a negative number is its unsigned twin";
    EXPECT_FALSE(linkImageId(m, "huge"));
    EXPECT_FALSE(linkImageId(m, "tooNeg"));
    EXPECT_FALSE(linkString(json::array(), "s")) << "not an object";
}

TEST(LinkMessage, GroupsKeepTheirOrderAndCount) {
    const json group = makeLinkGroupMessage({json{{"Message", "A"}}, json{{"Message", "B"}}});
    EXPECT_EQ(group["Message"], "Group Message");
    EXPECT_EQ(group["Messages"]["0"]["Message"], "A");
    EXPECT_EQ(group["Messages"]["1"]["Message"], "B");
    // The count is the number of members of an object, 0 for null, the size for an array and 1 for
    // any other value.
    EXPECT_EQ(linkGroupCount(group["Messages"]), 2u);
    EXPECT_EQ(linkGroupCount(json()), 0u);
    EXPECT_EQ(linkGroupCount(json::array({1, 2, 3})), 3u);
    EXPECT_EQ(linkGroupCount(json(5)), 1u);
    // An empty group still carries Messages, as an empty object rather than null.
    EXPECT_EQ(linkMessageText(makeLinkGroupMessage({})), "{\"Message\":\"Group Message\",\"Messages\":{}}");
}
