// What the keypad editor's colour and label tabs and the shared image and character panels do to
// the model, without a window.
#include "plugin/editor/keypad/LabelPanelActions.h"
#include "plugin/base/Utilities.h"
#include "plugin/config/ImageStore.h"
#include "plugin/editor/common/ExtendedCharacters.h"
#include "plugin/editor/common/ImageSelection.h"
#include "plugin/editor/keypad/ColorItemActions.h"
#include "tests/config/ConfigFixture.h"

namespace {

class LabelPanelActionsTest : public ConfigFixture {};

// Lines named by their single segment's text, to see where each one went.
std::vector<LabelLine> labelActionLines(std::initializer_list<const char*> texts) {
    std::vector<LabelLine> lines;
    for (const char* text : texts) {
        lines.emplace_back();
        lines.back().segments.emplace_back();
        lines.back().segments.back().Text = text;
        lines.back().fontIndex = static_cast<int>(lines.size());
    }
    return lines;
}

std::string labelActionOrder(std::vector<LabelLine>& lines) {
    std::string order;
    for (LabelLine& line : lines) {
        order += line.getText();
    }
    return order;
}

struct LabelDropCase {
    const char* name;
    bool fromThisList;
    int dragIndex;
    int payload;
    int target;
    const char* expected;
};

class LabelDropTest : public LabelPanelActionsTest, public ::testing::WithParamInterface<LabelDropCase> {};

TEST_P(LabelDropTest, ADropActsOnlyOnRowsOfTheListTheDragCameFrom) {
    std::vector<LabelLine> lines = labelActionLines({"a", "b", "c"});
    std::vector<LabelLine> otherItem = labelActionLines({"x", "y", "z"});
    const ListDrag drag{GetParam().fromThisList ? static_cast<const void*>(&lines) : &otherItem,
                        GetParam().dragIndex};
    const bool changed = dropLabelLine(lines, drag, GetParam().payload, GetParam().target);
    EXPECT_EQ(labelActionOrder(lines), GetParam().expected);
    EXPECT_EQ(changed, std::string(GetParam().expected) != "abc");

    // Segments follow the same rule on their own lists.
    std::vector<LabelSegment> segments;
    for (LabelLine& line : labelActionLines({"a", "b", "c"})) {
        segments.push_back(line.segments[0]);
    }
    std::vector<LabelSegment> otherSegments = segments;
    const ListDrag segmentDrag{GetParam().fromThisList ? static_cast<const void*>(&segments) : &otherSegments,
                               GetParam().dragIndex};
    EXPECT_EQ(dropLineSegment(segments, segmentDrag, GetParam().payload, GetParam().target), changed);
    std::string segmentOrder;
    for (const LabelSegment& segment : segments) {
        segmentOrder += segment.Text;
    }
    EXPECT_EQ(segmentOrder, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, LabelDropTest,
    ::testing::Values(LabelDropCase{"TwoOntoZeroSwapsThemAndOneStays", true, 2, 2, 0, "cba"},
                      LabelDropCase{"DraggedFromAnotherItemsLines", false, 2, 2, 0, "abc"},
                      LabelDropCase{"PayloadOfAnotherDrag", true, 1, 2, 0, "abc"},
                      LabelDropCase{"PayloadBeyondTheList", true, 5, 5, 0, "abc"},
                      LabelDropCase{"NegativePayload", true, -1, -1, 0, "abc"},
                      LabelDropCase{"TargetBeyondTheList", true, 0, 0, 3, "abc"},
                      LabelDropCase{"OntoItself", true, 1, 1, 1, "abc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelPanelActionsTest, ASwappedLineTakesItsFontColoursBargraphAndSegmentsAlong) {
    std::vector<LabelLine> lines = labelActionLines({"a", "b"});
    lines[1].useBargraph = true;
    lines[1].forceColorIndex = true;
    ASSERT_TRUE(dropLabelLine(lines, ListDrag{&lines, 1}, 1, 0));
    EXPECT_EQ(lines[0].getText(), "b");
    EXPECT_EQ(lines[0].fontIndex, 2);
    EXPECT_TRUE(lines[0].useBargraph);
    EXPECT_TRUE(lines[0].forceColorIndex);
    EXPECT_FALSE(lines[1].useBargraph);
}

struct TypedTextCase {
    const char* name;
    std::string before;
    std::string edited;
    std::size_t limit;
    std::string expected;
};

class TypedTextTest : public LabelPanelActionsTest, public ::testing::WithParamInterface<TypedTextCase> {};

TEST_P(TypedTextTest, TypingStopsAtTheLimitButLoadedTextStaysWhole) {
    EXPECT_EQ(limitTypedText(GetParam().before, GetParam().edited, GetParam().limit), GetParam().expected);
}

const std::string kLongLoadedLabel(100, 'L');

INSTANTIATE_TEST_SUITE_P(
    Edits, TypedTextTest,
    ::testing::Values(TypedTextCase{"WithinTheLimit", "abc", "abcd", 5, "abcd"},
                      TypedTextCase{"PasteCutAtTheLimit", "ab", "ab1234567", 5, "ab123"},
                      TypedTextCase{"CutNeverSplitsACharacter", "abcd", "abcd\xC3\xA9", 5, "abcd"},
                      TypedTextCase{"CutKeepsAWholeThreeByteCharacter", "a", "a\xE2\x82\xAC\xE2\x82\xAC", 5,
                                    "a\xE2\x82\xAC"},
                      TypedTextCase{"LoadedTextLongerThanTheLimitKept", kLongLoadedLabel, kLongLoadedLabel,
                                    74, kLongLoadedLabel},
                      TypedTextCase{"LoadedTextShortenedByTheUser", kLongLoadedLabel,
                                    kLongLoadedLabel.substr(1), 74, kLongLoadedLabel.substr(1)},
                      TypedTextCase{"LoadedTextDoesNotGrow", kLongLoadedLabel, kLongLoadedLabel + "x", 74,
                                    kLongLoadedLabel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelPanelActionsTest, APlainLabelOfTwoTextLinesBecomesTwoTextLinesAndReadsBackTheSame) {
    ConditionalLinesItem item;
    applyPlainLabelText(item, "", "GEAR\nDOWN");
    ASSERT_EQ(item.lines.size(), 2u);
    for (const LabelLine& line : item.lines) {
        ASSERT_EQ(line.segments.size(), 1u);
        EXPECT_EQ(line.segments[0].type, LabelSegment::kText);
    }
    EXPECT_EQ(item.getLinesText(), "GEAR\nDOWN");
    EXPECT_FALSE(item.complexEditor);
}

TEST_F(LabelPanelActionsTest, ALoadedPlainLabelLongerThanTheFieldSurvivesAnEditWhole) {
    ConditionalLinesItem item;
    const std::string loaded = std::string(80, 'A') + "\n\xC3\xA9t\xC3\xA9";
    item.setLinesFromText(loaded);
    const std::string shown = item.getLinesText();
    ASSERT_EQ(shown, loaded);
    applyPlainLabelText(item, shown, shown + "\xC3\xA9");
    EXPECT_EQ(item.getLinesText(), loaded);
    applyPlainLabelText(item, shown, "B" + shown.substr(1));
    EXPECT_EQ(item.getLinesText(), "B" + loaded.substr(1));
}

TEST_F(LabelPanelActionsTest, PasteLabelAlsoReplacesTheConditionAndTheComplexFlag) {
    ConditionalLinesItem clipboard;
    clipboard.test = LogicTest(LogicTest::kGreaterThan, "3");
    clipboard.lines = labelActionLines({"copied"});
    clipboard.complexEditor = true;
    ConditionalLinesItem target;
    target.test = LogicTest(LogicTest::kEqual, "1");
    target.lines = labelActionLines({"old", "lines"});
    pasteLabel(target, clipboard);
    EXPECT_EQ(target.test.type, LogicTest::kGreaterThan);
    EXPECT_EQ(target.test.getCompareValue(), "3");
    EXPECT_EQ(labelActionOrder(target.lines), "copied");
    EXPECT_TRUE(target.complexEditor);
}

TEST_F(LabelPanelActionsTest, AddLineGivesANewLineWithOneNewSegment) {
    ConditionalLinesItem item;
    addLabelLine(item);
    ASSERT_EQ(item.lines.size(), 1u);
    const LabelLine& line = item.lines[0];
    EXPECT_EQ(line.fontIndex, -1);
    EXPECT_EQ(line.fontColorIndex, 0);
    EXPECT_FALSE(line.forceColorIndex);
    EXPECT_FALSE(line.useBargraph);
    ASSERT_EQ(line.segments.size(), 1u);
    EXPECT_EQ(line.segments[0].type, LabelSegment::kText);
    EXPECT_EQ(line.segments[0].overRideColor.size(), 2u);
    addLineSegment(item.lines[0]);
    EXPECT_EQ(item.lines[0].segments.size(), 2u);
}

struct SegmentTypeCase {
    const char* name;
    int from;
    int to;
    const char* text;
};

class SegmentTypeTest : public LabelPanelActionsTest,
                        public ::testing::WithParamInterface<SegmentTypeCase> {};

TEST_P(SegmentTypeTest, ANewTypeResetsTheDatarefAndEmptiesTheTextOnlyOnAChangeToText) {
    LabelSegment segment;
    segment.type = GetParam().from;
    segment.Text = "kept";
    segment.dataref.setName("test/int");
    changeSegmentType(segment, GetParam().to);
    EXPECT_EQ(segment.type, GetParam().to);
    EXPECT_EQ(segment.Text, GetParam().text);
    EXPECT_EQ(segment.dataref.getName(), "");
}

INSTANTIATE_TEST_SUITE_P(Types, SegmentTypeTest,
                         ::testing::Values(SegmentTypeCase{"NumericDataToText", LabelSegment::kNumericData,
                                                           LabelSegment::kText, ""},
                                           SegmentTypeCase{"TextToCustomString", LabelSegment::kText,
                                                           LabelSegment::kCustomString, "kept"},
                                           SegmentTypeCase{"SubstringToNumericData", LabelSegment::kSubstring,
                                                           LabelSegment::kNumericData, "kept"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SubstringCase {
    const char* name;
    bool typedStart;
    int start;
    int end;
    int expectedStart;
    int expectedEnd;
};

class SubstringIndexTest : public LabelPanelActionsTest,
                           public ::testing::WithParamInterface<SubstringCase> {};

TEST_P(SubstringIndexTest, TheIndexesOfATenByteArrayStayInOrderAndInside) {
    LabelSegment segment;
    segment.substringStartIndex = GetParam().start;
    segment.substringEndIndex = GetParam().end;
    if (GetParam().typedStart) {
        clampSubstringStart(segment, 10);
    } else {
        clampSubstringEnd(segment);
    }
    EXPECT_EQ(segment.substringStartIndex, GetParam().expectedStart);
    EXPECT_EQ(segment.substringEndIndex, GetParam().expectedEnd);
}

INSTANTIATE_TEST_SUITE_P(Indexes, SubstringIndexTest,
                         ::testing::Values(SubstringCase{"StartAboveEnd", true, 12, 5, 5, 5},
                                           SubstringCase{"StartBeyondTheBytes", true, 12, 15, 9, 15},
                                           SubstringCase{"NegativeStart", true, -3, 4, 0, 4},
                                           SubstringCase{"EndBelowStart", false, 3, -1, 3, 3},
                                           SubstringCase{"EndBelowANegativeStart", false, -2, -1, -2, 0},
                                           SubstringCase{"EndInOrder", false, 2, 6, 2, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelPanelActionsTest, NumberFieldsClampTheirTypedValues) {
    EXPECT_EQ(clampCustomStringIndex(60), 49);
    EXPECT_EQ(clampCustomStringIndex(12), 12);
    EXPECT_EQ(clampExtendedCharacterCode(90), 128);
    EXPECT_EQ(clampExtendedCharacterCode(300), 255);
    EXPECT_EQ(clampExtendedCharacterCode(200), 200);
}

TEST_F(LabelPanelActionsTest, AnExtendedCharacterIsAppendedAsTwoUtf8Bytes) {
    LabelSegment segment;
    segment.Text = "CAF";
    appendExtendedCharacter(segment, 200);
    EXPECT_EQ(segment.Text, "CAF\xC3\x88");
    appendExtendedCharacter(segment, 90); // out of range: the lowest code
    EXPECT_EQ(segment.Text.substr(5), "\xC2\x80");
}

struct ComboEntryCase {
    const char* name;
    int value;
    int font;  // the font combo's entry of 50
    int mode;  // the image mode combo's entry of 3
    int color; // the line colour combo's entry of 2
};

class FileNumberComboTest : public LabelPanelActionsTest,
                            public ::testing::WithParamInterface<ComboEntryCase> {};

TEST_P(FileNumberComboTest, AValueOutsideTheListShowsNoEntryOrDefaultFont) {
    EXPECT_EQ(fontComboEntry(GetParam().value, 50), GetParam().font);
    EXPECT_EQ(comboEntryOf(GetParam().value, 0, 3), GetParam().mode);
    EXPECT_EQ(comboEntryOf(GetParam().value, 0, 2), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(Values, FileNumberComboTest,
                         ::testing::Values(ComboEntryCase{"MinusOne", -1, 0, -1, -1},
                                           ComboEntryCase{"VeryNegative", -70000, 0, -1, -1},
                                           ComboEntryCase{"Zero", 0, 1, 0, 0},
                                           ComboEntryCase{"Two", 2, 3, 2, -1},
                                           ComboEntryCase{"LastFont", 48, 49, -1, -1},
                                           ComboEntryCase{"PastTheFonts", 49, -1, -1, -1},
                                           ComboEntryCase{"Largest", 2147483647, -1, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelPanelActionsTest, TheSelectedRowStaysInsideItsList) {
    EXPECT_EQ(selectedRowWithin(3, 2), 0) << "beyond the list";
    EXPECT_EQ(selectedRowWithin(1, 2), 1);
    EXPECT_EQ(selectedRowWithin(0, 0), 0) << "an empty list";
    EXPECT_EQ(selectedRowWithin(-1, 2), 0);
    EXPECT_EQ(selectedRowAfterDelete(3, 2), 1) << "clamped to the last row";
    EXPECT_EQ(selectedRowAfterDelete(3, 0), 0);
}

TEST_F(LabelPanelActionsTest, DualColourKeepsThePrimaryAndStartsTheSecondBlack) {
    ColorItem item;
    item.colors = {RgbColor(1, 2, 3), RgbColor(4, 5, 6)};
    setDualColor(item, false);
    ASSERT_EQ(item.colors.size(), 1u);
    EXPECT_EQ(item.colors[0].toHex(), "010203");
    setDualColor(item, true);
    ASSERT_EQ(item.colors.size(), 2u);
    EXPECT_EQ(item.colors[1].toHex(), "000000");
}

TEST_F(LabelPanelActionsTest, ImageModesDropTheImagesTheyNoLongerShow) {
    ColorItem item;
    const auto withImage = [](ImageReference& image, const char* name) {
        image.Name = name;
        image.UUID = std::string(name) + "_key";
        image.width = 10;
        image.height = 20;
        image.textureId = 7;
    };
    withImage(item.imageReference, "primary");
    withImage(item.flashingImageReference, "flash");
    item.backgroundImageMode = ColorItem::kTwoImages;

    setBackgroundImageMode(item, ColorItem::kOneImage);
    EXPECT_EQ(item.flashingImageReference.UUID, "");
    EXPECT_EQ(item.flashingImageReference.textureId, 0);
    EXPECT_EQ(item.imageReference.UUID, "primary_key");
    setBackgroundImageMode(item, ColorItem::kTwoImages);
    EXPECT_EQ(item.flashingImageReference.UUID, "") << "Dual starts without a flashing image";

    setBackgroundImageMode(item, 7);
    EXPECT_EQ(item.backgroundImageMode, ColorItem::kTwoImages) << "only the combo's entries are stored";
    setBackgroundImageMode(item, ColorItem::kNoImage);
    EXPECT_EQ(item.imageReference.UUID, "");
    EXPECT_EQ(item.imageReference.width, 0);
    EXPECT_EQ(item.imageReference.height, 0);
}

std::map<std::string, std::vector<ImageReference>> selectorFolders() {
    const auto image = [](const char* name) {
        ImageReference reference;
        reference.Name = name;
        reference.upperName = toUpperString(name);
        return reference;
    };
    return {{"images/", {image("Zulu.png"), image("alpha.png"), image("Gear.png")}},
            {"images/Buttons/", {image("ALPHA.png"), image("gear.PNG"), image("Beta.png")}}};
}

std::vector<std::string> selectorNames(const std::vector<const ImageReference*>& images) {
    std::vector<std::string> names;
    for (const ImageReference* image : images) {
        names.push_back(image->Name);
    }
    return names;
}

TEST_F(LabelPanelActionsTest, AllFoldersListEachUpperCaseNameOnceInNameOrder) {
    const auto folders = selectorFolders();
    EXPECT_EQ(selectorNames(listSelectableImages(folders, 0, "")),
              (std::vector<std::string>{"alpha.png", "Beta.png", "Gear.png", "Zulu.png"}));
    EXPECT_EQ(selectorNames(listSelectableImages(folders, 2, "")),
              (std::vector<std::string>{"ALPHA.png", "Beta.png", "gear.PNG"}));
    EXPECT_EQ(selectorNames(listSelectableImages(folders, 9, "")).size(), 4u) << "beyond the folders: All";
    EXPECT_EQ(imageFolderWithin(9, folders), 0);
    EXPECT_EQ(imageFolderChoices(folders), (std::vector<std::string>{"All", "images/", "images/Buttons/"}));
}

TEST_F(LabelPanelActionsTest, AFilterTypedInLowerCaseFindsNamesInAnyCase) {
    const auto folders = selectorFolders();
    EXPECT_EQ(selectorNames(listSelectableImages(folders, 0, "ea")), (std::vector<std::string>{"Gear.png"}));
    EXPECT_EQ(selectorNames(listSelectableImages(folders, 2, "ph")), (std::vector<std::string>{"ALPHA.png"}));
}

TEST_F(LabelPanelActionsTest, ImagesFillWhole125PixelColumnsAndAtLeastOne) {
    for (const auto& [width, columns] :
         std::vector<std::pair<float, int>>{{0.0f, 1}, {100.0f, 1}, {124.9f, 1}, {250.0f, 2}, {630.0f, 5}})
        EXPECT_EQ(imageColumnCount(width), columns) << width;
}

TEST_F(LabelPanelActionsTest, AClickedImageIsRegisteredAndBoundWithoutItsBase64) {
    ImageReference file;
    file.Name = "red.png";
    file.upperName = "RED.PNG";
    file.Path = "Buttons/red.png";
    file.Base64 = "iVBORw0KGgo=";
    file.width = 32;
    file.height = 16;
    ImageReference target;
    target.Base64 = "old";
    selectImageInto(*manager, file, target);
    EXPECT_EQ(target.UUID, imageCacheKey("red.png", "iVBORw0KGgo="));
    EXPECT_EQ(target.Name, "red.png");
    EXPECT_EQ(target.Path, "Buttons/red.png");
    EXPECT_EQ(target.width, 32);
    EXPECT_EQ(target.Base64, "") << "the image data stays in the store";
    ASSERT_NE(manager->findImage(target.UUID), nullptr);
    EXPECT_EQ(manager->findImage(target.UUID)->Base64, "iVBORw0KGgo=");

    ImageReference untouched;
    untouched.Name = "kept";
    file.Base64.clear();
    selectImageInto(*manager, file, untouched);
    EXPECT_EQ(untouched.Name, "kept") << "an image without data cannot be registered";
}

} // namespace
