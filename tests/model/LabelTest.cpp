/*
 * Checks the text a label segment produces for each segment type, and how a label line joins its
 * segments. Numeric segments read a bound dataref or an expression, scale it by the multiplier,
 * and print it through a format that is checked first. When the directive is missing or refused,
 * they fall back to a default. Custom strings come from a dataref or from the custom-string
 * service in KeyModelServices. Substrings are cut from a byte-array dataref by inclusive indexes,
 * and an unknown segment type gives empty text.
 */
#include "plugin/model/LabelLine.h"
#include "plugin/model/LabelSegment.h"
#include "tests/model/KeyModelFixture.h"

#include <string>

namespace {

using LabelTest = KeyModelFixture;

// Builds a numeric segment bound by name; the empty name used in one case leaves a value of 0 to
// format.
LabelSegment numericData(const std::string& dataref, const std::string& format, float multiplier,
                         bool asInteger) {
    LabelSegment segment;
    segment.type = LabelSegment::kNumericData;
    segment.dataref.bindByName(dataref);
    segment.Format = format;
    segment.multiplier = multiplier;
    segment.useAsInteger = asInteger;
    return segment;
}

struct NumericCase {
    const char* dataref;
    double value;
    const char* format;
    float multiplier;
    bool asInteger;
    const char* expected;
};

TEST_F(LabelTest, NumericDataGoesThroughTheSafeFormatter) {
    // The format holds a directive without its conversion letter. When read as an integer, 7 * 0.5
    // = 3.5 prints as 3 and -3.5 as -3, so the integer reading truncates toward zero.
    const NumericCase cases[] = {
        {"test/float", 3.14159, "%5.1", 1.0f, false, "  3.1"},
        {"test/int", 7, "%", 0.5f, true, "3"},
        {"test/int", -7, "%", 0.5f, true, "-3"},
        {"test/float", 2.5, "Alt %.0", 1000.0f, false, "Alt 2500"},
        {"test/float", 12.5, "%.1", 1.0f, false, "12.5"},
        {"test/float", 1.0, "%.1", 1.0f, false, "1.0"},
        {"test/float", 12.5, "%.1f%%", 1.0f, false, "12.5%f"},
        {"test/int", 42, "%04", 1.0f, true, "0042"},
        {"test/float", 1.5, "", 1.0f, false, "1.500000"},     // no directive: the default format
        {"test/float", 1.5, "%s%n", 1.0f, false, "1.500000"}, // refused
        {"test/int", 9, "%s%n", 1.0f, true, "9"},
        {"test/int", 9, "%d %", 1.0f, true, "9"},
        {"test/float", 1.5, "%*", 1.0f, false, "1.500000"},
        {"test/float", 3e9, "%", 1.0f, true, "2147483647"}, // the integer reading saturates
        {"", 0, "%5.1", 1.0f, false, "  0.0"},
    };
    for (const NumericCase& c : cases) {
        // Only a named dataref gets a value set; the empty name checks an unbound segment.
        if (*c.dataref != '\0') {
            host.setDataRef(c.dataref, c.value);
        }
        LabelSegment segment = numericData(c.dataref, c.format, c.multiplier, c.asInteger);
        EXPECT_EQ(segment.getText(), c.expected) << c.dataref << " " << c.value << " \"" << c.format << '"';
    }
}

TEST_F(LabelTest, NumericDataCutsLongOutputAt99Characters) {
    host.setDataRef("test/float", 1.0);
    LabelSegment segment = numericData("test/float", std::string(150, 'x') + "%", 1.0f, false);
    // Output past 99 characters is dropped, so only letters remain of the 150 and the value never
    // shows.
    EXPECT_EQ(segment.getText(), std::string(99, 'x'));
}

TEST_F(LabelTest, NumericDataOfAnExpression) {
    LabelSegment segment;
    segment.type = LabelSegment::kNumericData;
    segment.dataref.UseExpression = true;
    segment.dataref.formula().setExpression("2*PI");
    segment.Format = "%.3";
    // 2 * PI = 6.28318..., printed with three decimals.
    EXPECT_EQ(segment.getText(), "6.283");
}

struct CustomCase {
    int index;
    const char* expected;
};

TEST_F(LabelTest, CustomStringsTextAndNumericBuffer) {
    ASSERT_TRUE(host.setDataRefText("QNT/Tovenal/custom_string_0", "Hello"));
    // Index 0 reads its text from the custom-string dataref, index 7 has no text set, and indexes
    // 50 and -1 are out of range.
    const CustomCase cases[] = {{0, "Hello"}, {50, ""}, {-1, ""}, {7, ""}};
    for (const CustomCase& c : cases) {
        LabelSegment segment;
        segment.type = LabelSegment::kCustomString;
        segment.customStringIndex = c.index;
        segment.Text = "ignored";
        EXPECT_EQ(segment.getText(), c.expected) << c.index;
    }

    KeyModelServices services;
    services.customString = [](int index) { return "custom " + std::to_string(index); };
    // With a custom-string service installed, it answers for indexes up to 49; 50 is still
    // refused.
    setKeyModelServices(services);
    LabelSegment custom;
    custom.type = LabelSegment::kCustomString;
    custom.customStringIndex = 49;
    EXPECT_EQ(custom.getText(), "custom 49");
    custom.customStringIndex = 50;
    EXPECT_EQ(custom.getText(), "");

    LabelSegment buffer;
    buffer.type = LabelSegment::kNumericBuffer;
    // numericBuffer is a shared value that this segment type prints as it stands.
    numericBuffer = "12.5";
    EXPECT_EQ(buffer.getText(), "12.5");

    LabelSegment text;
    text.Text = "Gear";
    EXPECT_EQ(text.getText(), "Gear");
    // An unknown type, 9, gives empty text instead of its Text.
    text.type = 9;
    EXPECT_EQ(text.getText(), "");
}

struct SubstringCase {
    const char* dataref;
    int start;
    int end;
    const char* expected;
};

// All ten bytes, without a terminating NUL.
void setTenBytes(const char* bytes) {
    // The fixture defines test/bytes10 as ten bytes, so writing all ten leaves no room for a
    // terminating NUL.
    XPLMSetDatab(XPLMFindDataRef("test/bytes10"), const_cast<char*>(bytes), 0, 10);
}

TEST_F(LabelTest, SubstringsOfByteArrays) {
    setTenBytes("0123456789");
    // Indexes are inclusive, and an end past the last byte is cut back to 9: 2..20 gives bytes 2
    // to 9, and 3..3 gives one byte. A start past the end, after the end or below zero, a dataref
    // that is not a byte array, and an unbound one all give the error text.
    const SubstringCase cases[] = {
        {"test/bytes10", 2, 20, "23456789"},
        {"test/bytes10", 0, 9, "0123456789"},
        {"test/bytes10", 3, 3, "3"},
        {"test/bytes10", 2, -1, "23456789"}, // a negative end counts as too large
        {"test/bytes10", 12, 20, "Substring Error"},
        {"test/bytes10", 5, 3, "Substring Error"},
        {"test/bytes10", -1, 3, "Substring Error"},
        {"test/float", 0, 3, "Substring Error"},
        {"", 0, 3, "Substring Error"},
    };
    for (const SubstringCase& c : cases) {
        LabelSegment segment;
        segment.type = LabelSegment::kSubstring;
        segment.dataref.bindByName(c.dataref);
        segment.substringStartIndex = c.start;
        segment.substringEndIndex = c.end;
        EXPECT_EQ(segment.getText(), c.expected) << c.dataref << " " << c.start << ".." << c.end;
    }

    // The literal is split after \0 so that the 5 is not read as part of an octal escape.
    setTenBytes("0123\0"
                "56789");
    LabelSegment segment;
    segment.type = LabelSegment::kSubstring;
    segment.dataref.bindByName("test/bytes10");
    segment.substringEndIndex = 9;
    EXPECT_EQ(segment.getText(), "0123") << "a NUL byte ends the text";
}

TEST_F(LabelTest, LineJoinsItsSegments) {
    host.setDataRef("test/int", 250);
    LabelLine line;
    line.segments.resize(3);
    line.segments[0].Text = "HDG ";
    // %03 pads 250 to three digits, which it already has.
    line.segments[1] = numericData("test/int", "%03", 1.0f, true);
    // The UTF-8 bytes of a degree sign pass through unchanged.
    line.segments[2].Text = "\xC2\xB0";
    EXPECT_EQ(line.getText(), "HDG 250\xC2\xB0");
    EXPECT_EQ(LabelLine().getText(), "");
}

TEST_F(LabelTest, Defaults) {
    LabelSegment segment;
    segment.Text = "x";
    // Emptying the colour list first shows that reset refills it with two white colours.
    segment.overRideColor.clear();
    segment.reset();
    EXPECT_EQ(segment.type, LabelSegment::kText);
    EXPECT_EQ(segment.multiplier, 1.0f);
    EXPECT_EQ(segment.fontIndex, -1);
    EXPECT_EQ(segment.overRideColor, (ColorList{RgbColor(255, 255, 255), RgbColor(255, 255, 255)}));
    EXPECT_TRUE(segment.Text.empty());
    LabelLine line;
    EXPECT_EQ(line.fontIndex, -1);
    EXPECT_EQ(line.fontColorIndex, 0);
    EXPECT_EQ(line.bargraph.color, RgbColor(0, 0, 0));
    EXPECT_TRUE(line.segments.empty());
}

} // namespace
