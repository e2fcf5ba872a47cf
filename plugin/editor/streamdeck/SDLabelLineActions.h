#pragma once
#include "plugin/editor/common/ListDragDrop.h"
#include "plugin/model/KeyPadKeyConditionalLines.h"
#include "plugin/model/LabelLine.h"
#include "plugin/model/LabelSegment.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What the Stream Deck "Lines" panel does to a key's or touch strip's labels, without drawing.
// The keypad label actions (LabelPanelActions.h) do the shared parts. Main thread only.

// A Numeric Data segment's Format field: typing stops at this many bytes.
constexpr std::size_t kLabelFormatTypingLimit = 49;

// The item the panel edits: the set's selected one, or null when the selection is not an item.
ConditionalLinesItem* selectedLabelItem(KeyPadKeyConditionalLines& labels);

// "Copy Label": the whole item into the clipboard; false (clipboard kept) for an item without lines.
bool copyLabelItem(ConditionalLinesItem& clipboard, const ConditionalLinesItem& item);
// "Paste Label": condition, lines and flag from the clipboard; false (nothing pasted) while the
// clipboard holds no lines.
bool pasteLabelItem(ConditionalLinesItem& item, const ConditionalLinesItem& clipboard);

// The plain label field shows every loaded character; an edit replaces the lines by one Text
// segment per text line, typing stopping at the field's limit on a UTF-8 boundary.
std::string plainLabelText(ConditionalLinesItem& item);
void typePlainLabelText(ConditionalLinesItem& item, const std::string& before, const std::string& edited);

// The user unticked "Complex Line Editor": it stays on while a line has a font or forced colour
// or a segment is not plain Text.
void turnOffComplexEditor(ConditionalLinesItem& item);

// The selected line and segment are shared by every item and line the panel shows, so each use
// clamps them to the list at hand (0 beyond it). Null for an empty list.
LabelLine* selectedLabelLine(ConditionalLinesItem& item, uint32_t& selectedLine);
LabelSegment* selectedLabelSegment(LabelLine& line, uint32_t& selectedSegment);

// A "DND_LINES" or "DND_SEGMENTS" drop on row target: the dragged row and the target exchange when
// the drag left this very list of the shown document and both rows are in it.
bool dropLineRow(std::vector<LabelLine>& lines, const ListDragPayload& dragged, uint32_t generation,
                 int target);
bool dropSegmentRow(std::vector<LabelSegment>& segments, const ListDragPayload& dragged, uint32_t generation,
                    int target);

// After a list's delete buttons: the flagged rows go, never the last row, no flag is left
// behind, and the selection is clamped to the new last row. True when a row went.
bool removeFlaggedLabelLines(ConditionalLinesItem& item, uint32_t& selectedLine);
bool removeFlaggedLabelSegments(LabelLine& line, uint32_t& selectedSegment);

// A type picked in "Segment Type" (also the current one): Text empties the Text only when the
// segment was of another type; any other type resets the dataref.
void chooseSegmentType(LabelSegment& segment, int type);

// Typed field values: a Text segment's text and a Numeric Data segment's format stop at their
// typing limit (a loaded longer text stays whole); the index fields keep their limits.
void typeSegmentText(LabelSegment& segment, const std::string& before, const std::string& edited);
void typeSegmentFormat(LabelSegment& segment, const std::string& before, const std::string& edited);
void typeCustomStringIndex(LabelSegment& segment, unsigned typed);
// For a byte array of byteCount bytes.
void typeSubstringStart(LabelSegment& segment, int typed, int byteCount);
void typeSubstringEnd(LabelSegment& segment, int typed);

// Why a Substring segment cannot show its bytes, or "" when it can.
std::string substringProblem(LabelSegment& segment);
