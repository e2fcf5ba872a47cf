// What the Stream Deck "Lines" panel does to a key's labels, without a window: plain text, the
// complex editor flag, selections, drops, deletes, segment types and field limits.
#include "plugin/editor/streamdeck/SDLabelLineActions.h"
#include "plugin/editor/keypad/LabelPanelActions.h"
#include "tests/config/ConfigFixture.h"

#include <climits>
#include <initializer_list>

namespace {

class SDLabelLineActionsTest : public ConfigFixture {
  protected:
    void SetUp() override {
        ConfigFixture::SetUp();
        define("test/sdlabel/bytes", xplmType_Data, 10, true);
    }
};

// An item whose lines each hold one Text segment of the given text.
ConditionalLinesItem sdLabelItem(std::initializer_list<const char*> texts) {
    ConditionalLinesItem item;
    for (const char* text : texts) {
        item.lines.emplace_back();
        item.lines.back().segments.emplace_back();
        item.lines.back().segments.back().setText(text);
    }
    return item;
}

// A line of Text segments of the given texts.
LabelLine sdLabelLine(std::initializer_list<const char*> texts) {
    LabelLine line;
    for (const char* text : texts) {
        line.segments.emplace_back();
        line.segments.back().setText(text);
    }
    return line;
}

// Joins each line's text, with "!" after lines flagged for deletion and "|" after every line. So
// "a|b!|" means b is flagged, and the drop and delete cases compare against such strings.
std::string sdLabelOrder(ConditionalLinesItem& item) {
    std::string order;
    for (LabelLine& line : item.lines) {
        order += line.getText() + (line.deletePending ? "!" : "") + "|";
    }
    return order;
}

// The same rendering as sdLabelOrder, one entry per segment of a single line.
std::string sdSegmentOrder(LabelLine& line) {
    std::string order;
    for (LabelSegment& segment : line.segments) {
        order += segment.getText() + (segment.deletePending ? "!" : "") + "|";
    }
    return order;
}

TEST_F(SDLabelLineActionsTest, PlainTextKeepsLoadedLabelsWholeAndLimitsOnlyTyping) {
    // long100 is longer than the typing limit, so it tests loaded text. ascii73 is one byte under
    // the 74-byte limit.
    const std::string long100(100, 'x');
    const std::string ascii73(73, 'a');
    struct Case {
        const char* name;
        std::string loaded; // the item's lines as plain text before the edit
        std::string typed;  // the field's text after the edit
        std::string expected;
        int lines;
    };
    // Typing 80 bytes stops at 74. In the next case 73 + 2 bytes of "\xC3\xA9" would reach 75, so
    // the whole character and everything after it is cut, leaving 73. A loaded 100-byte label may
    // shrink to 99 or change in place, but "yy" added to it is refused.
    const std::vector<Case> cases{
        {"ThreeTypedLines", "", "one\ntwo\nthree", "one\ntwo\nthree", 3},
        {"TypingStopsAtTheLimit", "", std::string(80, 'b'), std::string(74, 'b'), 1},
        {"ACutNeverSplitsACharacter", "", ascii73 + "\xC3\xA9" + "z", ascii73, 1},
        {"ALongLoadedLabelShortenedStaysAsTyped", long100, std::string(99, 'x'), std::string(99, 'x'), 1},
        {"ALongLoadedLabelGrowsNoFurther", long100, long100 + "yy", long100, 1},
        {"ALongLoadedLabelEditedInsideKeepsItsLength", long100, "Q" + long100.substr(1),
         "Q" + long100.substr(1), 1},
    };
    for (const Case& c : cases) {
        ConditionalLinesItem item;
        item.setLinesFromText(c.loaded);
        const std::string shown = plainLabelText(item);
        EXPECT_EQ(shown, c.loaded) << c.name << ": the field shows the loaded label whole";
        // Passing the shown text lets typePlainLabelText tell what was loaded from what was typed,
        // so only growth past the limit is cut.
        typePlainLabelText(item, shown, c.typed);
        EXPECT_EQ(plainLabelText(item), c.expected) << c.name;
        ASSERT_EQ(static_cast<int>(item.lines.size()), c.lines) << c.name;
        // Whatever was typed, each line comes back as a single Text segment.
        for (LabelLine& line : item.lines) {
            ASSERT_EQ(line.segments.size(), 1u) << c.name;
            EXPECT_EQ(line.segments[0].type, LabelSegment::kText) << c.name;
        }
    }
}

// The editor can be turned off only when the label can be shown as plain text: every segment Text,
// no line font set and no forced colour. An item with no lines also lets it turn off.
TEST_F(SDLabelLineActionsTest, TurningTheComplexEditorOffHoldsOnlyForPlainLabels) {
    struct Case {
        const char* name;
        void (*shape)(ConditionalLinesItem&);
        bool staysOn;
    };
    const std::vector<Case> cases{
        {"PlainText", [](ConditionalLinesItem&) {}, false},
        {"NumericDataSegment",
         [](ConditionalLinesItem& item) { item.lines[1].segments[0].type = LabelSegment::kNumericData; },
         true},
        {"CustomStringSegment",
         [](ConditionalLinesItem& item) { item.lines[0].segments[0].type = LabelSegment::kCustomString; },
         true},
        {"LineFont", [](ConditionalLinesItem& item) { item.lines[1].fontIndex = 3; }, true},
        {"ForcedLineColour", [](ConditionalLinesItem& item) { item.lines[0].forceColorIndex = true; }, true},
        {"NoLines", [](ConditionalLinesItem& item) { item.lines.clear(); }, false},
    };
    for (const Case& c : cases) {
        ConditionalLinesItem item = sdLabelItem({"a", "b"});
        c.shape(item);
        item.complexEditor = true;
        turnOffComplexEditor(item);
        EXPECT_EQ(item.complexEditor, c.staysOn) << c.name;
    }
}

// Out-of-range selections reset to 0, not to the last row, so 3 of 3 becomes 0. UINT32_MAX and
// INT_MAX + 1 check values that would turn negative as an int. An empty list gives null and 0.
TEST_F(SDLabelLineActionsTest, SelectionsAreClampedToTheListAtHand) {
    struct Case {
        const char* name;
        int count;
        uint32_t selected;
        uint32_t expected;
    };
    const std::vector<Case> cases{
        {"Inside", 3, 2, 2},
        {"First", 3, 0, 0},
        {"JustBeyond", 3, 3, 0},
        {"FarBeyond", 2, UINT32_MAX, 0},
        {"PastIntMax", 2, static_cast<uint32_t>(INT_MAX) + 1u, 0},
        {"EmptyList", 0, 4, 0},
    };
    for (const Case& c : cases) {
        ConditionalLinesItem item;
        item.lines.resize(static_cast<std::size_t>(c.count));
        uint32_t line = c.selected;
        // The selection is passed by reference, and the clamped index is written back into it.
        LabelLine* shown = selectedLabelLine(item, line);
        EXPECT_EQ(line, c.expected) << c.name;
        EXPECT_EQ(shown, c.count == 0 ? nullptr : &item.lines[c.expected]) << c.name;

        // A line with no segments is resized to the case's count, so the same cases test segment
        // selection.
        LabelLine segments = sdLabelLine({});
        segments.segments.resize(static_cast<std::size_t>(c.count));
        uint32_t segment = c.selected;
        LabelSegment* shownSegment = selectedLabelSegment(segments, segment);
        EXPECT_EQ(segment, c.expected) << c.name;
        EXPECT_EQ(shownSegment, c.count == 0 ? nullptr : &segments.segments[c.expected]) << c.name;
    }
}

TEST_F(SDLabelLineActionsTest, ADropExchangesTwoRowsOnlyOfTheListItWasDraggedFrom) {
    // kDocument is the current generation, and a payload carrying an earlier generation is
    // refused.
    constexpr uint32_t kDocument = 7;
    struct Case {
        const char* name;
        bool fromThisList;
        uint32_t generation;
        int source;
        int target;
        const char* expected;
    };
    // A drop exchanges the two rows and does not shift the others. 2 onto 0 gives "c|b|a|", with b
    // kept in place. Drops from another list, from an older generation, with a source out of range
    // or negative, or with a target beyond the list change nothing.
    const std::vector<Case> cases{
        {"TwoOntoZero", true, kDocument, 2, 0, "c|b|a|"},
        {"ZeroOntoOne", true, kDocument, 0, 1, "b|a|c|"},
        {"OntoItself", true, kDocument, 1, 1, "a|b|c|"},
        {"FromAnotherList", false, kDocument, 2, 0, "a|b|c|"},
        {"FromAnEarlierDocument", true, kDocument - 1, 2, 0, "a|b|c|"},
        {"SourceBeyond", true, kDocument, 3, 0, "a|b|c|"},
        {"NegativeSource", true, kDocument, -1, 0, "a|b|c|"},
        {"TargetBeyond", true, kDocument, 0, 3, "a|b|c|"},
    };
    for (const Case& c : cases) {
        ConditionalLinesItem item = sdLabelItem({"a", "b", "c"});
        ConditionalLinesItem other = sdLabelItem({"a", "b", "c"});
        ListDragPayload dragged;
        // The list a drag came from is identified only by the address of its vector.
        dragged.list = c.fromThisList ? static_cast<const void*>(&item.lines) : &other.lines;
        dragged.index = c.source;
        dragged.generation = c.generation;
        const bool swapped = dropLineRow(item.lines, dragged, kDocument, c.target);
        EXPECT_EQ(sdLabelOrder(item), c.expected) << c.name;
        // The return value is true only when rows were exchanged, so dropping a row onto itself
        // reports false.
        EXPECT_EQ(swapped, sdLabelOrder(item) != "a|b|c|") << c.name;
        EXPECT_EQ(sdLabelOrder(other), "a|b|c|") << c.name;

        LabelLine line = sdLabelLine({"a", "b", "c"});
        LabelLine otherLine = sdLabelLine({"a", "b", "c"});
        dragged.list = c.fromThisList ? static_cast<const void*>(&line.segments) : &otherLine.segments;
        // Segment rows follow the same rules, and the other line's segments stay as they were.
        dropSegmentRow(line.segments, dragged, kDocument, c.target);
        EXPECT_EQ(sdSegmentOrder(line), c.expected) << c.name << " (segments)";
        EXPECT_EQ(sdSegmentOrder(otherLine), "a|b|c|") << c.name << " (segments)";
    }
}

TEST_F(SDLabelLineActionsTest, ADroppedLineMovesWhole) {
    ConditionalLinesItem item = sdLabelItem({"a", "b", "c"});
    item.lines[2].fontIndex = 7;
    item.lines[2].forceColorIndex = true;
    item.lines[2].useBargraph = true;
    item.lines[2].segments.push_back(LabelSegment());
    ListDragPayload dragged;
    // generation stays at the payload's default, and the drop passes document generation 0, which
    // this test expects to be accepted.
    dragged.list = &item.lines;
    dragged.index = 2;
    ASSERT_TRUE(dropLineRow(item.lines, dragged, 0, 0));
    EXPECT_EQ(item.lines[0].fontIndex, 7);
    EXPECT_TRUE(item.lines[0].forceColorIndex);
    EXPECT_TRUE(item.lines[0].useBargraph);
    EXPECT_EQ(item.lines[0].segments.size(), 2u);
    EXPECT_EQ(item.lines[2].fontIndex, -1);
}

TEST_F(SDLabelLineActionsTest, FlaggedRowsGoButNeverTheLastAndTheSelectionFollows) {
    struct Case {
        const char* name;
        std::vector<const char*> texts;
        std::vector<int> flagged;
        uint32_t selected;
        const char* expected;
        uint32_t selectedAfter;
        bool removed;
    };
    // Removing the selected last row moves the selection to 1. Removing the first row keeps the
    // index value 1, which then shows "c". When every row is flagged, the first row survives. A
    // lone flagged row is kept, and false is returned.
    const std::vector<Case> cases{
        {"SelectedLastOfThree", {"a", "b", "c"}, {2}, 2, "a|b|", 1, true},
        {"FirstOfThreeKeepsTheSelection", {"a", "b", "c"}, {0}, 1, "b|c|", 1, true},
        {"NothingFlagged", {"a", "b"}, {}, 1, "a|b|", 1, false},
        {"EveryRowFlaggedLeavesTheFirst", {"a", "b", "c"}, {0, 1, 2}, 2, "a|", 0, true},
        {"TheOnlyRowStaysUnflagged", {"a"}, {0}, 0, "a|", 0, false},
    };
    for (const Case& c : cases) {
        ConditionalLinesItem item;
        LabelLine line;
        for (const char* text : c.texts) {
            item.lines.push_back(sdLabelLine({text}));
            line.segments.emplace_back();
            line.segments.back().setText(text);
        }
        for (int row : c.flagged) {
            item.lines[static_cast<std::size_t>(row)].deletePending = true;
            line.segments[static_cast<std::size_t>(row)].deletePending = true;
        }
        uint32_t selectedLine = c.selected;
        EXPECT_EQ(removeFlaggedLabelLines(item, selectedLine), c.removed) << c.name;
        // The expected strings have no "!", so a row kept despite its flag has that flag cleared.
        EXPECT_EQ(sdLabelOrder(item), c.expected) << c.name << ": no flag is left behind either";
        EXPECT_EQ(selectedLine, c.selectedAfter) << c.name;

        uint32_t selectedSegment = c.selected;
        EXPECT_EQ(removeFlaggedLabelSegments(line, selectedSegment), c.removed) << c.name;
        EXPECT_EQ(sdSegmentOrder(line), c.expected) << c.name << " (segments)";
        // Segments follow the same removal and selection rules as lines.
        EXPECT_EQ(selectedSegment, c.selectedAfter) << c.name << " (segments)";
    }
}

TEST_F(SDLabelLineActionsTest, AddedLinesAndSegmentsAreEmptyText) {
    ConditionalLinesItem item = sdLabelItem({"a"});
    // A new line has one Text segment with empty text, and addLineSegment appends an empty
    // segment, which gives "a||".
    addLabelLine(item);
    ASSERT_EQ(item.lines.size(), 2u);
    ASSERT_EQ(item.lines[1].segments.size(), 1u);
    EXPECT_EQ(item.lines[1].segments[0].type, LabelSegment::kText);
    EXPECT_EQ(item.lines[1].segments[0].Text, "");
    addLineSegment(item.lines[0]);
    EXPECT_EQ(sdSegmentOrder(item.lines[0]), "a||");
}

TEST_F(SDLabelLineActionsTest, ChoosingASegmentTypeResetsTheDatarefOrEmptiesTheTextAsTheTypesNeed) {
    struct Case {
        const char* name;
        int from;
        int to;
        bool textKept;
        bool datarefKept;
    };
    // Moving to Text empties the text unless the segment was already Text. Every type other than
    // Text resets the dataref. An unknown source type (9) is handled like the others.
    const std::vector<Case> cases{
        {"TextToText", LabelSegment::kText, LabelSegment::kText, true, true},
        {"NumericDataToText", LabelSegment::kNumericData, LabelSegment::kText, false, true},
        {"NumericDataToSubstring", LabelSegment::kNumericData, LabelSegment::kSubstring, true, false},
        {"SubstringAgain", LabelSegment::kSubstring, LabelSegment::kSubstring, true, false},
        {"TextToCustomString", LabelSegment::kText, LabelSegment::kCustomString, true, false},
        {"UnknownTypeToNumericBuffer", 9, LabelSegment::kNumericBuffer, true, false},
    };
    for (const Case& c : cases) {
        LabelSegment segment;
        segment.type = c.from;
        segment.Text = "kept";
        // bindByName returns an empty string on success, and the assertion relies on that.
        ASSERT_EQ(segment.dataref.bindByName("test/float"), "") << c.name;
        chooseSegmentType(segment, c.to);
        EXPECT_EQ(segment.type, c.to) << c.name;
        EXPECT_EQ(segment.Text, c.textKept ? "kept" : "") << c.name;
        EXPECT_EQ(segment.dataref.getName(), c.datarefKept ? "test/float" : "") << c.name;
        EXPECT_EQ(segment.dataref.isValid(), c.datarefKept) << c.name;
    }
}

TEST_F(SDLabelLineActionsTest, SegmentTextAndFormatKeepLoadedTextAndLimitTyping) {
    const std::string long60(60, 'w');
    struct Case {
        const char* name;
        std::string loaded;
        std::string typed;
        std::string expected;
    };
    // Text and Format share a 49-byte typing limit. 55 bytes stop at 49. 48 bytes plus the 3-byte
    // "\xE2\x82\xAC" would reach 51, so that character is dropped whole. Loaded 60-byte text may
    // shrink but not grow.
    const std::vector<Case> cases{
        {"Short", "ab", "abc", "abc"},
        {"TypingStopsAt49", "", std::string(55, '1'), std::string(49, '1')},
        {"CutBeforeAWholeCharacter", std::string(48, '2'), std::string(48, '2') + "\xE2\x82\xAC",
         std::string(48, '2')},
        {"LongLoadedShortened", long60, long60.substr(0, 59), long60.substr(0, 59)},
        {"LongLoadedGrowsNoFurther", long60, long60 + "7", long60},
    };
    for (const Case& c : cases) {
        LabelSegment text;
        text.Text = c.loaded;
        // The loaded text is passed as what was shown, so the loaded-versus-typed rule holds for
        // both fields.
        typeSegmentText(text, c.loaded, c.typed);
        EXPECT_EQ(text.Text, c.expected) << c.name;

        LabelSegment format;
        format.type = LabelSegment::kNumericData;
        format.Format = c.loaded;
        typeSegmentFormat(format, c.loaded, c.typed);
        EXPECT_EQ(format.Format, c.expected) << c.name << " (format)";
    }
}

TEST_F(SDLabelLineActionsTest, IndexFieldsKeepTheirLimits) {
    struct CustomCase {
        unsigned typed;
        int expected;
    };
    // The custom string index is held to 0..49. UINT_MAX becomes 49, with no wrap to a negative
    // value.
    for (const CustomCase& c :
         std::vector<CustomCase>{{0, 0}, {49, 49}, {50, 49}, {60, 49}, {UINT_MAX, 49}}) {
        LabelSegment segment;
        typeCustomStringIndex(segment, c.typed);
        EXPECT_EQ(segment.customStringIndex, c.expected) << c.typed;
    }

    struct SubstringCase {
        const char* name;
        int start;
        int end;
        bool editStart;
        int typed;
        int byteCount;
        int expectedStart;
        int expectedEnd;
    };
    // Start is held to no more than end and no more than the last byte: 5 with end 3 gives 3, and
    // 12 with 10 bytes gives 9. A negative start becomes 0. End is held to at least start and at
    // least 0, so -1 with start -2 gives 0. End has no upper limit, so 7 is kept.
    const std::vector<SubstringCase> cases{
        {"StartAboveEndBecomesEnd", 0, 3, true, 5, 10, 3, 3},
        {"StartPastTheBytesBecomesTheLast", 0, 15, true, 12, 10, 9, 15},
        {"NegativeStartBecomesZero", 2, 4, true, -3, 10, 0, 4},
        {"StartInside", 0, 6, true, 4, 10, 4, 6},
        {"EndBelowStartBecomesStart", 4, 8, false, 2, 10, 4, 4},
        {"NegativeEndBecomesStart", 2, 5, false, -1, 10, 2, 2},
        {"NegativeEndWithNegativeStartBecomesZero", -2, 3, false, -1, 10, -2, 0},
        {"EndInside", 1, 3, false, 7, 10, 1, 7},
    };
    for (const SubstringCase& c : cases) {
        LabelSegment segment;
        segment.type = LabelSegment::kSubstring;
        segment.substringStartIndex = c.start;
        segment.substringEndIndex = c.end;
        // Only the Start edit takes the dataref's byte count. The End edit gets just the typed
        // value.
        if (c.editStart) {
            typeSubstringStart(segment, c.typed, c.byteCount);
        } else {
            typeSubstringEnd(segment, c.typed);
        }
        EXPECT_EQ(segment.substringStartIndex, c.expectedStart) << c.name;
        EXPECT_EQ(segment.substringEndIndex, c.expectedEnd) << c.name;
    }
}

TEST_F(SDLabelLineActionsTest, ASubstringNamesWhatItLacks) {
    struct Case {
        const char* name;
        const char* dataref;
        const char* problem;
    };
    // An unbound dataref and an unknown name give the same message. A dataref that is not byte
    // data gets its own message, and a byte dataref gives an empty string.
    const std::vector<Case> cases{
        {"Unbound", "", "You must specify a dataref"},
        {"UnknownName", "test/sdlabel/none", "You must specify a dataref"},
        {"NotBytes", "test/floats", "The dataref must be byte array"},
        {"Bytes", "test/sdlabel/bytes", ""},
    };
    for (const Case& c : cases) {
        LabelSegment segment;
        segment.type = LabelSegment::kSubstring;
        // An empty name skips binding, so the segment stays unbound.
        if (*c.dataref != '\0') {
            segment.dataref.bindByName(c.dataref);
        }
        EXPECT_EQ(substringProblem(segment), c.problem) << c.name;
    }
    LabelSegment bytes;
    bytes.dataref.bindByName("test/sdlabel/bytes");
    EXPECT_EQ(bytes.dataref.getByteArraySize(), 10) << "the Start limit comes from here";
}

TEST_F(SDLabelLineActionsTest, CopyAndPasteCarryTheWholeItemAndRefuseEmptyOnes) {
    ConditionalLinesItem source = sdLabelItem({"first", "second"});
    source.test = LogicTest(LogicTest::kEqual, "4");
    source.lines[1].segments[0].type = LabelSegment::kCustomString;
    source.complexEditor = true;
    ConditionalLinesItem clipboard;

    ConditionalLinesItem empty;
    // An item with no lines is not copied, and the call reports false.
    EXPECT_FALSE(copyLabelItem(clipboard, empty)) << "Copy Label is not offered without lines";
    ConditionalLinesItem target = sdLabelItem({"old"});
    EXPECT_FALSE(pasteLabelItem(target, clipboard)) << "nothing copied yet";
    EXPECT_EQ(sdLabelOrder(target), "old|");

    ASSERT_TRUE(copyLabelItem(clipboard, source));
    // A refused copy leaves the earlier clipboard content, two lines, in place.
    EXPECT_FALSE(copyLabelItem(clipboard, empty));
    EXPECT_EQ(clipboard.lines.size(), 2u) << "a refused copy keeps the clipboard";
    source.lines.clear(); // the clipboard is a copy, not a view
    ASSERT_TRUE(pasteLabelItem(target, clipboard));
    EXPECT_EQ(target.lines.size(), 2u);
    EXPECT_EQ(target.lines[0].getText(), "first");
    EXPECT_EQ(target.lines[1].segments[0].type, LabelSegment::kCustomString);
    // The paste brings over the lines, their segment types, the logic test's compare value and the
    // complex editor flag.
    EXPECT_EQ(target.test.getCompareValue(), "4") << "the condition comes along";
    EXPECT_TRUE(target.complexEditor);
}

TEST_F(SDLabelLineActionsTest, TheSelectedItemIsNoneOutsideTheList) {
    KeyPadKeyConditionalLines labels;
    // With no items there is nothing selected.
    EXPECT_EQ(selectedLabelItem(labels), nullptr);
    labels.addPending = true;
    labels.addPendingItem();
    labels.addPending = true;
    labels.addPendingItem();
    // After two adds, the selection resolves to the second item.
    EXPECT_EQ(selectedLabelItem(labels), &labels.items[1]);
    // Unlike line and segment selection, an out-of-range index here gives null instead of being
    // clamped.
    for (int bad : {-1, 2, INT_MAX}) {
        labels.selectedIndex = bad;
        EXPECT_EQ(selectedLabelItem(labels), nullptr) << bad;
    }
}

} // namespace
