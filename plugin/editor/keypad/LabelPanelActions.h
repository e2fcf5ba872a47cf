#pragma once
#include "plugin/editor/common/ListDragDrop.h"
#include "plugin/model/KeyPadKeyConditionalLines.h"
#include "plugin/model/LabelLine.h"
#include "plugin/model/LabelSegment.h"

#include <cstddef>
#include <string>
#include <vector>

// What the Key Label tab does to a key's labels, without drawing. Main thread only.

// The plain label field holds any loaded text; typing stops at this many bytes.
constexpr std::size_t kPlainLabelTypingLimit = 74;
// A Text segment's field, likewise.
constexpr std::size_t kSegmentTextTypingLimit = 49;
constexpr int kLastCustomStringIndex = 49;

// A dragged line or segment row: the list it left, its row and its document (see ListDragDrop.h).
using ListDrag = ListDragPayload;
// Exchanges the dragged line or segment with the target row; false (nothing changed) when the
// drag came from another list, payloadIndex is not the dragged row or either index is outside
// this one.
bool dropLabelLine(std::vector<LabelLine>& lines, const ListDrag& drag, int payloadIndex, int target);
bool dropLineSegment(std::vector<LabelSegment>& segments, const ListDrag& drag, int payloadIndex, int target);

// The text a field keeps after an edit: within the limit, or no longer than before, it is the
// edit; otherwise the edit cut to the larger of the two on a UTF-8 boundary.
std::string limitTypedText(const std::string& before, const std::string& edited, std::size_t limit);
// The plain label field's edit: the item's lines become one Text segment per text line.
void applyPlainLabelText(ConditionalLinesItem& item, const std::string& before, const std::string& edited);

// "Paste Label": condition, lines and the complex editor flag from the clipboard.
void pasteLabel(ConditionalLinesItem& target, const ConditionalLinesItem& clipboard);
// "Add Line": a new line holding one new segment.
void addLabelLine(ConditionalLinesItem& item);
// "Add Line Segment".
void addLineSegment(LabelLine& line);
// A new segment type: the dataref is reset, and the Text emptied on a change to Text.
void changeSegmentType(LabelSegment& segment, int newType);
// The selected row kept inside a list of count rows: 0 beyond it (or when empty).
int selectedRowWithin(int selected, int count);
// After deletes: the selection clamped to the last row, 0 when none are left.
int selectedRowAfterDelete(int selected, int count);

// The Substring indexes after the user typed Start or End, for a byte array of byteCount bytes.
void clampSubstringStart(LabelSegment& segment, int byteCount);
void clampSubstringEnd(LabelSegment& segment);
int clampCustomStringIndex(unsigned typed);

// The entry a combo over a stored number shows: value + offset when it lies in the list, else
// -1 (the combo shows an empty preview and leaves the value as it is).
int comboEntryOf(int value, int offset, int entryCount);
// The font combo's entry: "Default Font" (0) for any negative index, index + 1 in the list,
// -1 beyond it.
int fontComboEntry(int fontIndex, int entryCount);
