/*
 * Editing actions behind the Stream Deck Lines panel that work on ConditionalLinesItem, LabelLine
 * and LabelSegment without drawing. The panel keeps one selected line and one selected segment as
 * uint32_t values shared across items. The selection helpers therefore clamp them in place before
 * returning a pointer, and the delete helpers clamp them again after rows go. Drops are checked by
 * listDropApplies before the keypad drop helpers swap rows. Typed text passes through
 * limitTypedText with each field's limit. Copy, paste and plain-text edits hand off to the keypad
 * label actions.
 */
#include "plugin/editor/streamdeck/SDLabelLineActions.h"

#include "plugin/editor/keypad/LabelPanelActions.h"

#include <algorithm>
#include <climits>

namespace {

int labelLinesRowCount(std::size_t size) {
    // Caps a size_t at INT_MAX so the int-based clamps always get a non-negative count, even for a
    // vector too long for an int.
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

// The shared clamps work on ints; a stored selection past INT_MAX is beyond any list as well.
uint32_t labelLinesSelectionWithin(uint32_t selected, std::size_t count) {
    const int row = selected > static_cast<uint32_t>(INT_MAX) ? -1 : static_cast<int>(selected);
    return static_cast<uint32_t>(selectedRowWithin(row, labelLinesRowCount(count)));
}

uint32_t labelLinesSelectionAfterDelete(uint32_t selected, std::size_t count) {
    // Unlike the within-list case, an oversized selection maps to INT_MAX rather than -1, so after
    // a delete it counts as past the end rather than before the start.
    const int row = selected > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(selected);
    return static_cast<uint32_t>(selectedRowAfterDelete(row, labelLinesRowCount(count)));
}

// Flags that would delete every row leave the first one standing (the model would remove them
// all from a longer list, and keep a flagged single row for a later frame to act on).
template <class Row> bool labelLinesKeepOneFlagged(std::vector<Row>& rows) {
    // Counts rows whose deletePending is set.
    const auto flagged =
        std::count_if(rows.begin(), rows.end(), [](const Row& row) { return row.deletePending; });
    if (flagged == 0) {
        return false;
    }
    // Example: three rows all flagged leaves row 0 unflagged, so two go. One flagged row of three
    // passes through unchanged.
    if (static_cast<std::size_t>(flagged) == rows.size()) {
        rows.front().deletePending = false;
    }
    // Also true when the only row was flagged and has just been unflagged; the callers then see no
    // size change and report false.
    return true;
}

} // namespace

ConditionalLinesItem* selectedLabelItem(KeyPadKeyConditionalLines& labels) {
    // isIndex guards the cast, so a negative selectedIndex yields null instead of a wrapped
    // subscript.
    return labels.isIndex(labels.selectedIndex)
               ? &labels.items[static_cast<std::size_t>(labels.selectedIndex)]
               : nullptr;
}

bool copyLabelItem(ConditionalLinesItem& clipboard, const ConditionalLinesItem& item) {
    // Refusing an empty item leaves any earlier copy in place. The panel shows Paste Label only
    // while copiedLabelItem has lines.
    if (item.lines.empty()) {
        return false;
    }
    clipboard = item;
    return true;
}

bool pasteLabelItem(ConditionalLinesItem& item, const ConditionalLinesItem& clipboard) {
    // Checked again here so a paste with an empty clipboard changes nothing even if called
    // directly.
    if (clipboard.lines.empty()) {
        return false;
    }
    pasteLabel(item, clipboard);
    return true;
}

std::string plainLabelText(ConditionalLinesItem& item) {
    return item.getLinesText();
}

void typePlainLabelText(ConditionalLinesItem& item, const std::string& before, const std::string& edited) {
    applyPlainLabelText(item, before, edited);
}

void turnOffComplexEditor(ConditionalLinesItem& item) {
    // The flag is cleared first and then updateComplexFlag is given the chance to set it again
    // from the label's content.
    item.complexEditor = false;
    item.updateComplexFlag();
}

LabelLine* selectedLabelLine(ConditionalLinesItem& item, uint32_t& selectedLine) {
    // Clamped before use, and the empty check keeps an empty list from being indexed with the
    // clamped value.
    selectedLine = labelLinesSelectionWithin(selectedLine, item.lines.size());
    return item.lines.empty() ? nullptr : &item.lines[selectedLine];
}

LabelSegment* selectedLabelSegment(LabelLine& line, uint32_t& selectedSegment) {
    selectedSegment = labelLinesSelectionWithin(selectedSegment, line.segments.size());
    return line.segments.empty() ? nullptr : &line.segments[selectedSegment];
}

bool dropLineRow(std::vector<LabelLine>& lines, const ListDragPayload& dragged, uint32_t generation,
                 int target) {
    // The && short-circuits: dropLabelLine runs only after listDropApplies accepts the payload for
    // this vector, generation, target and size.
    return listDropApplies(dragged, &lines, generation, target, lines.size()) &&
           dropLabelLine(lines, dragged, dragged.index, target);
}

bool dropSegmentRow(std::vector<LabelSegment>& segments, const ListDragPayload& dragged, uint32_t generation,
                    int target) {
    return listDropApplies(dragged, &segments, generation, target, segments.size()) &&
           dropLineSegment(segments, dragged, dragged.index, target);
}

bool removeFlaggedLabelLines(ConditionalLinesItem& item, uint32_t& selectedLine) {
    // Nothing flagged: returns early without calling the model's removal and leaves the selection
    // as it was.
    if (!labelLinesKeepOneFlagged(item.lines)) {
        return false;
    }
    const std::size_t before = item.lines.size();
    item.removeFlaggedLines();
    // Clamped against the new, smaller size so the shared selection cannot point past the last
    // remaining row.
    selectedLine = labelLinesSelectionAfterDelete(selectedLine, item.lines.size());
    // Comparing sizes reports only rows that actually went, so a lone row that was unflagged above
    // gives false.
    return item.lines.size() != before;
}

bool removeFlaggedLabelSegments(LabelLine& line, uint32_t& selectedSegment) {
    if (!labelLinesKeepOneFlagged(line.segments)) {
        return false;
    }
    const std::size_t before = line.segments.size();
    line.removeFlaggedSegments();
    selectedSegment = labelLinesSelectionAfterDelete(selectedSegment, line.segments.size());
    return line.segments.size() != before;
}

void chooseSegmentType(LabelSegment& segment, int type) {
    if (type == LabelSegment::kText) {
        // Re-picking Text on a Text segment keeps its text; switching to Text from another type
        // clears it.
        if (segment.type != LabelSegment::kText) {
            segment.Text.clear();
        }
        segment.type = type;
        return;
    }
    segment.type = type;
    // The dataref is reset even when the type was already this one, so picking Numeric Data again
    // on a Numeric Data segment drops its dataref.
    segment.dataref.reset();
}

void typeSegmentText(LabelSegment& segment, const std::string& before, const std::string& edited) {
    // limitTypedText compares the text before and after the edit, which lets a longer loaded text
    // stay while new typing is capped.
    segment.setText(limitTypedText(before, edited, kSegmentTextTypingLimit));
}

void typeSegmentFormat(LabelSegment& segment, const std::string& before, const std::string& edited) {
    segment.Format = limitTypedText(before, edited, kLabelFormatTypingLimit);
}

void typeCustomStringIndex(LabelSegment& segment, unsigned typed) {
    segment.customStringIndex = clampCustomStringIndex(typed);
}

void typeSubstringStart(LabelSegment& segment, int typed, int byteCount) {
    // The typed value is stored first so clampSubstringStart sees it, bounded by the byte array's
    // size.
    segment.substringStartIndex = typed;
    clampSubstringStart(segment, byteCount);
}

void typeSubstringEnd(LabelSegment& segment, int typed) {
    segment.substringEndIndex = typed;
    // Unlike the start, the end is clamped without a byte count.
    clampSubstringEnd(segment);
}

std::string substringProblem(LabelSegment& segment) {
    // Validity is tested before the array type, so an unset dataref reports the missing dataref
    // rather than the wrong type. An empty string means the segment can show its bytes.
    if (!segment.dataref.isValid()) {
        return "You must specify a dataref";
    }
    return segment.dataref.isByteArray() ? std::string() : "The dataref must be byte array";
}
