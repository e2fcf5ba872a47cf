// The "Lines" panel of a Stream Deck key or touch strip: its conditional labels as plain text or
// line by line and segment by segment.
#include "plugin/editor/common/EditorWidgets.h"
#include "plugin/editor/common/IndexCombo.h"
#include "plugin/editor/common/LimitedInput.h"
#include "plugin/editor/common/Utf8Text.h"
#include "plugin/editor/keypad/LabelPanelActions.h"
#include "plugin/editor/streamdeck/SDEditWidget.h"
#include "plugin/editor/streamdeck/SDLabelLineActions.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The same type string goes to both the drag source and the drop check of line rows, so a line
// drag is matched only against line rows.
constexpr const char* kLabelLinesLinePayload = "DND_LINES";
// Kept apart from the line type, so a segment drag is matched only against segment rows.
constexpr const char* kLabelLinesSegmentPayload = "DND_SEGMENTS";
// Passed to drawFinders after each dataref editor in the segment details.
constexpr int kLabelLinesDatarefFinder = 2;
// Subtracted from the window width to cap the labels child's width.
constexpr float kLabelLinesRightGap = 275.0f;
// Room left below the labels child.
constexpr float kLabelLinesBottomGap = 10.0f;
// Fixed x position where each line row's selectable caption starts.
constexpr float kLabelLinesSelectorColumn = 540.0f;
constexpr float kLabelLinesFieldWidth = 150.0f;
constexpr float kLabelLinesFormatWidth = 50.0f;
constexpr float kLabelLinesIndexWidth = 75.0f;
// Size of the multiline plain label field.
const ImVec2 kLabelLinesPlainFieldSize(300.0f, 100.0f);

const std::vector<std::string>& labelLinesSegmentTypes() {
    static std::vector<std::string> names;
    // Filled once from getSegmentTypeNames and cached in the function-local static. If the count
    // is zero, the list stays empty and is fetched again on the next call.
    if (names.empty()) {
        int count = 0;
        const char* const* types = getSegmentTypeNames(count);
        names.assign(types, types + count);
    }
    return names;
}

std::string labelLinesCounted(const char* label, int& counter) {
    // Appends the counter and then advances it, so identifiers depend on call order. With counter
    // 4, "Use as Integer##UseAsInteger_" becomes "...UseAsInteger_4" and the counter becomes 5.
    return label + std::to_string(counter++);
}

// A selectable row captioned with a text from a file or the user: the identifier alone is the
// widget's label, the caption is drawn unformatted over it ("##" or "%" in it stay visible).
bool labelLinesSelectable(const std::string& id, const std::string& text, bool selected) {
    // The start x is saved so SameLine(left) draws the caption from the selectable's left edge,
    // over it rather than beside it.
    const float left = ImGui::GetCursorPosX();
    const bool clicked = ImGui::Selectable(id.c_str(), selected);
    ImGui::SameLine(left);
    ImGui::TextUnformatted(validUtf8(text).c_str());
    return clicked;
}

} // namespace

void SDEditWidget::drawKeyLabels(KeyPadKeyConditionalLines& lines, ExpressiveDataref& logicDataref) {
    // The pending add is applied before the test pointers are taken, because those pointers point
    // into lines.items.
    if (lines.addPending) {
        lines.addPendingItem();
    }
    std::vector<LogicTest*> tests;
    for (ConditionalLinesItem& item : lines.items) {
        tests.push_back(&item.test);
    }
    // Remembered so the check below can tell whether the test list advanced the cursor.
    const float listTop = ImGui::GetCursorPosY();
    drawLogicTestList(tests, lines, logicDataref);
    // Beside the test list, or below it while the list drew nothing.
    if (ImGui::GetCursorPosY() > listTop) {
        ImGui::SameLine();
    }
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    const float regionHeight = ImGui::GetContentRegionAvail().y - kLabelLinesBottomGap;
    // The child is capped by both the window and the space left. Example: a window 1000 wide
    // allows 725, and the smaller of that and the available width wins.
    const float regionWidth =
        std::min(static_cast<float>(width) - kLabelLinesRightGap, ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginChild("KeyLabels", ImVec2(regionWidth, regionHeight), true)) {
        // When the selection is not an item, the child is drawn empty.
        if (ConditionalLinesItem* item = selectedLabelItem(lines)) {
            drawLabelItem(lines, *item, logicDataref);
        }
    }
    // EndChild is called whether or not BeginChild returned true, as ImGui requires.
    ImGui::EndChild();
}

void SDEditWidget::drawLabelItem(KeyPadKeyConditionalLines& labels, ConditionalLinesItem& item,
                                 ExpressiveDataref& logicDataref) {
    // Copy is offered only for an item with lines, matching copyLabelItem's refusal of empty
    // items.
    if (!item.lines.empty() && ImGui::Button("Copy Label")) {
        copyLabelItem(copiedLabelItem, item);
    }
    // Paste is drawn while the clipboard has lines; it moves onto the same line only when the Copy
    // button was drawn before it.
    if (!copiedLabelItem.lines.empty()) {
        if (!item.lines.empty()) {
            ImGui::SameLine();
        }
        if (ImGui::Button("Paste Label")) {
            pasteLabelItem(item, copiedLabelItem);
        }
    }
    if (ImGui::CollapsingHeader("Condition")) {
        drawLogicTestEditor(item.test, logicDataref, false);
    }
    // The selection is shared by every item shown: kept inside this one's lists in every frame,
    // whichever headers are open.
    if (LabelLine* line = selectedLabelLine(item, selectedLine)) {
        selectedLabelSegment(*line, selectedSegment);
    }
    if (ImGui::CollapsingHeader("Lines")) {
        // A label that needs the complex editor never gets the plain field, whose edit would turn
        // every segment into text.
        item.updateComplexFlag();
        // A local copy is toggled, so unticking goes through turnOffComplexEditor instead of
        // writing the flag directly.
        bool complex = item.complexEditor;
        if (ImGui::Checkbox(
                labelLinesCounted("Complex Line Editor##ComplexEditorBool_", widgetCounter).c_str(),
                &complex)) {
            if (complex) {
                item.complexEditor = true;
            } else {
                turnOffComplexEditor(item);
            }
        }
        // Read after the checkbox, so the frame that ticks it already shows the line list.
        if (item.complexEditor) {
            ImGui::SameLine();
            drawLineList(labels);
        } else {
            drawPlainLabelText(item);
        }
    }
    if (item.complexEditor && !item.lines.empty() && ImGui::CollapsingHeader("Line Segments")) {
        // Clamped again because drawLineList may have added or removed lines in this same frame.
        if (LabelLine* line = selectedLabelLine(item, selectedLine)) {
            drawLineSegments(*line);
        }
    }
}

void SDEditWidget::drawPlainLabelText(ConditionalLinesItem& item) {
    std::string text = plainLabelText(item);
    // The pre-edit text is kept so the typing limit can compare it with the edit.
    const std::string before = text;
    if (inputTextMultilineWithTypingLimit(uniqueLabel(&item, "Label Text##LabelText").c_str(), text,
                                          kPlainLabelTypingLimit, kLabelLinesPlainFieldSize)) {
        typePlainLabelText(item, before, text);
    }
}

void SDEditWidget::drawLineList(KeyPadKeyConditionalLines& lines) {
    // Looked up again from the set, so a selection that is not an item draws nothing.
    ConditionalLinesItem* item = selectedLabelItem(lines);
    if (item == nullptr) {
        return;
    }
    if (ImGui::Button("Add Line")) {
        addLabelLine(*item);
    }
    if (item->lines.size() > 1) {
        ImGui::SameLine();
        HelpTip("Hint: You can drag and drop the numbered line buttons in order to arrange their order.");
    }
    // Clamped before the rows draw, so the highlighted row is a real one.
    selectedLabelLine(*item, selectedLine);
    // The buttons of two items' lists never share an identifier, so a drag cannot pass from one
    // list to the other when the shown item changes under it.
    ImGui::PushID(&item->lines);
    // Rows are only flagged inside the loop, never removed, so each index stays valid until the
    // removal after the loop.
    for (int row = 0; row < static_cast<int>(item->lines.size()); ++row) {
        drawLineRow(item->lines, row);
    }
    ImGui::PopID();
    // Flagged lines go after the loop and after PopID, once no row is referencing the vector.
    removeFlaggedLabelLines(*item, selectedLine);
}

void SDEditWidget::drawLineRow(std::vector<LabelLine>& lines, int row) {
    const std::string number = std::to_string(row);
    // The row number is both the caption and the identifier suffix, so each row's button stays
    // unique within the pushed ID.
    const std::string button = number + "##Line_" + number;
    ImGui::Button(button.c_str());
    // The payload carries the list's address and documentGeneration, so a drop can be matched to
    // this list of the document being shown.
    listDragSource(kLabelLinesLinePayload, &lines, documentGeneration, row, "Swap " + number);
    ListDragPayload dragged;
    // The drop is applied only when acceptListDrop took a payload and dropLineRow confirmed it.
    if (acceptListDrop(kLabelLinesLinePayload, &lines, documentGeneration, row, lines.size(), dragged) &&
        dropLineRow(lines, dragged, documentGeneration, row)) {
        // Records the index the accepted drag came from.
        draggedLine = dragged.index;
    }
    // Taken after any drop, so after a swap the reference sees the contents now in this row.
    LabelLine& line = lines[static_cast<std::size_t>(row)];
    // The delete button is offered only while another line remains. The flag takes effect in
    // removeFlaggedLabelLines after the loop.
    if (lines.size() > 1) {
        ImGui::SameLine();
        // The line's address is the confirmation button's identity, so each row's confirmation
        // stays separate.
        if (confirmButton("-", reinterpret_cast<uint64_t>(&line), iconFont, "Delete")) {
            line.deletePending = true;
        }
    }
    ImGui::SameLine(kLabelLinesSelectorColumn);
    if (labelLinesSelectable("##LineSelector_" + number, line.getText(),
                             selectedLine == static_cast<uint32_t>(row))) {
        selectedLine = static_cast<uint32_t>(row);
    }
}

void SDEditWidget::drawLineSegments(LabelLine& line) {
    if (ImGui::Button(labelLinesCounted("Add Line Segment##AddLineSegment", widgetCounter).c_str())) {
        addLineSegment(line);
    }
    // With no segments there are no rows, selection or details to draw.
    if (line.segments.empty()) {
        return;
    }
    if (line.segments.size() > 1) {
        ImGui::SameLine();
        HelpTip("Hint: You can drag and drop the segment number buttons in order to arrange their order.");
    }
    // Clamped before the rows draw, so the highlight matches a real segment.
    selectedLabelSegment(line, selectedSegment);
    ImGui::PushID(&line.segments);
    for (int row = 0; row < static_cast<int>(line.segments.size()); ++row) {
        drawSegmentRow(line.segments, row);
    }
    ImGui::PopID();
    removeFlaggedLabelSegments(line, selectedSegment);
    // Fetched again after the removal, because removing segments can shrink the vector and move
    // the selection.
    LabelSegment* segment = selectedLabelSegment(line, selectedSegment);
    // The early return when BeginTabBar fails means EndTabBar is called only for a tab bar that
    // opened.
    if (segment == nullptr || !ImGui::BeginTabBar("SegmentTabBar")) {
        return;
    }
    if (ImGui::BeginTabItem("Segment Details")) {
        // Gives every field in the details the same width, and pops it before the tab ends.
        ImGui::PushItemWidth(kLabelLinesFieldWidth);
        drawSegmentDetails(*segment);
        ImGui::PopItemWidth();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void SDEditWidget::drawSegmentRow(std::vector<LabelSegment>& segments, int row) {
    const std::string number = std::to_string(row);
    const std::string button = number + "##Segment_" + number;
    ImGui::Button(button.c_str());
    listDragSource(kLabelLinesSegmentPayload, &segments, documentGeneration, row, "Swap " + number);
    ListDragPayload dragged;
    if (acceptListDrop(kLabelLinesSegmentPayload, &segments, documentGeneration, row, segments.size(),
                       dragged) &&
        dropSegmentRow(segments, dragged, documentGeneration, row)) {
        draggedSegment = dragged.index;
    }
    LabelSegment& segment = segments[static_cast<std::size_t>(row)];
    if (segments.size() > 1) {
        ImGui::SameLine();
        if (confirmButton("-", reinterpret_cast<uint64_t>(&segment), iconFont, "Delete")) {
            segment.deletePending = true;
        }
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(kLabelLinesFieldWidth);
    int picked = 0;
    if (drawIndexCombo(labelLinesCounted("Segment Type##SegmentType_", widgetCounter).c_str(),
                       comboEntryOf(segment.type, 0, LabelSegment::kTypeCount), labelLinesSegmentTypes(),
                       picked)) {
        chooseSegmentType(segment, picked);
    }
    ImGui::SameLine();
    if (labelLinesSelectable("##SelectedSegment_" + number, segment.getText(),
                             selectedSegment == static_cast<uint32_t>(row))) {
        selectedSegment = static_cast<uint32_t>(row);
    }
    // Only Substring segments get a status marker, and only when substringProblem names one.
    if (segment.type == LabelSegment::kSubstring) {
        const std::string problem = substringProblem(segment);
        if (!problem.empty()) {
            ImGui::SameLine();
            drawStatusMarker(problem, false, false);
        }
    }
}

void SDEditWidget::drawSegmentDetails(LabelSegment& segment) {
    switch (segment.type) {
    case LabelSegment::kText: {
        // Edited on a copy; the segment changes only through typeSegmentText when the field
        // reports an edit.
        std::string text = segment.Text;
        const std::string before = text;
        if (inputTextWithTypingLimit(uniqueLabel(&segment, "Segment Text##LineSegmentText").c_str(), text,
                                     kSegmentTextTypingLimit)) {
            typeSegmentText(segment, before, text);
        }
        drawExtendedAsciiInsert(segment);
        break;
    }
    case LabelSegment::kCustomString: {
        // A negative stored index is shown as 0, since the field is unsigned.
        unsigned index = static_cast<unsigned>(std::max(segment.customStringIndex, 0));
        const unsigned step = 1;
        if (ImGui::InputScalar(
                labelLinesCounted("Custom String Index##CustomStringIndex_", widgetCounter).c_str(),
                ImGuiDataType_U32, &index, &step, nullptr, "%u")) {
            // The typed value goes through clampCustomStringIndex before it is stored.
            typeCustomStringIndex(segment, index);
        }
        break;
    }
    case LabelSegment::kNumericData: {
        drawDatarefEditor(segment.dataref, false, false, false, false, false);
        // The checkbox and the multiplier write straight into the segment, with no clamp or check.
        ImGui::Checkbox(labelLinesCounted("Use as Integer##UseAsInteger_", widgetCounter).c_str(),
                        &segment.useAsInteger);
        ImGui::SameLine();
        ImGui::InputFloat(labelLinesCounted("Multiplier##SegmentMultiplier_", widgetCounter).c_str(),
                          &segment.multiplier, 0.1f);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(kLabelLinesFormatWidth);
        std::string format = segment.Format;
        const std::string before = format;
        // CharsDecimal restricts what can be typed into the format, on top of its byte limit.
        if (inputTextWithTypingLimit(uniqueLabel(&segment, "Format##LineSegmentFormat").c_str(), format,
                                     kLabelFormatTypingLimit, ImGuiInputTextFlags_CharsDecimal)) {
            typeSegmentFormat(segment, before, format);
        }
        drawFinders(kLabelLinesDatarefFinder);
        break;
    }
    case LabelSegment::kSubstring:
        drawDatarefEditor(segment.dataref, false, false, false, true, false);
        // The index fields appear only for a byte-array dataref. Otherwise the row's status marker
        // explains why.
        if (segment.dataref.isByteArray()) {
            drawSubstringIndexes(segment);
        }
        drawFinders(kLabelLinesDatarefFinder);
        break;
    default:
        break; // Numeric Buffer has no fields; a type from a newer file is shown as read
    }
}

void SDEditWidget::drawSubstringIndexes(LabelSegment& segment) {
    const int step = 1;
    // Local copies: the stored indexes change only through the typeSubstring helpers, which clamp
    // them.
    int start = segment.substringStartIndex;
    ImGui::SetNextItemWidth(kLabelLinesIndexWidth);
    if (ImGui::InputScalar(uniqueLabel(&segment, "Start Index##SegmentStartIndex").c_str(), ImGuiDataType_S32,
                           &start, &step, nullptr, "%d")) {
        // The start is clamped against the byte array's size at the moment of the edit.
        typeSubstringStart(segment, start, segment.dataref.getByteArraySize());
    }
    ImGui::SameLine();
    int end = segment.substringEndIndex;
    ImGui::SetNextItemWidth(kLabelLinesIndexWidth);
    if (ImGui::InputScalar(uniqueLabel(&segment, "End Index##SegmentEndIndex").c_str(), ImGuiDataType_S32,
                           &end, &step, nullptr, "%d")) {
        // The end is stored and clamped without reference to the array size.
        typeSubstringEnd(segment, end);
    }
}
