/*
 * Checks dialLayoutRefusal, which takes a layout's JSON text and returns an empty string when the
 * layout is accepted, or else a sentence saying why it is refused. Each table row is wrapped into
 * an object with the id "test" and its own items text. The test then looks for the row's refusal
 * text anywhere inside the answer, so a row may pin a whole sentence or just its telling part.
 * Separate tests cover texts that are no layout at all, and how a very long member is shortened in
 * the reason.
 */
#include "common/DialLayout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// One row of the table. Its name becomes the test's name after each character that is not a letter
// or digit turns into an underscore, so names must stay distinct after that mapping.
struct LayoutCase {
    const char* name;
    const char* items; // the text of the "items" list
    const char* refusal; // a part of the reason; empty when a host draws the layout
};

// Rects are checked against a 200 x 100 strip. [0,0,200,100] fills it exactly and is accepted,
// while [1,0,200,10] ends at x 201 and [0,50,10,51] ends at y 101, each one pixel over. The
// overflow row uses widths near the 64-bit limits so that x plus width cannot be summed, and only
// item 0's refusal is looked for. A bar value given as the text "50" is refused, so the value must
// be a JSON number.
const LayoutCase kCases[] = {
    {"every type well formed",
     R"([{"key":"a","type":"text","rect":[0,0,200,10]},{"key":"b","type":"pixmap","rect":[0,10,48,48],"value":"x.png"},)"
     R"({"key":"c","type":"bar","rect":[60,10,100,6],"value":0},{"key":"d","type":"gbar","rect":[60,20,100,6],"value":42.5}])",
     ""},
    {"the whole strip", R"([{"key":"a","type":"pixmap","rect":[0,0,200,100]}])", ""},
    {"no items at all", "[]", ""},
    {"an unknown type", R"([{"key":"a","type":"text","rect":[0,0,9,9]},{"key":"b","type":"image","rect":[0,0,9,9]}])",
     R"(item 1 ("b") has the type "image", not text, pixmap, bar or gbar)"},
    {"no type", R"([{"key":"a","rect":[0,0,9,9]}])", R"(item 0 ("a") has the type none)"},
    {"a type that is no text", R"([{"key":"a","type":3,"rect":[0,0,9,9]}])", R"(item 0 ("a") has the type 3)"},
    {"a bar without value", R"([{"key":"v","type":"bar","rect":[0,0,9,9]}])",
     R"(item 0 ("v") is a bar without a numeric "value")"},
    {"a gbar without value", R"([{"key":"v","type":"gbar","rect":[0,0,9,9]}])",
     R"(item 0 ("v") is a gbar without a numeric "value")"},
    {"a bar whose value is text", R"([{"key":"v","type":"bar","rect":[0,0,9,9],"value":"50"}])",
     "is a bar without a numeric \"value\""},
    {"one pixel too wide", R"([{"key":"a","type":"text","rect":[1,0,200,10]}])",
     R"(item 0 ("a") has the rect [1,0,200,10], not four whole numbers [x, y, width, height] inside the 200 x 100 strip)"},
    {"one pixel too high", R"([{"key":"a","type":"text","rect":[0,50,10,51]}])", "has the rect [0,50,10,51]"},
    {"a negative place", R"([{"key":"a","type":"text","rect":[-1,0,10,10]}])", "has the rect [-1,0,10,10]"},
    {"three numbers", R"([{"key":"a","type":"text","rect":[0,0,10]}])", "has the rect [0,0,10]"},
    {"five numbers", R"([{"key":"a","type":"text","rect":[0,0,10,10,1]}])", "has the rect [0,0,10,10,1]"},
    {"a fraction", R"([{"key":"a","type":"text","rect":[0,0,10.5,10]}])", "has the rect [0,0,10.5,10]"},
    {"a number as text", R"([{"key":"a","type":"text","rect":[0,"0",10,10]}])", "has the rect [0,\"0\",10,10]"},
    {"no rect", R"([{"key":"a","type":"text"}])", R"(item 0 ("a") has the rect none)"},
    {"sizes that overflow a sum",
     R"([{"key":"a","type":"text","rect":[150,0,9223372036854775807,1]},{"key":"b","type":"text","rect":[0,0,18446744073709551615,1]}])",
     R"(item 0 ("a") has the rect)"},
    {"an item that is no object", R"([{"key":"a","type":"text","rect":[0,0,9,9]},7])", "item 1 is not an object"},
    {"an item without key", R"([{"key":"a","type":"text","rect":[0,0,9,9]},{"type":"text","rect":[0,9,9,9]}])",
     "item 1 has the key none, not a text naming it"},
    {"a key that is no text", R"([{"key":7,"type":"text","rect":[0,0,9,9]}])", "item 0 has the key 7"},
};

// Holds no state of its own; it only carries LayoutCase rows into the parameterized test.
class DialLayoutCheck : public testing::TestWithParam<LayoutCase> {};

TEST_P(DialLayoutCheck, RefusesWhatAHostRefusesAndSaysWhy) {
    const LayoutCase& c = GetParam();
    // Wraps the row into a whole layout so each row spells out only its items; the id is a text,
    // which passes the id check exercised further down.
    const std::string refusal = dialLayoutRefusal(std::string(R"({"id":"test","items":)") + c.items + "}");
    // An empty refusal in the row means the layout must be accepted outright; otherwise only
    // containment is checked.
    if (std::string(c.refusal).empty()) {
        EXPECT_EQ(refusal, "");
    } else {
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(Items, DialLayoutCheck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // The cast to unsigned char comes first because std::isalnum on a
                                 // negative char is undefined; for example "no rect" becomes
                                 // no_rect.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(DialLayoutCheck, RefusesTextsThatAreNoLayout) {
    // Text that fails to parse is refused with a fixed sentence, before any shape check.
    EXPECT_EQ(dialLayoutRefusal(std::string("not JSON {")), "it is not JSON");
    // An array, an object without items, items given as an object, and a bare number all get one
    // reason. {"id":"x"} has a text id yet is still refused for its items, so items are checked
    // before the id.
    for (const char* text : {"[]", R"({"id":"x"})", R"({"id":"x","items":{}})", "42"}) {
        EXPECT_EQ(dialLayoutRefusal(std::string(text)), "it is no JSON object with a list of \"items\"") << text;
    }
    // With a proper items list the id comes next: a missing id shows as none, and a number is
    // printed as its JSON text.
    EXPECT_EQ(dialLayoutRefusal(std::string(R"({"items":[]})")), "it has the id none, not a text naming the layout");
    EXPECT_EQ(dialLayoutRefusal(std::string(R"({"id":3,"items":[]})")), "it has the id 3, not a text naming the layout");
}

// A log line names a faulty member, however long it is, in a few dozen characters.
TEST(DialLayoutCheck, NamesALongMemberShortly) {
    // A type 100000 characters long. The reason must stay under 200 characters and contain an
    // ellipsis, so the member is cut before it is quoted.
    const std::string longType(100000, 't');
    const std::string refusal =
        dialLayoutRefusal(std::string(R"({"id":"long","items":[{"key":"a","type":")") + longType + R"(","rect":[0,0,1,1]}]})");
    EXPECT_LT(refusal.size(), 200u) << refusal;
    EXPECT_NE(refusal.find("...") , std::string::npos) << refusal;
}

} // namespace
