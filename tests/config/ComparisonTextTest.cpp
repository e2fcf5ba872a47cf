// The comparison text is written straight as text; it must stay byte for byte the dump of the
// document the configuration writes, whatever the values hold.
#include "plugin/base/JsonTextWriter.h"
#include "plugin/config/KeyPadConfigurationWriter.h"
#include "tests/config/ConfigFixture.h"
#include "tests/config/FullConfiguration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::string comparisonTextOfDocument(KeyPadConfiguration& configuration) {
    return configurationDocumentText(writeKeyPadConfiguration(configuration, true), true);
}

class ComparisonTextTest : public ConfigFixture {};

TEST_F(ComparisonTextTest, EveryMemberOfEveryRecordIsWrittenAsTheDocumentDumps) {
    fillFullConfiguration(configuration(), manager->cachedImages);
    const std::string expected = comparisonTextOfDocument(configuration());
    EXPECT_TRUE(sameText(keyPadConfigurationText(configuration()), expected));
    EXPECT_TRUE(logLines().empty()) << host->logText();
}

TEST_F(ComparisonTextTest, TheSampleConfigurationIsWrittenAsTheDocumentDumps) {
    configuration().setPath(host->root() + "Aircraft/Demo/X-Keys_Demo.json");
    ASSERT_TRUE(loadKeyPadConfiguration(configuration())) << host->logText();
    EXPECT_TRUE(sameText(configuration().snapshot, comparisonTextOfDocument(configuration())));
}

TEST_F(ComparisonTextTest, AnEmptyConfigurationIsWrittenAsTheDocumentDumps) {
    EXPECT_TRUE(
        sameText(keyPadConfigurationText(configuration()), comparisonTextOfDocument(configuration())));
}

// Texts with escapes, control bytes, UTF-8 and bytes that are not UTF-8, and numbers at the edges.
TEST_F(ComparisonTextTest, OddTextsAndNumbersAreWrittenAsTheDocumentDumps) {
    const std::vector<std::string> texts = {
        "",
        "quote \" backslash \\ slash /",
        "back\\slash only",
        "quote\" only",
        "line\nbreak\ttab\rreturn\b\f",
        std::string("nul \0 inside", 12),
        "\x01\x1f\x7f end",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80",
        "bad \xff\xfe bytes",
        "cut \xE2\x82",
        "\xC0\xAF overlong",
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<double> reals = {
        0.0,      -0.0,      3.0,        0.1,
        1e300,    1e-300,    -2.5e7,     nan,
        infinity, -infinity, 16777217.0, static_cast<double>(std::numeric_limits<float>::max())};
    const std::vector<int> integers = {0, -1, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max()};

    fillFullConfiguration(configuration(), manager->cachedImages);
    for (std::size_t i = 0; i < std::max({texts.size(), reals.size(), integers.size()}); ++i) {
        const std::string& text = texts[i % texts.size()];
        const float real = static_cast<float>(reals[i % reals.size()]);
        const int integer = integers[i % integers.size()];
        KeyPadKey& key = configuration().unit(0).key(0, static_cast<int>(i));
        key.comments = text;
        key.Name = text;
        key.fontIndex = integer;
        key.logicDataref.DragFactor = real;
        key.numericDataref.RadioValue = real;
        key.numericDataref.MultiplyBy = text;
        key.numericDataref.ScaleFactor = integer;
        key.ledTests[0].comment = text;
        key.defaultCommandSet.staticSpeech = text;
        if (!key.keyColors.items.empty())
            key.keyColors.items[0].colors.assign(1, RgbColor(integer, integer, -integer));
        configuration().configurationComments += text;
        configuration().vistrelConfiguration.rawLines.push_back(text);
        configuration().includeFiles.push_back(text);
        VirtualDeviceLayout layout;
        layout.Name = text;
        layout.fontScale = real;
        layout.rows = integer;
        configuration().virtualDeviceLayouts.push_back(layout);
    }
    const std::string expected = comparisonTextOfDocument(configuration());
    EXPECT_TRUE(sameText(keyPadConfigurationText(configuration()), expected));
}

TEST_F(ComparisonTextTest, TextThatIsNotUtf8RaisesTheLibrarysErrorWhenNotReplaced) {
    std::string text;
    JsonTextWriter strict(text, false);
    strict.beginObject();
    strict.key("Name");
    EXPECT_THROW(strict.value(std::string("bad \xff")), nlohmann::json::type_error);
}

// List members come in the byte order of their decimal names, as nlohmann keeps them.
TEST(ComparisonTextOrder, PositionsComeInTheOrderOfTheirNames) {
    for (const std::size_t count : {0u, 1u, 9u, 10u, 11u, 99u, 100u, 101u, 256u, 1234u}) {
        std::vector<std::string> expected;
        for (std::size_t position = 0; position < count; ++position)
            expected.push_back(std::to_string(position));
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> visited;
        forEachPositionInNameOrder(
            count, [&](std::size_t position) { visited.push_back(std::to_string(position)); });
        EXPECT_EQ(visited, expected) << count << " positions";
    }
}

} // namespace
