// The keypad editor's colour palette without a window: what it counts, in which order, when it is
// due again, and what a replace changes.
#include "plugin/editor/keypad/ColorPalette.h"
#include "plugin/model/KeyPadUnit.h"
#include "tests/config/ConfigFixture.h"

#include <functional>
#include <memory>

namespace {

class ColorPaletteTest : public ConfigFixture {
  public:
    void SetUp() override {
        ConfigFixture::SetUp();
        // A fresh unit for each test, reset before use.
        unit = std::make_unique<KeyPadUnit>();
        unit->reset();
    }

    KeyPadKey& paletteKey(int layer, int index) { return unit->key(layer, index); }

    // Builds one colour item whose colours follow the given hex strings in order.
    static ColorItem paletteItem(std::initializer_list<const char*> hexes) {
        ColorItem item;
        for (const char* hex : hexes) {
            RgbColor color;
            color.setHex(hex);
            item.colors.push_back(color);
        }
        return item;
    }

    // A label item with one line of one segment whose override colours are given.
    static ConditionalLinesItem paletteLabel(std::initializer_list<const char*> hexes, bool force) {
        ConditionalLinesItem item;
        item.lines.emplace_back();
        LabelSegment segment;
        // Only the colours are copied from the built item; its condition is not used.
        segment.overRideColor = paletteItem(hexes).colors;
        segment.forceColor = force;
        item.lines.back().segments.push_back(segment);
        return item;
    }

    std::unique_ptr<KeyPadUnit> unit;
    ColorPalette palette;
};

// With no key coloured, the palette holds only the five built-in colours, each counted once with
// no uses. The iteration order is checked, and a rebuild leaves the palette clean.
TEST_F(ColorPaletteTest, AnEmptyLayerHoldsTheFiveBuiltInColoursInByteOrder) {
    rebuildPalette(palette, *unit, 0, 0);
    std::vector<std::string> order;
    for (const auto& entry : palette.entries) {
        order.push_back(entry.first);
        EXPECT_EQ(entry.second.builtInCount, 1) << entry.first;
        EXPECT_EQ(entry.second.fontUses + entry.second.keyUses + entry.second.bargraphUses, 0) << entry.first;
        EXPECT_EQ(entry.second.color.toHex(), entry.first);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"000000", "0000FF", "00FF00", "FF0000", "FFFFFF"}));
    EXPECT_FALSE(palette.dirty);
}

// One counting case: how to colour the unit, which entry to look up, and the counts expected under
// each kind.
struct PaletteCountCase {
    const char* name;
    std::function<void(KeyPadUnit&)> arrange;
    const char* hex;
    int builtIn;
    int font;
    int key;
    int bargraph;
};

class ColorPaletteCountTest : public ColorPaletteTest,
                              public ::testing::WithParamInterface<PaletteCountCase> {};

TEST_P(ColorPaletteCountTest, EachUseCountsOnceUnderItsKind) {
    GetParam().arrange(*unit);
    rebuildPalette(palette, *unit, 0, 0);
    const auto found = palette.entries.find(GetParam().hex);
    ASSERT_NE(found, palette.entries.end());
    EXPECT_EQ(found->second.builtInCount, GetParam().builtIn);
    EXPECT_EQ(found->second.fontUses, GetParam().font);
    EXPECT_EQ(found->second.keyUses, GetParam().key);
    EXPECT_EQ(found->second.bargraphUses, GetParam().bargraph);
}

INSTANTIATE_TEST_SUITE_P(
    Uses, ColorPaletteCountTest,
    ::testing::Values(
        PaletteCountCase{
            "KeyColourEqualToABuiltIn",
            [](KeyPadUnit& u) { u.key(0, 3).keyColors.addItem(ColorPaletteTest::paletteItem({"FF0000"})); },
            "FF0000", 1, 0, 1, 0},
        PaletteCountCase{"FontAndForcedSegmentColourBothFontUses",
                         [](KeyPadUnit& u) {
                             // A font colour and a forced segment colour both count as font uses,
                             // so 123456 gets 2.
                             u.key(0, 1).fontColors.addItem(ColorPaletteTest::paletteItem({"123456"}));
                             u.key(0, 2).conditionalLabels.items.push_back(
                                 ColorPaletteTest::paletteLabel({"123456", "FFFFFF"}, true));
                         },
                         "123456", 0, 2, 0, 0},
        PaletteCountCase{"SegmentWithoutForceColorIsNoUse",
                         [](KeyPadUnit& u) {
                             // Without forceColor, both segment colours are ignored; only the key
                             // colour counts, so ABCDEF gets 1 key use.
                             u.key(0, 2).conditionalLabels.items.push_back(
                                 ColorPaletteTest::paletteLabel({"ABCDEF", "ABCDEF"}, false));
                             u.key(0, 4).keyColors.addItem(ColorPaletteTest::paletteItem({"ABCDEF"}));
                         },
                         "ABCDEF", 0, 0, 1, 0},
        PaletteCountCase{"BargraphOnlyWhileUsed",
                         [](KeyPadUnit& u) {
                             // Two items with the same bar graph colour, only one of them with
                             // useBargraph set, give a single bar graph use.
                             ConditionalLinesItem used = ColorPaletteTest::paletteLabel({"FFFFFF"}, false);
                             used.lines[0].useBargraph = true;
                             used.lines[0].bargraph.color.setHex("00AA00");
                             ConditionalLinesItem unused = used;
                             unused.lines[0].useBargraph = false;
                             u.key(0, 7).conditionalLabels.items = {used, unused};
                         },
                         "00AA00", 0, 0, 0, 1},
        PaletteCountCase{
            "DualColoursCountBoth",
            [](KeyPadUnit& u) {
                // Both colours of one item count, so the same hex used twice gives 2 key uses.
                u.key(0, 255).keyColors.addItem(ColorPaletteTest::paletteItem({"010101", "010101"}));
            },
            "010101", 0, 0, 2, 0},
        PaletteCountCase{"OnlyTheShownLayerCounts",
                         [](KeyPadUnit& u) {
                             // Layers 1 and 2 are not counted when layer 0 is rebuilt, so 0000FF
                             // keeps only its built-in count.
                             u.key(1, 0).keyColors.addItem(ColorPaletteTest::paletteItem({"0000FF"}));
                             u.key(2, 0).keyColors.addItem(ColorPaletteTest::paletteItem({"0000FF"}));
                         },
                         "0000FF", 1, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A rebuild for unit 2 and layer 1 holds only for that pair; changing the unit or the layer makes
// it due again.
TEST_F(ColorPaletteTest, ItIsDueWhenDirtyOrBuiltForAnotherUnitOrLayer) {
    EXPECT_TRUE(paletteNeedsRebuild(palette, 0, 0)) << "a new palette is dirty";
    rebuildPalette(palette, *unit, 2, 1);
    EXPECT_FALSE(paletteNeedsRebuild(palette, 2, 1));
    EXPECT_TRUE(paletteNeedsRebuild(palette, 3, 1));
    EXPECT_TRUE(paletteNeedsRebuild(palette, 2, 0));

    // Noting a colour already in the palette keeps it clean; a colour not yet in it marks the
    // palette dirty.
    notePaletteColor(palette, RgbColor(255, 255, 255));
    EXPECT_FALSE(palette.dirty) << "a colour it holds";
    notePaletteColor(palette, RgbColor(1, 2, 3));
    EXPECT_TRUE(palette.dirty) << "a colour no key of the layer uses yet";
}

TEST_F(ColorPaletteTest, AnotherCurrentConfigurationMakesItDirty) {
    int first = 0;
    int second = 0;
    // Only the address passed matters. The first note comes before the rebuild; after it, the same
    // address keeps the palette clean and another address marks it dirty.
    notePaletteConfiguration(palette, &first);
    rebuildPalette(palette, *unit, 0, 0);
    notePaletteConfiguration(palette, &first);
    EXPECT_FALSE(palette.dirty) << "the same configuration";
    notePaletteConfiguration(palette, &second);
    EXPECT_TRUE(palette.dirty);
}

TEST_F(ColorPaletteTest, AShiftedLayerIsCountedWhenShownAndTheRebuildRemembersIt) {
    // The colour sits on layer 1, so it only counts when layer 1 is shown, and the rebuild records
    // unit 5 and layer 1.
    paletteKey(1, 9).fontColors.addItem(paletteItem({"445566"}));
    rebuildPalette(palette, *unit, 5, 1);
    ASSERT_EQ(palette.entries.count("445566"), 1u);
    EXPECT_EQ(palette.entries["445566"].fontUses, 1);
    EXPECT_EQ(palette.builtUnit, 5);
    EXPECT_EQ(palette.builtShift, 1);
}

TEST_F(ColorPaletteTest, AReplaceChangesOnlyTickedUsesOfTheFromColourAndNeverABargraph) {
    KeyPadKey& key = paletteKey(0, 4);
    key.fontColors.addItem(paletteItem({"112233", "112233"}));
    key.keyColors.addItem(paletteItem({"112233"}));
    ConditionalLinesItem label = paletteLabel({"112233", "445566"}, true);
    label.lines[0].useBargraph = true;
    label.lines[0].bargraph.color.setHex("112233");
    key.conditionalLabels.items.push_back(label);
    paletteKey(1, 4).keyColors.addItem(paletteItem({"112233"}));

    // Five ticks: two on the from colour in layer 0, one on another colour, one on a bar graph,
    // and one on another layer.
    key.fontColors.items[0].colors[0].selected = true;
    key.conditionalLabels.items[0].lines[0].segments[0].overRideColor[0].selected = true;
    key.conditionalLabels.items[0].lines[0].segments[0].overRideColor[1].selected = true; // another colour
    key.conditionalLabels.items[0].lines[0].bargraph.color.selected = true;
    paletteKey(1, 4).keyColors.items[0].colors[0].selected = true; // another layer

    // Traced: the ticked font colour and the ticked first segment colour match 112233 in layer 0,
    // giving 2. The second segment colour holds 445566, the bar graph is never replaced, and layer
    // 1 is not the layer passed.
    const int changed = replaceTickedColors(*unit, 0, RgbColor(0x11, 0x22, 0x33), RgbColor(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(key.fontColors.items[0].colors[0].toHex(), "AABBCC");
    EXPECT_EQ(key.fontColors.items[0].colors[1].toHex(), "112233") << "not ticked";
    EXPECT_EQ(key.keyColors.items[0].colors[0].toHex(), "112233") << "not ticked";
    const LabelLine& line = key.conditionalLabels.items[0].lines[0];
    EXPECT_EQ(line.segments[0].overRideColor[0].toHex(), "AABBCC");
    EXPECT_EQ(line.segments[0].overRideColor[1].toHex(), "445566") << "ticked, but another colour";
    EXPECT_EQ(line.bargraph.color.toHex(), "112233") << "bar graphs are never replaced";
    EXPECT_EQ(paletteKey(1, 4).keyColors.items[0].colors[0].toHex(), "112233") << "another layer";
    EXPECT_TRUE(key.fontColors.items[0].colors[0].selected) << "the ticks stay";
}

TEST_F(ColorPaletteTest, AReplaceWithNothingTickedChangesNothing) {
    paletteKey(0, 0).keyColors.addItem(paletteItem({"FF0000"}));
    // The colour matches, but with no tick nothing is replaced.
    EXPECT_EQ(replaceTickedColors(*unit, 0, RgbColor(255, 0, 0), RgbColor(0, 0, 255)), 0);
    EXPECT_EQ(paletteKey(0, 0).keyColors.items[0].colors[0].toHex(), "FF0000");
}

TEST_F(ColorPaletteTest, TheUsesOfTheFromColourAreListedWithTheirConditionsAndOthersLoseTheirTicks) {
    KeyPadKey& key = paletteKey(0, 2);
    key.Name = "Gear";
    ColorItem always = paletteItem({"00FF00", "FF0000"});
    always.test.type = LogicTest::kAlwaysTrue;
    always.colors[1].selected = true;
    key.fontColors.addItem(always);
    ConditionalLinesItem label = paletteLabel({"FF0000", "00FF00"}, true);
    label.test = LogicTest(LogicTest::kEqual, "5");
    key.conditionalLabels.items.push_back(label);
    ColorItem background = paletteItem({"00FF00"});
    background.test = LogicTest(LogicTest::kEqual, "1");
    key.keyColors.addItem(background);

    const PaletteUses uses = collectPaletteUses(*unit, 0, RgbColor(0, 255, 0));
    ASSERT_EQ(uses.fontUses.size(), 2u);
    EXPECT_EQ(paletteUseLabel(uses.fontUses[0]), "Gear Primary Font Color on Condition Always True  [TRUE]");
    EXPECT_EQ(paletteUseLabel(uses.fontUses[1]),
              "Gear Line: 0 Segment: 0 Secondary Segment Color on Condition = 5 [FALSE]");
    ASSERT_EQ(uses.keyUses.size(), 1u);
    EXPECT_EQ(paletteUseLabel(uses.keyUses[0]), "Gear Primary Key Color on Condition = 1 [TRUE]")
        << "an unbound source passes when its Compare Value reads 1";
    // The use points at the colour inside the key, so a change made through the use reaches the
    // key itself.
    EXPECT_EQ(uses.keyUses[0].color, &key.keyColors.items[0].colors[0]);
    // The ticked FF0000 font colour does not match the from colour, so collecting the uses clears
    // its tick.
    EXPECT_FALSE(key.fontColors.items[0].colors[1].selected) << "a colour that does not match loses its tick";
}

TEST_F(ColorPaletteTest, PickerFloatsTruncateBackToComponents) {
    // Components are divided by 255, so 255 gives 1.0 and 128 gives about 0.502; alpha is always
    // 1.
    const std::array<float, 4> floats = toFloatColor(RgbColor(255, 128, 0));
    EXPECT_FLOAT_EQ(floats[0], 1.0f);
    EXPECT_FLOAT_EQ(floats[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(floats[3], 1.0f);
    RgbColor color;
    // Floats are multiplied by 255 and truncated: 0.999 gives 254 and 0.5 gives 127.5, which
    // becomes 127.
    fromFloatColor(color, {0.999f, 0.5f, 0.0f, 1.0f});
    EXPECT_EQ(color.Red, 254) << "0.999 x 255 = 254.7, truncated";
    EXPECT_EQ(color.Green, 127);
    EXPECT_EQ(color.Blue, 0);
}

} // namespace
