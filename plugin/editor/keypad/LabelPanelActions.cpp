/*
 * Editing steps for a key's label that the Key Label tab calls, with no drawing. Dragged line or
 * segment rows are swapped only after the drop is checked against this list. Typed text is capped
 * in bytes, but text that was already longer is never cut below its old length. A segment type
 * change resets the dataref. Selections, Substring indexes and combo entries are clamped into
 * range.
 */
#include "plugin/editor/keypad/LabelPanelActions.h"

#include "common/Text.h"

#include <algorithm>
#include <utility>

namespace {

// Both drop functions share this: the rows are touched only after the payload row matches the drag
// and listDropApplies accepts the target for this list, so the casts below see checked indexes.
template <class Row>
bool swapDroppedRows(std::vector<Row>& rows, const ListDrag& drag, int payloadIndex, int target) {
    if (drag.index != payloadIndex || !listDropApplies(drag, &rows, drag.generation, target, rows.size())) {
        return false;
    }
    std::swap(rows[static_cast<std::size_t>(payloadIndex)], rows[static_cast<std::size_t>(target)]);
    return true;
}

} // namespace

bool dropLabelLine(std::vector<LabelLine>& lines, const ListDrag& drag, int payloadIndex, int target) {
    return swapDroppedRows(lines, drag, payloadIndex, target);
}

bool dropLineSegment(std::vector<LabelSegment>& segments, const ListDrag& drag, int payloadIndex,
                     int target) {
    return swapDroppedRows(segments, drag, payloadIndex, target);
}

std::string limitTypedText(const std::string& before, const std::string& edited, std::size_t limit) {
    // The cap is the larger of the limit and the old length. With 80 loaded bytes and limit 74, an
    // edit to 78 bytes is kept whole and one to 85 is cut to 80 by limitText.
    const std::size_t allowed = std::max(limit, before.size());
    return edited.size() <= allowed ? edited : limitText(edited, allowed);
}

void applyPlainLabelText(ConditionalLinesItem& item, const std::string& before, const std::string& edited) {
    item.setLinesFromText(limitTypedText(before, edited, kPlainLabelTypingLimit));
}

void pasteLabel(ConditionalLinesItem& target, const ConditionalLinesItem& clipboard) {
    target = clipboard;
}

void addLabelLine(ConditionalLinesItem& item) {
    item.lines.emplace_back();
    item.lines.back().segments.emplace_back();
}

void addLineSegment(LabelLine& line) {
    line.segments.emplace_back();
}

void changeSegmentType(LabelSegment& segment, int newType) {
    const int oldType = segment.type;
    segment.type = newType;
    segment.dataref.reset();
    // Text is emptied only on a switch into Text from another type. Choosing Text again keeps what
    // was typed, and leaving Text keeps it too.
    if (newType == LabelSegment::kText && oldType != LabelSegment::kText) {
        segment.Text.clear();
    }
}

int selectedRowWithin(int selected, int count) {
    return selected >= 0 && selected < count ? selected : 0;
}

int selectedRowAfterDelete(int selected, int count) {
    if (count <= 0) {
        return 0;
    }
    // Example: selected 5 with 3 rows left gives 2; selected -1 gives 0.
    return std::min(std::max(selected, 0), count - 1);
}

// The steps run in order: not past End, then not past the last byte, then not below 0. With start
// 10, end 4 and byteCount 3, start becomes 4, then 2. With byteCount 0 it becomes -1, then 0.
void clampSubstringStart(LabelSegment& segment, int byteCount) {
    int start = segment.substringStartIndex;
    if (start > segment.substringEndIndex) {
        start = segment.substringEndIndex;
    }
    if (start >= byteCount) {
        start = byteCount - 1;
    }
    segment.substringStartIndex = std::max(start, 0);
}

// End is only raised to Start and kept non-negative; unlike Start, it gets no byte-count bound.
void clampSubstringEnd(LabelSegment& segment) {
    int end = segment.substringEndIndex;
    if (end < segment.substringStartIndex) {
        end = segment.substringStartIndex;
    }
    segment.substringEndIndex = std::max(end, 0);
}

// The field is unsigned, so only the top needs a bound: 100 becomes 49.
int clampCustomStringIndex(unsigned typed) {
    return static_cast<int>(std::min(typed, static_cast<unsigned>(kLastCustomStringIndex)));
}

int comboEntryOf(int value, int offset, int entryCount) {
    const long entry = static_cast<long>(value) + offset;
    // Example: value 3, offset 1 and 4 entries give 4, which is not below 4, so the result is -1.
    return entry >= 0 && entry < entryCount ? static_cast<int>(entry) : -1;
}

int fontComboEntry(int fontIndex, int entryCount) {
    // Index -1 shows entry 0, index 0 shows entry 1, and index 5 in a 3-entry list shows -1.
    return fontIndex < 0 ? 0 : comboEntryOf(fontIndex, 1, entryCount);
}
