/*
 * Tests the key model's colours and images. It covers RgbColor parsing, hex output and clamping,
 * editing and validating colour lists, KeyPadColorSet lookups by dataref, compare value and blink
 * phase, resolving image references against the configuration manager's cache, and adding pending
 * items. A test sets a dataref's value through the fixture's host and binds one with bound.
 * ColorSetTest adds a single item guarded by Equal 5, with two colours and two images.
 */
#include "plugin/base/Logging.h"
#include "plugin/model/KeyPadColorSet.h"
#include "plugin/model/RgbColor.h"
#include "tests/model/KeyModelFixture.h"

#include <map>
#include <string>

namespace {

struct HexCase {
    const char* text;
    int red, green, blue;
};

TEST(RgbColorTest, ParsesColourText) {
    // As these cases expect, setHex skips a leading # and surrounding whitespace and reads at most
    // six hex digits. It reads fewer digits as one number, so 12 is blue 0x12, and it stops at the
    // first non-hex character, so 12G456 is also 0x12 and 0x12 gives 0. Text that starts with a
    // sign or another non-hex character gives black.
    const HexCase cases[] = {
        {"ff8000", 255, 128, 0},
        {"#FF8000", 255, 128, 0},
        {"  ff8000\t", 255, 128, 0},
        {"# ff8000", 255, 128, 0},
        {"FF80001234", 255, 128, 0},
        {"12", 0, 0, 0x12},
        {"", 0, 0, 0},
        {"#", 0, 0, 0},
        {"GG0000", 0, 0, 0},
        {"0x12", 0, 0, 0},
        {"-1", 0, 0, 0},
        {"+FFFFFF", 0, 0, 0},
        {"12G456", 0, 0, 0x12},
    };
    for (const HexCase& c : cases) {
        // Starting from 9, 9, 9 shows that text which doesn't parse still sets the colour, to
        // black.
        RgbColor color(9, 9, 9);
        color.setHex(c.text);
        EXPECT_EQ(color, RgbColor(c.red, c.green, c.blue)) << '"' << c.text << '"';
    }
}

TEST(RgbColorTest, DrawingColoursAndTextsAreClampedWhileTheStoredValueStays) {
    const RgbColor color(300, -5, 128);
    int red = 0, green = 0, blue = 0;
    // getRgb and toHex clamp each component to 0 to 255, so 300 gives 255 or FF and -5 gives 0.
    color.getRgb(red, green, blue);
    EXPECT_EQ(red, 255);
    EXPECT_EQ(green, 0);
    EXPECT_EQ(blue, 128);
    EXPECT_EQ(color.toHex(), "FF0080");
    EXPECT_EQ(color.Red, 300);
    EXPECT_EQ(RgbColor(1, 171, 205).toHex(), "01ABCD");
}

TEST(RgbColorTest, EditingColourLists) {
    ColorList colors;
    // On an empty list only setFirstColorHex adds an entry; setting the second colour needs a
    // first one.
    setSecondColorHex(colors, "FF0000");
    EXPECT_TRUE(colors.empty());
    setFirstColorHex(colors, "00FF00");
    ASSERT_EQ(colors.size(), 1u);
    setSecondColorHex(colors, "#0000ff");
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[1], RgbColor(0, 0, 255));
    setFirstColorHex(colors, "FFFFFF");
    setSecondColorHex(colors, "000001");
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0], RgbColor(255, 255, 255));
    EXPECT_EQ(colors[1], RgbColor(0, 0, 1));
}

struct LegacyListCase {
    std::string text;
    const char* problem;
};

TEST(RgbColorTest, LegacyColourLists) {
    std::string twoHundred;
    for (int i = 0; i < 200; ++i) {
        twoHundred += (i ? ";" : "") + std::string("FF0000");
    }
    // In these cases colours are split by ; or :, may start with #, and may carry a bracketed
    // suffix. Each colour needs six or eight hex digits, and a wrong count is reported before a
    // bad character, so FFF;GGG names FFF. An empty entry after a separator counts as zero digits.
    // Up to 200 colours pass, and 201 are refused with their count.
    const LegacyListCase cases[] = {
        {"FF0000;00FF00:0000FF[=1]", ""},
        {"#ff0000:#00ff00[&4];000000", ""},
        {"FF0000AA", ""},
        {"FF000", "Invalid number of hex characters for color: FF000"},
        {"FF000000A", "Invalid number of hex characters for color: FF000000A"},
        {"#FF000", "Invalid number of hex characters for color: #FF000"},
        {"GG0000", "Invalid Color: GG0000"},
        {"FF<000", "Invalid Color: FF<000"},
        {"FF0000:00FF0G", "Invalid Color: 00FF0G"},
        {"FF0000;", "Invalid number of hex characters for color: "},
        {"FF0000:", "Invalid number of hex characters for color: "},
        {"FFF;GGG", "Invalid number of hex characters for color: FFF"},
        {twoHundred, ""},
        {twoHundred + ";FF0000", "Too many colors in list: 201"},
    };
    for (const LegacyListCase& c : cases) {
        // Only the first 40 characters label a failure, which keeps the 200-colour case short.
        EXPECT_EQ(validateLegacyColorList(c.text), c.problem) << c.text.substr(0, 40);
    }
}

// A colour set of one item guarded by Equal "5": red and green alternating, and images A and B.
class ColorSetTest : public KeyModelFixture {
  protected:
    void SetUp() override {
        KeyModelFixture::SetUp();
        ColorItem item;
        item.test = LogicTest(LogicTest::kEqual, "5");
        item.colors = {RgbColor(255, 0, 0), RgbColor(0, 255, 0)};
        item.backgroundImageMode = ColorItem::kTwoImages;
        item.imageReference.UUID = "A";
        item.imageReference.textureId = 1;
        item.flashingImageReference.UUID = "B";
        item.flashingImageReference.textureId = 2;
        set.addItem(item);
    }

    // The true argument gives this set the Add Background label and keeps backgroundSet through a
    // reset.
    KeyPadColorSet set{true, "000000"};
};

enum Situation { kUnbound, kEmptyCompare, kFailing, kPassing };

struct LookupCase {
    Situation situation;
    bool blink;
    bool colorApplies;
    int red, green;
    std::size_t colorCount;
    int texture; // 0: no image
};

TEST_F(ColorSetTest, LookupsByDatarefCompareValueTestAndBlinkPhase) {
    // An unbound dataref still applies the item's colours but yields no colour list and no image.
    // An empty compare value applies colours and lists but no image. A failing test answers false
    // and leaves the outputs at 7. A passing one gives red or green, and texture 1 or 2, by blink
    // phase.
    const LookupCase cases[] = {
        {kUnbound, false, true, 255, 0, 0, 0},      {kUnbound, true, true, 0, 255, 0, 0},
        {kEmptyCompare, false, true, 255, 0, 2, 0}, {kEmptyCompare, true, true, 0, 255, 2, 0},
        {kFailing, false, false, 7, 7, 0, 0},       {kFailing, true, false, 7, 7, 0, 0},
        {kPassing, false, true, 255, 0, 2, 1},      {kPassing, true, true, 0, 255, 2, 2},
    };
    for (const LookupCase& c : cases) {
        NewDataRef dataref;
        if (c.situation != kUnbound) {
            dataref = bound("test/int");
        }
        host.setDataRef("test/int", c.situation == kPassing ? 5 : 7);
        set.items[0].test.setCompareValue(c.situation == kEmptyCompare ? "" : "5");
        int red = 7, green = 7, blue = 7;
        EXPECT_EQ(set.getColor(&dataref, red, green, blue, c.blink), c.colorApplies) << c.situation;
        EXPECT_EQ(red, c.red) << c.situation << " blink " << c.blink;
        EXPECT_EQ(green, c.green) << c.situation << " blink " << c.blink;
        // The list starts with one colour, so a count of 0 shows that getColors clears it when
        // nothing applies.
        ColorList colors{RgbColor()};
        set.getColors(&dataref, colors);
        EXPECT_EQ(colors.size(), c.colorCount) << c.situation;
        ImageReference image;
        // Texture 99 shows that the lookup resets the reference to texture 0 when it answers
        // false.
        image.textureId = 99;
        EXPECT_EQ(set.getBackgroundImage(&dataref, image, c.blink), c.texture != 0) << c.situation;
        EXPECT_EQ(image.textureId, c.texture) << c.situation << " blink " << c.blink;
    }
}

TEST_F(ColorSetTest, UnboundDatarefAppliesTheItemForColoursButTestsItForColourLists) {
    int red = 0, green = 0, blue = 0;
    // A null dataref applies the item for getColor and getBackgroundImage, unlike getColors, which
    // passes the item only when the compare value is 1.
    EXPECT_TRUE(set.getColor(nullptr, red, green, blue, false));
    ColorList colors;
    set.getColors(nullptr, colors);
    EXPECT_TRUE(colors.empty()) << "\"5\" does not read 1";
    set.items[0].test.setCompareValue("1");
    set.getColors(nullptr, colors);
    EXPECT_EQ(colors.size(), 2u);
    ImageReference image;
    EXPECT_TRUE(set.getBackgroundImage(nullptr, image, false));
}

TEST_F(ColorSetTest, ColourCountsShadowingAndOneImage) {
    int red = 7, green = 7, blue = 7;
    set.items[0].colors.clear();
    EXPECT_TRUE(set.getColor(nullptr, red, green, blue, false));
    EXPECT_EQ(red + green + blue, 0) << "no colour is black";

    set.items[0].colors = {RgbColor(1, 1, 1), RgbColor(2, 2, 2), RgbColor(3, 3, 3)};
    red = green = blue = 7;
    EXPECT_TRUE(set.getColor(nullptr, red, green, blue, true));
    EXPECT_EQ(red, 7) << "more than two colours leave the outputs";

    set.items[0].colors = {RgbColor(300, 20, -4)};
    set.getColor(nullptr, red, green, blue, true);
    EXPECT_EQ(red, 255);
    EXPECT_EQ(blue, 0);

    ColorItem shadowed;
    shadowed.test = LogicTest(LogicTest::kEqual, "");
    shadowed.colors = {RgbColor(9, 9, 9)};
    // Item 0 becomes Always True and comes before the shadowed item, which would pass with its
    // empty compare value; red stays 255, from item 0's clamped 300.
    set.items[0].test = LogicTest(LogicTest::kAlwaysTrue, "");
    set.addItem(shadowed);
    NewDataRef dataref = bound("test/int");
    set.getColor(&dataref, red, green, blue, false);
    EXPECT_EQ(red, 255) << "Always True shadows later items";

    set.items[0].backgroundImageMode = ColorItem::kOneImage;
    ImageReference image;
    EXPECT_TRUE(set.getBackgroundImage(&dataref, image, true));
    EXPECT_EQ(image.UUID, "A") << "one image ignores the blink phase";
}

class ImageCacheTest : public KeyModelFixture {
  protected:
    void SetUp() override {
        KeyModelFixture::SetUp();
        // The cache holds red.png_1 with texture 4 and one use, and red.png_0 is an alias for it.
        KeyPadConfigurationManager* manager = KeyPadConfigurationManager::getInstance();
        ImageReference cached;
        cached.Name = "red.png";
        cached.UUID = "red.png_1";
        cached.Base64 = "AAAA";
        cached.textureId = 4;
        cached.useCount = 1;
        manager->cachedImages["red.png_1"] = cached;
        manager->imageAliases["red.png_0"] = "red.png_1";
    }

    static ColorItem itemWithImages(int mode, const std::string& first, const std::string& second) {
        ColorItem item;
        item.backgroundImageMode = mode;
        item.imageReference.UUID = first;
        item.imageReference.Base64 = "embedded";
        item.flashingImageReference.UUID = second;
        return item;
    }

    ImageReference& cached() { return KeyPadConfigurationManager::getInstance()->cachedImages["red.png_1"]; }
};

TEST_F(ImageCacheTest, ResolvingBindsReferencesToTheCacheAndReportsMisses) {
    KeyPadColorSet set;
    set.addItem(itemWithImages(ColorItem::kTwoImages, "red.png_1", ""));
    set.addItem(itemWithImages(ColorItem::kOneImage, "red.png_0", "ignored"));
    set.addItem(itemWithImages(ColorItem::kTwoImages, "blue.png_2", "green.png_3"));
    set.addItem(itemWithImages(ColorItem::kNoImage, "none.png_4", ""));

    // Misses are reported in item order as one string of error lines. The kNoImage item and the
    // second reference of the kOneImage item are not looked up, and the two hits raise the use
    // count from 1 to 3.
    EXPECT_EQ(set.resolveImageReferences(), "[ERROR] Unable to find image reference in cache: blue.png_2"
                                            "[ERROR] Unable to find image reference in cache: green.png_3");
    EXPECT_EQ(set.items[0].imageReference.textureId, 4);
    EXPECT_EQ(set.items[0].imageReference.Base64, "") << "the store keeps the pixels";
    EXPECT_EQ(set.items[0].flashingImageReference.UUID, "") << "only the first image of item 0 resolves";
    EXPECT_EQ(set.items[1].imageReference.UUID, "red.png_1") << "one alias step";
    EXPECT_EQ(cached().useCount, 3);
    EXPECT_EQ(set.items[2].imageReference.Base64, "embedded") << "a miss leaves the reference";
}

TEST_F(ImageCacheTest, CollectingUsesTheCacheWithoutAliases) {
    KeyPadColorSet set;
    set.addItem(itemWithImages(ColorItem::kOneImage, "red.png_1", ""));
    set.addItem(itemWithImages(ColorItem::kTwoImages, "red.png_1", "red.png_0"));
    std::map<std::string, ImageReference> images;
    // Collecting looks only in the cache, keyed by UUID: red.png_1 is stored once though two items
    // name it, and the alias red.png_0 is logged as an error.
    set.collectImageReferences(images);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images["red.png_1"].textureId, 4);
    EXPECT_NE(host.logText().find("[ERROR] Unable to match image reference: red.png_0"), std::string::npos);
}

TEST_F(ColorSetTest, DefaultColourAndAddingItems) {
    KeyPadColorSet fonts(false, "FFFFFF");
    EXPECT_EQ(fonts.getAddLabel(), "Add Color");
    EXPECT_EQ(set.getAddLabel(), "Add Background");
    // addPendingItem does nothing until addPending is set. The first item added is Always True
    // with the default colour and no image, and later ones test Equal 1. Each addition selects the
    // new item and clears the flag.
    fonts.addPendingItem();
    EXPECT_TRUE(fonts.items.empty()) << "nothing pending";
    fonts.addPending = true;
    fonts.addPendingItem();
    ASSERT_EQ(fonts.items.size(), 1u);
    EXPECT_EQ(fonts.items[0].test.type, LogicTest::kAlwaysTrue);
    EXPECT_EQ(fonts.items[0].colors, ColorList{RgbColor(255, 255, 255)});
    EXPECT_EQ(fonts.items[0].backgroundImageMode, ColorItem::kNoImage);
    fonts.addPending = true;
    fonts.addPendingItem();
    ASSERT_EQ(fonts.items.size(), 2u);
    EXPECT_EQ(fonts.items[1].test.type, LogicTest::kEqual);
    EXPECT_EQ(fonts.items[1].test.getCompareValue(), "1");
    EXPECT_EQ(fonts.selectedIndex, 1);
    EXPECT_FALSE(fonts.addPending);

    // A reset empties the items and sets the default colour to 000000; it clears backgroundSet
    // only for a set made with false.
    fonts.reset();
    EXPECT_TRUE(fonts.items.empty());
    EXPECT_EQ(fonts.getDefaultColor(), "000000");
    EXPECT_FALSE(fonts.backgroundSet);
    set.reset();
    EXPECT_TRUE(set.backgroundSet) << "a reset keeps the background flag";
}

} // namespace
